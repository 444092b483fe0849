/*
 * Prints the discs of one category that lie within four ranges, one line each. write() first asks
 * for the widest name and language to size those two columns, then streams the rows of statement()
 * with the values of params(). The title needs the category's description, which comes with the
 * rows, so the layout is built only after the first row has been read. No row at all ends the
 * method before the path is used.
 */
#include "MediaListingReport.h"

#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "printing/TextReport.h"

#include <algorithm>

namespace
{

// Follows the SELECT list of statement() column by column; write() reads the rows by these
// positions.
enum Field { MediaCode, MediaName, Actors, LangDesc, TypeDesc, Location, CategoryDesc };

QString orderColumn(const QString& order)
{
    if (order == QLatin1String("I"))
        return QStringLiteral("MASMEDIA.FMEDIACODE");
    if (order == QLatin1String("B"))
        return QStringLiteral("MASMEDIA.FLOCATION");
    // "N" ends up here, and so does any other text, so an unexpected order still gives a sorted
    // list.
    return QStringLiteral("MASMEDIA.FMEDIANAME");
}

} // namespace

MediaListingReport::MediaListingReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString MediaListingReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql =
        QStringLiteral("SELECT MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASLANG.FLANGDESC, "
                       "MOVIETYPE.FTYPEDESC, MASMEDIA.FLOCATION, MASCAT.FCATDESC FROM MASMEDIA "
                       "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
                       "JOIN MOVIETYPE ON MOVIETYPE.FMOVIETYPE = MASMEDIA.FMOVIETYPE "
                       "JOIN MASCAT ON MASCAT.FCATCODE = MASMEDIA.FMEDIATYPE WHERE ");
    // Each range takes two values, lower end first, so these four columns use eight of the nine
    // values in params(); the category is the ninth. Reordering the columns here means reordering
    // the values there.
    for (const char* column : {"FMEDIACODE", "FMEDIANAME", "FLANGCODE", "FMOVIETYPE"})
        sql += d.textBetween(QStringLiteral("MASMEDIA.") + QLatin1String(column)) + QStringLiteral(" AND ");
    sql += QStringLiteral("MASMEDIA.FMEDIATYPE = ?");
    if (m_criteria.bagsOnly)
        sql += QStringLiteral(" AND MASMEDIA.FLOCATION IS NOT NULL AND MASMEDIA.FLOCATION <> ''");
    const QString key = orderColumn(m_criteria.order);
    sql += QStringLiteral(" ORDER BY ") + d.textKeyNullsFirst(key);
    // Discs with the same name or location are put in code order, so the listing comes out the
    // same each time. When the code is already the key it is not repeated.
    if (key != QLatin1String("MASMEDIA.FMEDIACODE"))
        sql += QStringLiteral(", ") + d.textKeyNullsFirst(QStringLiteral("MASMEDIA.FMEDIACODE"));
    return sql;
}

QVariantList MediaListingReport::params() const
{
    const Criteria& c = m_criteria;
    const auto trimmed = [](const QString& text) { return text.trimmed(); };
    // Blanks around the range ends are dropped, so " 0010 " searches as "0010"; the category is
    // passed as it was typed.
    return {trimmed(c.fromCode),      trimmed(c.toCode),       trimmed(c.fromName),
            trimmed(c.toName),        trimmed(c.fromLanguage), trimmed(c.toLanguage),
            trimmed(c.fromMovieType), trimmed(c.toMovieType),  c.category};
}

QString MediaListingReport::widthStatement() const
{
    // Measures all discs that have a language and not just those chosen, so the columns keep their
    // widths whatever ranges are asked for.
    const Dialect& d = m_connection.dialect();
    return QStringLiteral("SELECT MAX(LENGTH(RTRIM(%1))), MAX(LENGTH(RTRIM(%2))) "
                          "FROM MASMEDIA JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE")
        .arg(d.printedText(QStringLiteral("MASMEDIA.FMEDIANAME")),
             d.printedText(QStringLiteral("MASLANG.FLANGDESC")));
}

MediaListingReport::ColumnWidths MediaListingReport::columnWidths() const
{
    const Recordset widths = m_connection.query(widthStatement());
    ColumnWidths result;
    if (!widths.eof()) {
        // The name column stops at MaxNameWidth however long the longest name is; the language
        // column has no such limit.
        result.name = std::min(int(widths.value(0).toLongLong()), MaxNameWidth);
        result.language = int(widths.value(1).toLongLong());
    }
    return result;
}

bool MediaListingReport::write(const QString& path) const
{
    using namespace ReportText;
    const ColumnWidths widths = columnWidths();
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next())
        return false;

    const QList<Column> columns{{5, Align::Right}, {7}, {widths.name}, {20}, {widths.language}, {15}, {10}};
    ReportLayout layout = ReportLayout::listing(Width);
    // Every row has the same category because statement() asks for exactly one, so the first row
    // can speak for all: "Dvd" gives the title "DVD LIST".
    layout.titles = {(rows.text(CategoryDesc) + QStringLiteral(" List")).toUpper()};
    // Only the first five columns go through row(). The last two captions are one fixed text:
    // "Movie Type" and its seven blanks fill 17 characters, the 15 of the type column and a gap of
    // two, which brings "Location" over its column.
    layout.headings = {
        row(columns.mid(0, 5), {QStringLiteral("Sl."), QStringLiteral("Movie"), QStringLiteral("Movie"),
                                QStringLiteral("Actors"), QStringLiteral("Lang.")}) +
            QStringLiteral("  Movie Type       Location"),
        row(columns.mid(0, 5),
            {QStringLiteral("No."), QStringLiteral("Code"), QStringLiteral("Name"), QString(), QString()})};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 serial = 1;
    do {
        report.addDetail({row(columns, {QString::number(serial++), rows.text(MediaCode), rows.text(MediaName),
                                        rows.text(Actors), rows.text(LangDesc), rows.text(TypeDesc),
                                        rows.text(Location)})},
                         1);
    } while (rows.next());

    report.writeLine(rule(Width));
    report.writeLine(QString());
    report.writeLine(QStringLiteral("End of Report"));
    // Thirteen tildes underline the 13 characters of "End of Report"; character 12 is the form
    // feed that ejects the last page.
    report.writeLine(rule(13, u'~') + QChar(12));
    report.commit();
    return true;
}
