/*
 * Translates between command words, their indexes and the mode letters by searching two small
 * constant tables. Indexes start at 1 while the array starts at 0, so word() subtracts one and
 * indexOf() adds it; 0 stays free for "not found".
 */
#include "CommandWords.h"

#include <array>

namespace CommandWords
{

namespace
{
// The order must match the Index enum: "save" stands fourth because Save is 4.
constexpr std::array<const char*, Count> Words = {"add",   "edit",     "delete",  "save",  "cancel",
                                                  "exit",  "search",   "preview", "print", "spool",
                                                  "first", "previous", "next",    "last"};
} // namespace

QString word(int index)
{
    if (index < 1 || index > Count)
        return QString();
    return QString::fromLatin1(Words[index - 1]);
}

int indexOf(const QString& word)
{
    for (int i = 0; i < Count; ++i) {
        if (word == QLatin1String(Words[i]))
            return i + 1;
    }
    return 0;
}

namespace
{
// The words that enter a mode, and their letters.
constexpr struct {
    Index word;
    char letter;
} Modes[] = {{Add, 'A'}, {Edit, 'E'}, {Delete, 'D'}};
} // namespace

QString modeLetter(const QString& word)
{
    for (const auto& mode : Modes) {
        if (indexOf(word) == mode.word)
            return QString(QLatin1Char(mode.letter));
    }
    return QString();
}

QString modeWord(const QString& letter)
{
    // Letters are compared exactly, so "a" finds nothing.
    for (const auto& mode : Modes) {
        if (letter == QLatin1Char(mode.letter))
            return CommandWords::word(mode.word);
    }
    return QString();
}

} // namespace CommandWords
