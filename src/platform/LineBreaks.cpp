/*
 * Replaces line breaks in one pass and shifts the caret only where a pair shrinks to one blank.
 */
#include "LineBreaks.h"

#include <algorithm>

QString LineBreaks::joined(const QString& text, Tabs tabs, int* position)
{
    const auto breaks = [tabs](QChar c) {
        return c == u'\r' || c == u'\n' || (c == u'\t' && tabs == Tabs::AsBlanks);
    };
    if (std::none_of(text.cbegin(), text.cend(), breaks))
        return text;
    QString line;
    line.reserve(text.size());
    int moved = position ? *position : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!breaks(c)) {
            line.append(c);
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // In "a\r\nb" a caret at 3, before the b, moves to 2 in "a b"; one at 1, before the
            // pair, stays.
            if (position && i < *position)
                --moved; // a CR LF pair gives its one blank at the LF
        } else {
            line.append(u' ');
        }
    }
    if (position)
        *position = moved;
    return line;
}
