#pragma once

#include <QString>

#include <optional>

class TextLines;

// A place in the lines of a text: the line's index and the character within it.
struct TextPlace {
    qsizetype line = 0;
    qsizetype column = 0;
    friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// The preview's search: the word as a whole word, without regard to case; a no-break space in the text
// counts as a blank, and a word is bounded by what is not a letter or a digit.
namespace WordSearch
{

// Where the word stands in the line at or after `from`; -1 when it does not.
qsizetype findIn(const QString& line, const QString& word, qsizetype from);

// The first place at or after `from`, reading on through the following lines to the end.
std::optional<TextPlace> find(const TextLines& lines, const QString& word, TextPlace from);

} // namespace WordSearch
