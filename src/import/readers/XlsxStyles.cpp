#include "XlsxStyles.h"

#include "XmlPart.h"

#include <QHash>

namespace
{

// The built-in formats that show a date (m/d/yyyy, d-mmm-yy, d-mmm, mmm-yy, m/d/yy h:mm); 18-21 and
// 45-47 show only a time.
bool isBuiltInDate(int id)
{
    return (id >= 14 && id <= 17) || id == 22;
}

// The format's letters that stand for parts of a date or time, lower case: quoted and escaped literals,
// fills, spacers and bracketed colours, conditions and locales left out; elapsed times ("[h]") kept.
QString dateTimeLetters(const QString& code)
{
    QString letters;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(QLatin1Char('h')) + inside.count(QLatin1Char('m')) +
                                             inside.count(QLatin1Char('s')) ==
                                         inside.size())
                letters += inside;
            i = end < 0 ? code.size() : end;
        } else {
            letters += c.toLower();
        }
    }
    return letters.replace(QLatin1String("am/pm"), QString()).replace(QLatin1String("a/p"), QString());
}

} // namespace

bool XlsxStyles::isDateFormat(int id, const QString& code)
{
    if (code.isEmpty())
        return isBuiltInDate(id);
    const QString letters = dateTimeLetters(code);
    if (letters.contains(QLatin1Char('d')) || letters.contains(QLatin1Char('y')))
        return true;
    // "m" is a month unless it stands with hours or seconds
    return letters.contains(QLatin1Char('m')) && !letters.contains(QLatin1Char('h')) &&
           !letters.contains(QLatin1Char('s'));
}

void XlsxStyles::read(XmlPart& part)
{
    QHash<int, QString> codes;
    QList<int> formats; // each cell format's number format
    bool inCellFormats = false;
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        if (token == QXmlStreamReader::StartElement) {
            if (part.name() == u"numFmt")
                codes.insert(part.attribute(u"numFmtId").toInt(), part.attribute(u"formatCode").toString());
            else if (part.name() == u"cellXfs")
                inCellFormats = true;
            else if (inCellFormats && part.name() == u"xf")
                formats.append(part.attribute(u"numFmtId").toInt());
        } else if (token == QXmlStreamReader::EndElement && part.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    m_dates.clear();
    for (const int id : std::as_const(formats))
        m_dates.append(isDateFormat(id, codes.value(id)));
}
