#pragma once

#include <QString>

class QComboBox;

// A drop-down item that carries a code: its visible text, 100 blanks and the code. The "All" item
// ("All", 100 blanks, "All") stands for no filter.
namespace CodedComboItem
{

inline constexpr int CodeWidth = 100;
inline const QString AllCode = QStringLiteral("All");

// The item text for a visible text and a code.
QString make(const QString& text, const QString& code);
// The code of an item text: its last 100 characters without the blanks at either end.
QString codeOf(const QString& itemText);
// The code of the list's current choice; empty when nothing is chosen.
QString currentCode(const QComboBox& list);
// True when the code filters nothing: empty or exactly "All".
bool meansAll(const QString& code);

} // namespace CodedComboItem
