#pragma once

#include <QChar>

class QLineEdit;

// A password box that shows each typed character as the given mask character ("@", "*").
void showTypedAs(QLineEdit* box, QChar mask);
