#pragma once

#include <QString>

class QLineEdit;

// The words most windows put between a box's tooltip and its length limit in their field hint.
inline const QString MaximumLengthWords = QStringLiteral(",Maximum length ");

// The field hint a text box shows in the status bar when it takes the focus: its tooltip, then `between`
// (",Maximum length " or the window's own spelling of it) and the box's length limit. A box without a
// limit shows its tooltip alone: a limit it does not have is not named.
QString FieldHint(const QLineEdit& box, const QString& between = MaximumLengthWords);
