#include "AdvanceListReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

enum Column { RecNo, RecDate, Paid, CustCode, CustName };

const QStringList Headings{
    QStringLiteral(" Sl.  Cust    Customer Name         Rec.    Rec. Date     Amount     Total"),
    QStringLiteral(" No.  Code                          No.                 ")};

// Serial, member code, member name, receipt number, receipt date, amount; two blanks apart.
const QList<ReportText::Column> LineColumns{{4, ReportText::Align::Figure}, {6}, {20}, {6}, {10},
                                            {8, ReportText::Align::Figure}};

QString totalEnd(const Money& total)
{
    return ReportText::blanks(2) + ReportText::amountIn(total, 8);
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

    qint64 serial = 1;
    QString member;
    QStringList open; // the last row's lines, its line still without its end
    int openCounts = 0;
    Money total;
    do {
        const QString code = rows.text(CustCode);
        const bool newMember = open.isEmpty() || code != member;
        QStringList lines;
        int counts = 1;
        if (!open.isEmpty()) {
            if (newMember)
                open.last() += totalEnd(total);
            report.addDetail(open, openCounts);
            if (newMember || report.pageBreakDue())
                lines << QString();
            if (newMember)
                ++counts;
        }
        // The member's code and name only on the first of the member's lines.
        QString name;
        if (newMember) {
            name = rows.text(CustName);
            total = Money();
            member = code;
        }
        const Money paid = rows.money(Paid);
        lines << row(LineColumns, {QString::number(serial), newMember ? code : QString(), name,
                                   rows.text(RecNo), rows.text(RecDate), amount(paid)});
        open = lines;
        openCounts = counts;
        total += paid;
        ++serial;
    } while (rows.next());
    open.last() += totalEnd(total);
    report.addDetail(open, openCounts);
    report.writeTrailer();
    report.commit();
    return true;
}
