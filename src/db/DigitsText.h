#pragma once

// The whole number written by `count` decimal digits of `text` from `from` on; the caller has made sure
// that they are digits.
inline int numberFromDigits(const char* text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}
