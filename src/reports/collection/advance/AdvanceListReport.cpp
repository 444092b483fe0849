#include "AdvanceListReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

#include <cstring>

namespace
{

enum Column { RecNo, RecDate, Paid, CustCode, CustName };

const QStringList Headings{
    QStringLiteral(" Sl.  Cust    Customer Name         Rec.    Rec. Date     Amount     Total"),
    QStringLiteral(" No.  Code                          No.                 ")};

// Member codes compared as the texts they are.
bool sameText(QByteArrayView utf8, const QByteArray& otherUtf8)
{
    if (utf8.size() == otherUtf8.size() && std::memcmp(utf8.data(), otherUtf8.constData(), utf8.size()) == 0)
        return true;
    return !(isAsciiText(utf8) && isAsciiText(otherUtf8)) &&
           QString::fromUtf8(utf8) == QString::fromUtf8(otherUtf8);
}

// A row's line, after an empty line where one opens it, counting as the given number of lines.
void writeLines(TextReport& report, const LineBuilder& blank, const LineBuilder& line, bool afterBlank,
                int counts)
{
    if (afterBlank)
        report.addDetail({&blank, &line}, counts);
    else
        report.addDetail({&line}, counts);
}

} // namespace

AdvanceListReport::AdvanceListReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

QString AdvanceListReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    return QStringLiteral(
               "SELECT RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FPAID, RECDETL.FCUSTCODE, "
               "MASCUST.FCUSTNAME FROM RECDETL JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE "
               "WHERE RECDETL.FENTMODE = 'A' AND RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ? AND ") +
           d.textBetween(QStringLiteral("RECDETL.FCUSTCODE")) + QStringLiteral(" ORDER BY ") +
           d.textOrderKey(QStringLiteral("RECDETL.FCUSTCODE")) + QStringLiteral(", RECDETL.FRECDATE, ") +
           d.textOrderKey(QStringLiteral("RECDETL.FRECNO"));
}

QVariantList AdvanceListReport::params() const
{
    return m_criteria.dates.bounds() << m_criteria.fromCode << m_criteria.toCode;
}

// A line is written once the next row (or the end) shows whether the member's total belongs on it. A new
// member opens with an empty line (counted); after a page break inside a member the new page still opens
// with an empty line (not counted), and at a break between members the total ends the old page's last line.
bool AdvanceListReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    if (!rows.next())
        return false;
    ReportLayout layout;
    layout.width = Width;
    layout.titles = {QStringLiteral("Customer Advance List from ") + m_criteria.dates.fromText +
                     QStringLiteral(" to ") + m_criteria.dates.toText};
    layout.headings = Headings;
    layout.headingRule = u'-';
    TextReport report(path, layout);

    // Each line is put together in place (LineBuilder): ten years of advances are tens of thousands of
    // lines.
    const LineBuilder blank;
    LineBuilder open; // the last row's line, still without its end
    bool openAfterBlank = false;
    int openCounts = 0;
    bool anyOpen = false;
    qint64 serial = 1;
    QByteArray member;
    Money total;
    do {
        const QByteArrayView code = rows.utf8(CustCode);
        const bool newMember = !anyOpen || !sameText(code, member);
        bool afterBlank = false;
        int counts = 1;
        if (anyOpen) {
            if (newMember)
                open.blanks(2).amount(total, 8);
            writeLines(report, blank, open, openAfterBlank, openCounts);
            afterBlank = newMember || report.pageBreakDue();
            if (newMember)
                ++counts;
        }
        const Money paid = rows.money(Paid);
        // The member's code and name only on the first of the member's lines.
        open.clear().number(serial, 4).blanks(2);
        if (newMember) {
            open.text(code, 6).blanks(2).text(rows.utf8(CustName), 20);
            total = Money();
            member = code.toByteArray();
        } else {
            open.blanks(6 + 2 + 20);
        }
        open.blanks(2).text(rows.utf8(RecNo), 6).blanks(2).text(rows.utf8(RecDate), 10).blanks(2);
        open.amount(paid, 8);
        openAfterBlank = afterBlank;
        openCounts = counts;
        anyOpen = true;
        total += paid;
        ++serial;
    } while (rows.next());
    open.blanks(2).amount(total, 8);
    writeLines(report, blank, open, openAfterBlank, openCounts);
    report.writeTrailer();
    report.commit();
    return true;
}
