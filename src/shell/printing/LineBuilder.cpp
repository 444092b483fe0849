#include "LineBuilder.h"

#include "ReportText.h"
#include "RowStream.h"

#include <algorithm>

namespace
{

template <typename Char> bool isAscii(const Char* first, const Char* end)
{
    return std::all_of(first, end, [](Char c) { return quint32(c) < 0x80; });
}

// Appends ASCII characters as one line (ReportText::oneLine(): a CR LF pair, a lone CR or LF and a TAB
// each become one blank), at most `width` of them when `width` is not negative, then blanks up to `width`.
template <typename Char> void appendAscii(QByteArray& line, const Char* first, const Char* end, int width)
{
    const qsizetype start = line.size();
    const qsizetype room = width < 0 ? end - first : std::min<qsizetype>(end - first, width);
    line.resize(start + room);
    char* out = line.data() + start;
    int count = 0;
    for (const Char* c = first; c != end && (width < 0 || count < width); ++c, ++count) {
        if (*c == '\r' && c + 1 != end && c[1] == '\n') {
            ++c;
            *out++ = ' ';
        } else if (*c == '\r' || *c == '\n' || *c == '\t') {
            *out++ = ' ';
        } else {
            *out++ = char(*c);
        }
    }
    line.resize(out - line.constData());
    if (width > count)
        line.append(qsizetype(width - count), ' ');
}

} // namespace

void LineBuilder::appendFitted(QByteArrayView utf8, int width)
{
    if (isAscii(utf8.data(), utf8.data() + utf8.size())) {
        appendAscii(m_line, utf8.data(), utf8.data() + utf8.size(), width);
        return;
    }
    const QString value = QString::fromUtf8(utf8);
    m_line.append((width < 0 ? ReportText::oneLine(value) : ReportText::fit(value, {width})).toUtf8());
}

LineBuilder& LineBuilder::text(QByteArrayView utf8, int width)
{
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

LineBuilder& LineBuilder::blanks(int count)
{
    if (count > 0)
        m_line.append(qsizetype(count), ' ');
    return *this;
}

void LineBuilder::appendRightAligned(const char* first, const char* end, int width)
{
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
    scratch = rows.text(column).left(10).toUtf8();
    return scratch;
}
