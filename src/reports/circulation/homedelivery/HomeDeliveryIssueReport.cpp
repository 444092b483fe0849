/*
 * Prints the discs one employee issued, grouped under document headings, from a single sorted
 * query. statement() and params() build the SQL and its values from the same criteria and must
 * agree on every placeholder. write() streams the rows and starts a new group whenever the
 * document number differs from that of the row before. The grouping therefore rests on the ORDER
 * BY, and no group is held in memory.
 */
#include "HomeDeliveryIssueReport.h"

#include "Connection.h"
#include "GroupHeading.h"
#include "printing/TextReport.h"

#include <QStringBuilder>

namespace
{

// Positions in the SELECT list of statement(); a column added or moved there has to be added or
// moved here too.
enum Column { CustCode, CustName, MediaCode, MediaName, MediaType, LangDesc, IssueDate, ReturnDate, DocNo };

const QString Title = QStringLiteral("Daily CD's Issued List");
const QString Heading1 =
    QStringLiteral("Media    Media                       Language      Issued          Rec.");
const QString Heading2 =
    QStringLiteral("Code     Name                                       Date           Date");

} // namespace

// Only a reference to the connection is kept, so the connection has to outlive the report.
HomeDeliveryIssueReport::HomeDeliveryIssueReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString HomeDeliveryIssueReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    QString sql = QStringLiteral(
        "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
        "MASMEDIA.FMEDIATYPE, MASLANG.FLANGDESC, CIRCULATE.FDOI, CIRCULATE.FDOR, CIRCULATE.FDOCNO "
        "FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
        "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
        "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
        "WHERE CIRCULATE.FEMPCODE = ? AND CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    // The placeholders stand in the order employee, first date, end date, category. The end date
    // is exclusive (FDOI < ?), and the category has a placeholder only when one was chosen.
    if (!m_criteria.range.allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // Adds no placeholder, so params() takes no notice of pendingOnly.
    if (m_criteria.pendingOnly)
        sql += QStringLiteral(" AND CIRCULATE.FDOR IS NULL");
    QStringList keys{d.orderNullsFirst(QStringLiteral("CIRCULATE.FDOI"), false)};
    for (const char* column : {"FDOCNO", "FCUSTCODE", "FMEDIACODE"})
        keys << d.textKeyNullsFirst(QStringLiteral("CIRCULATE.") + QLatin1String(column));
    return sql + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QVariantList HomeDeliveryIssueReport::params() const
{
    QVariantList params{m_criteria.employeeCode};
    params << m_criteria.range.dates.bounds();
    if (!m_criteria.range.allCategories())
        params << m_criteria.range.category;
    return params;
}

bool HomeDeliveryIssueReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    // The first row is fetched before the TextReport is set up, so an empty result returns without
    // the path being used.
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, m_criteria.range.rangeTitle(),
                     QStringLiteral("Delivered By: ") + m_criteria.employeeName};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    // Stands one above the number of headings printed so far, which is how the end of the method
    // knows whether there was any.
    qint64 documentSerial = 1;
    qint64 discs = 0;
    QString previousDocument;
    do {
        const QString gap = blanks(2);
        // Code, gap and name take 7 + 2 + 26 characters, so the language starts after 37 with its
        // gap. The media type goes in at its own length, and the return date shifts with it.
        const QString line = fit(rows.text(MediaCode), {7}) % gap % fit(rows.text(MediaName), {26}) % gap %
                             fit(rows.text(LangDesc), {10}) % gap % fit(rows.text(IssueDate), {10}) %
                             QStringLiteral(" (") % rows.text(MediaType) % QStringLiteral(")") % gap %
                             fit(rows.text(ReturnDate), {10});
        const QString document = rows.text(DocNo);
        if (document != previousDocument) {
            previousDocument = document;
            // The serial is right-aligned in four characters, but the tildes are counted as for
            // two: serial 7 prints as three blanks and "7" over a line two characters shorter.
            QStringList lines =
                groupHeading(documentSerial++,
                             QStringLiteral(" Doc. No.: ") + document + QStringLiteral(" Customer: ") +
                                 rows.text(CustCode) + QStringLiteral(" - ") + rows.text(CustName),
                             4, TildeLine::AsTwoCharacterSerial);
            // The first disc travels in the same addDetail() call as its heading, so the two are
            // handed over as one block.
            lines << line;
            report.addDetail(lines, 4); // the heading counts three lines, the disc one
        } else {
            report.addDetail({line}, 1);
        }
        ++discs;
    } while (rows.next());

    // Without any document heading (every document number empty) the report has no closing lines.
    if (documentSerial > 1)
        report.writeTrailer({blanks(9) + fit(QStringLiteral("Total Cds"), {26}) + blanks(2) +
                             fit(QString::number(discs), {10}) + blanks(24)});
    report.commit();
    return true;
}
