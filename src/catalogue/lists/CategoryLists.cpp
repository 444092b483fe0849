/*
 * Writes a category's entries as a text listing. A ListDefinition holds what differs between the
 * rent and prefix lists (title, headings, columns, statement and a function from row to values),
 * and writeList does the rest for both: it checks the category box, runs the statement and turns
 * each row into a report line behind a serial number. The outcome tells the caller whether a list
 * was written or why not.
 */
#include "CategoryLists.h"

#include "BlankText.h"
#include "Connection.h"
#include "printing/TextReport.h"

#include <functional>

namespace
{

using ReportText::Align;

// A heading line: each text placed from its 1-based column, blanks between, `width` characters in all.
QString headingLine(int width, std::initializer_list<std::pair<int, const char*>> texts)
{
    // Columns count from 1 and string positions from 0, hence column - 1 below. With width 65,
    // "Rent /" at column 60 takes positions 59 to 64 and ends exactly at the edge; a longer text
    // there would lengthen the line.
    QString line = ReportText::blanks(width);
    for (const auto& [column, text] : texts)
        line.replace(column - 1, qsizetype(qstrlen(text)), QLatin1String(text));
    return line;
}

// One list: its title, headings and columns, and how a row of its statement becomes a line.
struct ListDefinition {
    QString title;
    QStringList headings;
    QList<ReportText::Column> columns;
    QString statement; // one parameter: the category; the columns FCATCODE and FCATDESC among others
    std::function<QStringList(const Recordset& row)> values; // the values after the serial number
};

QString rentText(const Recordset& rs)
{
    return rs.isNull(QStringLiteral("FRENT")) ? QString() : rs.money(QStringLiteral("FRENT")).toString();
}

QString wholeNumberText(const Recordset& rs, const QString& field)
{
    // Format 'f' without decimals keeps large numbers in plain digits: 1234567 prints as 1234567,
    // where the default format would give 1.23457e+06. A null prints as a blank, apart from a
    // stored zero.
    return rs.isNull(field) ? QString() : QString::number(rs.number(field), 'f', 0);
}

const ListDefinition& rentList()
{
    // Built once, at the first call. The inner joins leave out a rent whose category or language
    // code has no row in its master table. The lambda's three values must follow the order of
    // columns 2 to 4, as the serial number takes the first.
    static const ListDefinition list{
        QStringLiteral("Media Categorywise Rental Details"),
        {headingLine(65, {{2, "Sl."}, {7, "Lang"}, {17, "Language"}, {60, "Rent /"}}),
         headingLine(65, {{2, "No."}, {7, "Code"}, {60, "Day"}})},
        {{4, Align::Right}, {8, Align::Left}, {42, Align::Left}, {13, Align::Right}},
        QStringLiteral("SELECT R.FCATCODE, C.FCATDESC, R.FLANGCODE, L.FLANGDESC, R.FRENT FROM RENTDET R "
                       "INNER JOIN MASCAT C ON C.FCATCODE = R.FCATCODE "
                       "INNER JOIN MASLANG L ON L.FLANGCODE = R.FLANGCODE "
                       "WHERE R.FCATCODE = ? ORDER BY R.FCATCODE, R.FLANGCODE"),
        [](const Recordset& rs) {
            return QStringList{rs.text(QStringLiteral("FLANGCODE")), rs.text(QStringLiteral("FLANGDESC")),
                               rentText(rs)};
        }};
    return list;
}

const ListDefinition& prefixList()
{
    static const ListDefinition list{
        QStringLiteral("Media Categorywise Prefix Details"),
        {headingLine(39, {{2, "Sl."}, {7, "Lang."}, {17, "Category"}, {32, "Last No."}}),
         headingLine(39, {{2, "No."}, {7, "Prefix"}, {17, "Prefix"}})},
        {{4, Align::Right}, {8, Align::Left}, {8, Align::Left}, {13, Align::Right}},
        QStringLiteral("SELECT P.FCATCODE, C.FCATDESC, P.FPREFIX, P.FCATPREFIX, P.FLASTNO FROM MASPREFIX P "
                       "INNER JOIN MASCAT C ON C.FCATCODE = P.FCATCODE "
                       "WHERE P.FCATCODE = ? ORDER BY P.FCATCODE, P.FPREFIX"),
        [](const Recordset& rs) {
            return QStringList{rs.text(QStringLiteral("FPREFIX")), rs.text(QStringLiteral("FCATPREFIX")),
                               wholeNumberText(rs, QStringLiteral("FLASTNO"))};
        }};
    return list;
}

CategoryLists::Outcome writeList(Connection& connection, const ListDefinition& list,
                                 const QString& categoryBox, const QString& path)
{
    ReportLayout layout = ReportLayout::listing(80);
    layout.headings = list.headings;
    layout.columns = list.columns;
    TextReport report(path, layout);
    // The report is made before this check, so both early returns commit it with no lines added.
    if (trimBlanks(categoryBox).isEmpty()) {
        report.commit();
        return CategoryLists::Outcome::NoCategory;
    }
    // Codes compare without regard to trailing blanks.
    Recordset rs = connection.query(list.statement, {trimBlanks(categoryBox)});
    if (rs.isEmpty()) {
        report.commit();
        return CategoryLists::Outcome::NoRows;
    }
    QString category;
    int serial = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString rowCategory = rs.text(QStringLiteral("FCATCODE"));
        // At the first row category is still empty, so serial == 0 opens the first page without
        // relying on the comparison. The statement's order by FCATCODE keeps the rows of a
        // category together.
        if (serial == 0 || !sameCode(rowCategory, category)) {
            // Each category begins a page under its own description.
            report.setTitles({list.title.toUpper(), rs.text(QStringLiteral("FCATDESC")).toUpper()});
            report.startNewPage();
            category = rowCategory;
        }
        ++serial;
        const QString line =
            ReportText::row(list.columns, QStringList{QString::number(serial)} + list.values(rs));
        report.addDetail({line, QString()}, 2);
    }
    report.finish();
    return CategoryLists::Outcome::Written;
}

} // namespace

namespace CategoryLists
{

Outcome writeRentList(Connection& connection, const QString& categoryBox, const QString& path)
{
    return writeList(connection, rentList(), categoryBox, path);
}

Outcome writePrefixList(Connection& connection, const QString& categoryBox, const QString& path)
{
    return writeList(connection, prefixList(), categoryBox, path);
}

} // namespace CategoryLists
