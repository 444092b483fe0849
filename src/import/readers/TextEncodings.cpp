/*
 * Tests whether bytes are UTF-8, and converts Windows-1252 to text. Utf8Check keeps the
 * continuation bytes still due and the range allowed for the next one between calls, so a
 * character may be split across two blocks.
 */
#include "TextEncodings.h"

namespace TextEncodings
{

void Utf8Check::add(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (!m_valid)
            return;
        const auto b = static_cast<unsigned char>(byte);
        if (m_pending > 0) {
            if (b < m_lowest || b > m_highest) {
                m_valid = false;
                return;
            }
            // A narrowed range holds for the first continuation byte alone.
            m_lowest = 0x80;
            m_highest = 0xBF;
            --m_pending;
            continue;
        }
        m_lowest = 0x80;
        m_highest = 0xBF;
        if (b < 0x80)
            continue;
        // E2 82 AC sets two pending, and each byte that follows takes one off. C0 and C1 could
        // begin just overlong forms, so they are left out.
        if (b >= 0xC2 && b <= 0xDF) {
            m_pending = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_pending = 2;
            if (b == 0xE0)
                m_lowest = 0xA0; // no overlong form
            else if (b == 0xED)
                m_highest = 0x9F; // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_pending = 3;
            if (b == 0xF0)
                m_lowest = 0x90;
            else if (b == 0xF4)
                m_highest = 0x8F; // nothing past U+10FFFF
        } else {
            // A continuation byte with no lead, or a byte that cannot start a character.
            m_valid = false;
        }
    }
}

QString fromWindows1252(QByteArrayView bytes)
{
    static constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace TextEncodings
