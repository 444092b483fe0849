#pragma once

#include <QtGlobal>

// Copies the characters [first, end) into `out` as one line, as ReportText::oneLine() makes a text one
// line: a CR LF pair, a lone CR or LF and a TAB each become one blank. At most `most` characters are
// written (all when negative), each as one byte; `out` has room for them. Returns the end of what was
// written. For writers that put lines together in place.
template <typename Char>
char* copyAsOneLine(const Char* first, const Char* end, char* out, qsizetype most = -1)
{
    for (const Char* c = first; c != end && most != 0; ++c, --most) {
        if (*c == '\r' && c + 1 != end && c[1] == '\n') {
            ++c;
            *out++ = ' ';
        } else if (*c == '\r' || *c == '\n' || *c == '\t') {
            *out++ = ' ';
        } else {
            *out++ = char(*c);
        }
    }
    return out;
}
