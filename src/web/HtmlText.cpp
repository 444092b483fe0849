/*
 * Writes texts as HTML one character at a time in escaped(), which both isolating functions call,
 * so only their own wrapping goes out unescaped.
 */
#include "HtmlText.h"

namespace
{
constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);
constexpr QChar Replacement(0xfffd);

// True for 0x00 to 0x1F except tab, line feed and carriage return, and for 0x7F to 0x9F: 0x1B is
// forbidden, 0x0A is not.
bool forbiddenControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7f && u < 0xa0);
}
} // namespace

namespace HtmlText
{

QString escaped(QStringView text)
{
    QString out;
    // Room for a few entities; a text with more of them makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += forbiddenControl(c) ? Replacement : c;
        }
    }
    return out;
}

QString isolated(QStringView text)
{
    return QLatin1String("<bdi>") + escaped(text) + QLatin1String("</bdi>");
}

QString isolatedPlain(QStringView text)
{
    return FirstStrongIsolate + escaped(text) + PopDirectionalIsolate;
}

} // namespace HtmlText
