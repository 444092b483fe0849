/*
 * Decodes request text strictly: a broken escape, invalid UTF-8 or a control character refuses the
 * whole text. Queries are split before they are decoded, so an encoded %26 or %3D stays inside its
 * name or value.
 */
#include "QueryText.h"

#include <QStringDecoder>
#include <QUrl>

namespace
{
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}
} // namespace

namespace QueryText
{

std::optional<QString> decoded(const QByteArray& part, bool query)
{
    QByteArray bytes;
    bytes.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part.at(i);
        if (c == '%') {
            // Two characters must follow the percent sign: in "a%4", i is 1 and the size 3, so it
            // is refused.
            if (i + 2 >= part.size())
                return std::nullopt;
            const int high = hexValue(part.at(i + 1));
            const int low = hexValue(part.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            // Escapes give bytes, not characters: %C3%A9 adds two, which the UTF-8 decoding below
            // joins into one letter.
            bytes += char(high * 16 + low);
            i += 2;
        } else if (c == '+' && query) {
            bytes += ' ';
        } else {
            bytes += c;
        }
    }
    // Stateless, so a sequence cut off at the end counts as an error and is not held for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    for (const char32_t c : text.toUcs4()) {
        if (isControl(c))
            return std::nullopt;
    }
    return text;
}

std::optional<Parameters> parameters(const QByteArray& query, int maxParameters)
{
    Parameters found;
    for (const QByteArray& piece : query.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf('=');
        const std::optional<QString> name = decoded(equals < 0 ? piece : piece.left(equals), true);
        // A piece without "=" has an empty value, and only the first "=" splits: "a=b=c" gives a
        // the value "b=c".
        const std::optional<QString> value = decoded(equals < 0 ? QByteArray() : piece.mid(equals + 1), true);
        if (!name || !value)
            return std::nullopt;
        if (name->isEmpty())
            continue;
        // One parameter too many refuses the whole query; empty pieces and nameless ones do not
        // count.
        if (found.size() == maxParameters)
            return std::nullopt;
        found.append({*name, *value});
    }
    return found;
}

QByteArray encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace QueryText
