#pragma once

#include <QByteArrayView>
#include <QString>

// The text encodings a CSV file comes in, read chunk by chunk.
namespace TextEncodings
{

// Whether bytes are UTF-8, checked chunk by chunk: a character may be split between two chunks.
class Utf8Check
{
public:
    void add(QByteArrayView bytes);
    // Whether all bytes given so far are UTF-8 (with `complete`: and end with a whole character).
    bool valid(bool complete) const { return m_valid && (!complete || m_pending == 0); }

private:
    bool m_valid = true;
    int m_pending = 0;     // continuation bytes still to come
    char16_t m_lowest = 0; // the lowest and highest the next continuation byte may be
    char16_t m_highest = 0;
};

// Windows-1252 as Windows reads it: the five bytes it leaves undefined give the control characters of the
// same number.
QString fromWindows1252(QByteArrayView bytes);

} // namespace TextEncodings
