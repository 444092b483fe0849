/*
 * Lists the discs still out, member by member, with the days since issue. The rows come from
 * IssuedRows, sorted so that a member's discs follow one another. write() compares each member
 * code with the row before: a change raises the serial, prints the member's columns again and puts
 * a blank line in front. The member's other discs leave those columns empty.
 */
#include "PendingSummaryReport.h"

#include "Connection.h"
#include "IssuedRows.h"
#include "printing/TextReport.h"

#include <QStringBuilder>

namespace
{

const QString Title = QStringLiteral("Datewise CDs Issued List (Pending Only)");
const QString Heading1 = QStringLiteral(
    " Sl.   Cust    Customer name         Media    Media name                Issued    No. of");
const QString Heading2 =
    QStringLiteral(" No.   Code                          Code                                Date      days");

} // namespace

PendingSummaryReport::PendingSummaryReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString PendingSummaryReport::statement() const
{
    // The fixed true keeps returned discs out whatever the caller chose. The member code has to
    // stay the first sort column, or a member would turn up in several places, each with a new
    // serial.
    return IssuedRows::statement(
        m_connection.dialect(), m_criteria.range, true,
        {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOI"), QStringLiteral("FMEDIACODE")});
}

bool PendingSummaryReport::write(const QString& path) const
{
    using namespace ReportText;
    using namespace IssuedRows;
    RowStream rows = m_connection.stream(statement(), params(m_criteria.range));
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, m_criteria.range.rangeTitle()};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 memberSerial = 1;
    bool first = true;
    QString previousMember;
    do {
        const QString member = rows.text(CustCode);
        // The flag first, not an empty previousMember, marks the opening row, so a member with an
        // empty code would still get serial 1 and its columns. It also keeps a blank line from
        // opening the list.
        const bool startsMember = first || member != previousMember;
        const bool separated = startsMember && !first;
        if (separated)
            ++memberSerial;
        const QString gap = blanks(2);
        // The 35 blanks equal the serial, code and name with their gaps (5 + 2 + 6 + 2 + 20),
        // which keeps the disc columns aligned.
        const QString memberColumns = startsMember
                                          ? fit(QString::number(memberSerial), {5, Align::Right}) % gap %
                                                fit(member, {6}) % gap % fit(rows.text(CustName), {20})
                                          : blanks(35);
        // A disc issued on the 1st and listed on the 5th of the same month shows 4; the day of
        // issue itself is not counted.
        const qint64 days = rows.date(IssueDate).daysTo(m_criteria.today);
        const QString line = memberColumns % gap % fit(rows.text(MediaCode), {7}) % gap %
                             fit(rows.text(MediaName), {20}) % QStringLiteral(" (") % rows.text(MediaType) %
                             QStringLiteral(")") % gap % fit(rows.text(IssueDate), {10}) % gap %
                             fit(QString::number(days), {4});
        if (separated) {
            // The page check comes before the separator, which counts as a line: a member that starts
            // after the 49th line makes a page of 51.
            report.addDetail({QString(), line}, 2);
        } else {
            report.addDetail({line}, 1);
        }
        first = false;
        previousMember = member;
    } while (rows.next());

    report.finish();
    return true;
}
