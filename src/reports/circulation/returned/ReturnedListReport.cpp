/*
 * Prints the discs returned in a date range, one line a disc, under member headings. write streams
 * the rows of statement bound with params, starts the report once a first row is there, compares
 * each row's member with the one before to place headings, and closes with the disc count.
 * statement and params test the same category condition and must change together, or placeholders
 * and values no longer match.
 */
#include "ReturnedListReport.h"

#include "Connection.h"
#include "GroupHeading.h"
#include "printing/TextReport.h"

namespace
{

// The values are positions in the SELECT list of statement, by which write reads each row, so a
// column moved or added there has to be moved or added here too.
enum Column {
    DocNo,
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    Actors,
    MediaType,
    LangDesc,
    IssueDate,
    ReturnDate,
    Charge,
    IssuedBy,
    ReceivedBy
};

const QString Heading1 = QStringLiteral("Doc.   Media    Media                 Language    Actors            "
                                        "      Issued         Returned         "
                                        "Rent  Issued      Recieved");
const QString Heading2 = QStringLiteral("No.    Code     Name                                                "
                                        "       Date            Date           "
                                        "        By           By");

} // namespace

ReturnedListReport::ReturnedListReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString ReturnedListReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql = QStringLiteral(
        "SELECT CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, "
        "MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
        "CIRCULATE.FDOR, CIRCULATE.FFINE, CIRCULATE.FUSERISS, CIRCULATE.FUSERREC "
        "FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
        "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
        "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
        "WHERE CIRCULATE.FDOR >= ? AND CIRCULATE.FDOR < ?");
    if (!m_criteria.range.allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // A fixed condition without a placeholder, so params has nothing to add for it. The NULL test
    // is needed because NULL <> 'D' is not true in SQL, which would drop the rows without an
    // employee.
    if (m_criteria.homeDeliveryOnly)
        sql += QStringLiteral(" AND (CIRCULATE.FEMPCODE IS NULL OR CIRCULATE.FEMPCODE <> 'D')");
    // The return date sorts before the member, so one member can come up again further down: rows
    // for members A, B, A give three headings with serials 1, 2 and 3.
    QStringList keys{d.orderNullsFirst(QStringLiteral("CIRCULATE.FDOR"), false)};
    for (const char* column : {"FCUSTCODE", "FDOCNO", "FMEDIACODE"})
        keys << d.textKeyNullsFirst(QStringLiteral("CIRCULATE.") + QLatin1String(column));
    return sql + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QVariantList ReturnedListReport::params() const
{
    // Follows the order of the question marks in statement: the date bounds first, then the
    // category if one is chosen.
    QVariantList params = m_criteria.range.dates.bounds();
    if (!m_criteria.range.allCategories())
        params << m_criteria.range.category;
    return params;
}

bool ReturnedListReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {
        QStringLiteral("Datewise CDs Returned List ") +
            (m_criteria.homeDeliveryOnly ? QStringLiteral("(Home Delivery Only)") : QStringLiteral("(All)")),
        m_criteria.range.rangeTitle()};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 memberSerial = 1;
    qint64 discs = 0;
    QString previousMember;
    do {
        // The fitted columns, blanks and parentheses take 133 characters. The media type goes in
        // unfitted, so a type of two characters fills the 135 of Width exactly.
        const QString line =
            fit(rows.text(DocNo), {5}) + blanks(2) + fit(rows.text(MediaCode), {7}) + blanks(2) +
            fit(rows.text(MediaName), {20}) + blanks(2) + fit(rows.text(LangDesc), {10}) + blanks(2) +
            fit(rows.text(Actors), {20}) + blanks(2) + fit(rows.text(IssueDate), {10}) +
            QStringLiteral(" (") + rows.text(MediaType) + QStringLiteral(")") + blanks(2) +
            fit(rows.text(ReturnDate), {10}) + blanks(2) + amountIn(rows.money(Charge), 10) + blanks(2) +
            fit(rows.text(IssuedBy), {10}) + blanks(2) + fit(rows.text(ReceivedBy), {10});
        const QString member = rows.text(CustCode);
        if (member != previousMember) {
            previousMember = member;
            QStringList lines = groupHeading(memberSerial++, QStringLiteral(" ") + member +
                                                                 QStringLiteral(" - ") + rows.text(CustName));
            lines << line;
            report.addDetail(lines, 1); // the heading does not count towards the page length
        } else {
            report.addDetail({line}, 1);
        }
        ++discs;
    } while (rows.next());

    report.finish({blanks(50) + fit(QStringLiteral("Total CDs Received "), {20}) + blanks(30) +
                   fit(QString::number(discs), {10, Align::Right})});
    return true;
}
