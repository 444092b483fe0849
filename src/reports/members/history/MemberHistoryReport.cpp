/*
 * Streams the issue rows of the criteria from the database into a paged text file. statement() and
 * params() build the query in step: both ask allCategories() and pendingOnly adds no value, so
 * placeholders and values agree in number and order. write() goes through the rows once and keeps
 * only the previous member code and a counter, which is enough to place the headings.
 */
#include "MemberHistoryReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

// These are positions in the SELECT list of statement(): a column added or moved there must be
// added or moved here too. LangCode is selected but not printed.
enum Field {
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    Actor,
    MediaType,
    LangCode,
    LangDesc,
    IssueDate,
    ReturnDate
};

const QString Title = QStringLiteral("Customerwise History");
const QString Heading1 = QStringLiteral(
    "Media    Media                 Language    Actors                  Issued         Returned");
const QString Heading2 = QStringLiteral(
    "Code     Name                                                       Date            Date");

} // namespace

MemberHistoryReport::MemberHistoryReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

bool MemberHistoryReport::allCategories() const
{
    // Upper-casing first makes "All", "all" and "ALL" mean the same.
    return m_criteria.category.toUpper() == QLatin1String("ALL");
}

QString MemberHistoryReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql = QStringLiteral(
        "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
        "MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
        "CIRCULATE.FDOR FROM CIRCULATE "
        "JOIN MASMEDIA ON CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE "
        "JOIN MASCUST ON CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
        "JOIN MASLANG ON MASMEDIA.FLANGCODE = MASLANG.FLANGCODE "
        "WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    // The category's placeholder stands between the dates and the member range; params() inserts
    // its value at the same place.
    if (!allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    if (m_criteria.pendingOnly)
        sql += QStringLiteral(" AND CIRCULATE.FDOR IS NULL");
    // The document number only breaks ties, so both backends print one file.
    sql += QStringLiteral(" AND %1 ORDER BY CIRCULATE.FDOI, %2, %3, %4")
               .arg(d.textBetween(QStringLiteral("CIRCULATE.FCUSTCODE")),
                    d.textOrderKey(QStringLiteral("CIRCULATE.FCUSTCODE")),
                    d.textOrderKey(QStringLiteral("CIRCULATE.FMEDIACODE")),
                    d.textOrderKey(QStringLiteral("CIRCULATE.FDOCNO")));
    return sql;
}

QVariantList MemberHistoryReport::params() const
{
    // The values follow the placeholders from left to right: two date bounds, the category if one
    // is chosen, then the member range. That makes five values for "D" and four for "All".
    QVariantList params = m_criteria.dates.bounds();
    if (!allCategories())
        params << m_criteria.category;
    params << m_criteria.fromMember << m_criteria.toMember;
    return params;
}

bool MemberHistoryReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    // The first row is fetched before the TextReport is created, so an empty result returns before
    // the file is touched. The loop below tests at its end because this row is already waiting.
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                                m_criteria.dates.toText};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 memberCounter = 1;
    QString previousMember;
    // An empty code on the first row would equal the still empty previousMember; the flag makes
    // sure that row gets its heading too.
    bool first = true;
    do {
        QStringList lines;
        const QString member = rows.text(CustCode);
        // Rows come by issue date, not by member, so a member can be headed more than once: rows
        // of members A, B, A give headings 1, 2 and 3.
        if (first || member != previousMember) {
            first = false;
            previousMember = member;
            // The counter keeps two places: from 100 on only its last two digits show.
            const QString heading = right(blanks(2) + QString::number(memberCounter), 2) +
                                    QStringLiteral(" ") + member + QStringLiteral(" - ") +
                                    rows.text(CustName);
            lines << QString() << heading << QString(length(heading), u'~');
            ++memberCounter;
        }
        // With a one-letter category the columns and gaps come to 91 characters
        // (7+2+20+2+10+2+20+2+10+4+2+10), within the Width of 92.
        lines << fit(rows.text(MediaCode), {7}) + blanks(2) + fit(rows.text(MediaName), {20}) + blanks(2) +
                     fit(rows.text(LangDesc), {10}) + blanks(2) + fit(rows.text(Actor), {20}) + blanks(2) +
                     fit(rows.text(IssueDate), {10}) + QStringLiteral(" (") + rows.text(MediaType) +
                     QStringLiteral(")") + blanks(2) + fit(rows.text(ReturnDate), {10});
        // The entry counts as 1 even when a heading makes it four lines long.
        report.addDetail(lines, 1);
    } while (rows.next());

    report.finish();
    return true;
}
