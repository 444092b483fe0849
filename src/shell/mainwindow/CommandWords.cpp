#include "CommandWords.h"

#include <array>

namespace CommandWords
{

namespace
{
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

} // namespace CommandWords
