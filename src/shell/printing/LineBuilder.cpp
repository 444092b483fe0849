/*
 * Puts report lines together in one byte buffer. ASCII text, where one character is one byte, is
 * copied straight in; other text is decoded to QString and shaped by ReportText, because widths
 * count characters and not bytes. Whole numbers and amounts are written backwards from the end of
 * a stack buffer, so their length is known before the padding goes in front of them.
 */
#include "LineBuilder.h"

#include "OneLine.h"
#include "ReportText.h"
#include "RowStream.h"

#include <algorithm>

namespace
{

template <typename Char> bool isAscii(const Char* first, const Char* end)
{
    // A signed char with its high bit set converts to a very large quint32, so the byte 0xC3 fails
    // the test whether char is signed or not.
    return std::all_of(first, end, [](Char c) { return quint32(c) < 0x80; });
}

// Appends ASCII characters as one line (copyAsOneLine()), at most `width` of them when `width` is not
// negative, then blanks up to `width`.
template <typename Char> void appendAscii(QByteArray& line, const Char* first, const Char* end, int width)
{
    const qsizetype start = line.size();
    // Makes room for the longest result, then cuts back to what was written, since a CR LF pair
    // shrinks to one blank. "A\r\nB" at width 6 gets room for 4 bytes, fills 3 and is padded with
    // 3 blanks.
    line.resize(start + (width < 0 ? end - first : std::min<qsizetype>(end - first, width)));
    const char* out = copyAsOneLine(first, end, line.data() + start, width);
    const qsizetype written = out - (line.constData() + start);
    line.resize(start + written);
    if (width > written)
        line.append(qsizetype(width - written), ' ');
}

} // namespace

void LineBuilder::appendFitted(QByteArrayView utf8, int width)
{
    if (isAsciiText(utf8)) {
        appendAscii(m_line, utf8.data(), utf8.data() + utf8.size(), width);
        return;
    }
    const QString value = QString::fromUtf8(utf8);
    m_line.append((width < 0 ? ReportText::oneLine(value) : ReportText::fit(value, {width})).toUtf8());
}

LineBuilder& LineBuilder::text(QByteArrayView utf8, int width)
{
    // A negative width means "no limit" to appendFitted(), so a column's width is raised to 0 at
    // least.
    appendFitted(utf8, std::max(width, 0));
    return *this;
}

LineBuilder& LineBuilder::text(const QString& value, int width)
{
    const char16_t* first = reinterpret_cast<const char16_t*>(value.utf16());
    const char16_t* end = first + value.size();
    if (isAscii(first, end))
        appendAscii(m_line, first, end, std::max(width, 0));
    else
        m_line.append(ReportText::fit(value, {std::max(width, 0)}).toUtf8());
    return *this;
}

LineBuilder& LineBuilder::append(QByteArrayView utf8)
{
    appendFitted(utf8, -1);
    return *this;
}

LineBuilder& LineBuilder::append(const QString& value)
{
    const char16_t* first = reinterpret_cast<const char16_t*>(value.utf16());
    const char16_t* end = first + value.size();
    if (isAscii(first, end))
        appendAscii(m_line, first, end, -1);
    else
        m_line.append(ReportText::oneLine(value).toUtf8());
    return *this;
}

LineBuilder& LineBuilder::appendBlanking(QByteArrayView utf8, char character)
{
    const qsizetype start = m_line.size();
    appendFitted(utf8, -1);
    // Only the bytes added by this call are changed; the same character in earlier pieces of the
    // line stays.
    std::replace(m_line.begin() + start, m_line.end(), character, ' ');
    return *this;
}

LineBuilder& LineBuilder::blanks(int count)
{
    if (count > 0)
        m_line.append(qsizetype(count), ' ');
    return *this;
}

void LineBuilder::appendRightAligned(const char* first, const char* end, int width)
{
    // A value wider than its column gives a negative count, which blanks() ignores, so the value
    // is printed whole.
    blanks(width - int(end - first));
    m_line.append(first, end - first);
}

LineBuilder& LineBuilder::amount(const Money& value, int width)
{
    char buffer[Money::PlainTextRoom];
    char* const end = buffer + sizeof buffer;
    appendRightAligned(value.writePlainText(end), end, width);
    return *this;
}

LineBuilder& LineBuilder::number(qint64 value, int width)
{
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* first = end;
    // Negating as unsigned also works for the smallest qint64, whose magnitude does not fit a
    // qint64.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    quint64 rest = magnitude;
    do {
        *--first = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--first = '-';
    appendRightAligned(first, end, width);
    return *this;
}

QByteArrayView dateTextOf(const RowStream& rows, int column, QByteArray& scratch)
{
    const QByteArrayView text = rows.utf8(column);
    if (text.size() <= 10) // ten UTF-16 units at most
        return text;
    // More than ten bytes may still be ten characters or fewer, so the cut is made on decoded
    // text. The view returned then points into `scratch`, which must stay unchanged while it is
    // used.
    scratch = rows.text(column).left(10).toUtf8();
    return scratch;
}

bool isAsciiText(QByteArrayView utf8)
{
    return isAscii(utf8.data(), utf8.data() + utf8.size());
}

int printedLength(QByteArrayView utf8)
{
    if (isAsciiText(utf8) && !utf8.contains('\r'))
        return int(utf8.size());
    return ReportText::length(QString::fromUtf8(utf8));
}
