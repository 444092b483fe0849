#pragma once

#include <QString>

// The fourteen commands every working screen is driven by. The index (1 to 14) addresses the toolbar
// button, the "Alternate Keys" item and the ToolbarStates flag alike.
namespace CommandWords
{

constexpr int Count = 14;

enum Index : int {
    Add = 1,
    Edit,
    Delete,
    Save,
    Cancel,
    Exit,
    Search,
    Preview,
    Print,
    Spool,
    First,
    Previous,
    Next,
    Last
};

// "add" ... "last" for 1 ... 14.
QString word(int index);
// The index of a word, compared exactly (small letters); 0 for any other word, the empty one included.
int indexOf(const QString& word);

// A screen's mode letter for the words that enter a mode: "A" for "add", "E" for "edit", "D" for
// "delete"; empty for any other word.
QString modeLetter(const QString& word);
// The word of a mode letter ("add", "edit", "delete"); empty for idle ("Z") and any other letter.
QString modeWord(const QString& letter);

} // namespace CommandWords
