#pragma once

#include <QChar>
#include <QList>

#include <optional>

// How a window's text boxes treat typed characters, applied in this order: the apostrophe rule (a typed
// "'" becomes "`"), capitals in the upper-case boxes, and in the numeric boxes only digits and "." pass.
// Boxes are named by their index in the window's `text` array.
struct KeyFilters {
    bool apostropheRule = false;
    QList<int> upperCaseBoxes;
    QList<int> numericBoxes;
};

// The character that typing `typed` into text box `index` puts there, or nothing when the box drops it.
// Characters that are not printable (Backspace among them) pass unchanged.
std::optional<QChar> filterTypedCharacter(const KeyFilters& filters, int index, QChar typed);
