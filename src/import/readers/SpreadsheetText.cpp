/*
 * Turns stored cell text into plain text. fromOfficeXml copies the text piece by piece, asking
 * escaped() about each "_x" it meets, and finishes with withLineFeeds, which joins CR LF into LF
 * and leaves a lone CR alone.
 */
#include "SpreadsheetText.h"

#include <optional>

namespace
{

// The character an escape "_xHHHH_" at `at` stands for; none where no escape stands there.
std::optional<QChar> escaped(const QString& text, qsizetype at)
{
    // The caller has already found "_x" at this place; seven characters must fit, the last an
    // underscore. "_x000D_" gives 13, a CR.
    if (at + 7 > text.size() || text.at(at + 6) != QLatin1Char('_'))
        return std::nullopt;
    char16_t code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const char16_t c = text.at(i).unicode();
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        code = char16_t(code * 16 + digit);
    }
    return QChar(code);
}

} // namespace

namespace SpreadsheetText
{

QString withLineFeeds(QString text)
{
    if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString fromOfficeXml(const QString& text)
{
    qsizetype escape = text.indexOf(QLatin1String("_x"));
    if (escape < 0)
        return withLineFeeds(text);
    QString decoded;
    decoded.reserve(text.size());
    qsizetype from = 0;
    for (; escape >= 0; escape = text.indexOf(QLatin1String("_x"), from)) {
        const std::optional<QChar> character = escaped(text, escape);
        if (!character) {
            // Copies just the underscore, so that an escape beginning right after this false start
            // is still found.
            decoded += QStringView(text).mid(from, escape + 1 - from);
            from = escape + 1;
            continue;
        }
        decoded += QStringView(text).mid(from, escape - from);
        decoded += *character;
        // Decoded characters are not scanned again: "_x005F_x000D_" gives the literal text
        // "_x000D_".
        from = escape + 7;
    }
    decoded += QStringView(text).mid(from);
    // Comes after decoding, so that an escaped CR before a LF is joined too.
    return withLineFeeds(decoded);
}

} // namespace SpreadsheetText
