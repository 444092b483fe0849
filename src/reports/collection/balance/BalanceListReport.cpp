/*
 * Prints the open items as fixed-pitch text, either item by item under each member or as one line
 * per member. The detail streams its rows and starts a new block whenever the member code changes,
 * so it depends on the statement's order by member code. The summary reads its members into a list
 * first and shares the row text with the check-list. Both look for data before they create the
 * TextReport, then add the details, the total and the trailer, and commit last.
 */
#include "BalanceListReport.h"

#include "BalanceListing.h"
#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

// Positions in the SELECT list of BalanceItems::detailStatement; a column added or moved there
// must be added or moved here too.
enum DetailColumn {
    DocNo,
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    MediaType,
    EmpName,
    LangDesc,
    IssueDate,
    ReturnDate,
    Amount,
    Paid,
    Discount
};

// Spaced by hand to stand over the fields writeDetail puts together; a changed field width means
// changing both heading lines and detailTotal.
const QString DetailHeading = QStringLiteral("Doc.   Media    Media            Language      Issued         "
                                             "Returned     Amount      Paid     Disc.      Bal.");
const QString DetailHeading2 =
    QStringLiteral("No.    Code     Name                            Date            Date");

// Running totals, used for one member at a time in the detail and for the whole list in the
// summary.
struct Sums {
    Money amount;
    Money paid;
    Money discount;
    Money balance;

    void add(const Money& a, const Money& p, const Money& d)
    {
        amount += a;
        paid += p;
        discount += d;
        // Kept up item by item: 100 charged, 60 paid and 10 discounted add 30 to the balance.
        balance += a - p - d;
    }
    QString figures() const
    {
        using namespace ReportText;
        return amountIn(amount, 8) + blanks(2) + amountIn(paid, 8) + blanks(2) + amountIn(discount, 8) +
               blanks(2) + amountIn(balance, 8);
    }
};

QString detailTotal(const Sums& sums)
{
    using namespace ReportText;
    // 61 + 10 + 2 puts the figures at column 73, where an item line has its amount when the media
    // type is one character long.
    return blanks(61) + fit(QStringLiteral("Total"), {10}) + blanks(2) + sums.figures();
}

} // namespace

BalanceListReport::BalanceListReport(Connection& connection, BalanceCriteria criteria, QString categoryText)
    : m_connection(connection), m_criteria(std::move(criteria)), m_categoryText(std::move(categoryText))
{
}

QString BalanceListReport::homeDeliverySuffix() const
{
    return m_criteria.homeDeliveryOnly ? QStringLiteral(" (Home Delivery Only)") : QString();
}

bool BalanceListReport::writeDetail(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(BalanceItems::detailStatement(m_connection.dialect(), m_criteria),
                                         BalanceItems::params(m_criteria));
    // This call both tests for data and moves to the first row, hence the do-while below: a loop
    // that began with next() would skip that row.
    if (!rows.next())
        return false;
    const bool delivered = m_criteria.homeDeliveryOnly;
    ReportLayout layout;
    layout.width = delivered ? 130 : 120;
    layout.titles = {QStringLiteral("Balance List [") + m_categoryText + QLatin1Char(']') +
                         homeDeliverySuffix(),
                     QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                         m_criteria.dates.toText};
    layout.headings = {DetailHeading + (delivered ? QStringLiteral("  Delivered By") : QString()),
                       DetailHeading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);
    const QString dashes = rule(layout.width, u'-');

    qint64 rowNumber = 1;
    QString member;
    Sums sums;
    bool first = true;
    do {
        QStringList lines;
        // Matches the number of lines gathered for this item: 1 for an item alone, 4 with the
        // first member's heading, 7 when the previous member's total comes before the heading.
        int counts = 1;
        const QString code = rows.text(CustCode);
        // The flag is needed because member starts empty, and a first row with an empty code would
        // otherwise get no heading.
        if (first || code != member) {
            if (!first) {
                lines << dashes << detailTotal(sums) << dashes;
                counts += 3;
            }
            // rowNumber counts items, not members: after a first member with 3 items, the second
            // one's heading starts with 4.
            const QString memberLine = QString::number(rowNumber).rightJustified(2) + QLatin1Char(' ') +
                                       code + QStringLiteral(" - ") + rows.text(CustName);
            lines << QString() << memberLine << QString(length(memberLine), u'~');
            counts += 3;
            // Reset only after the previous member's total has been turned into text above.
            sums = Sums();
            member = code;
            first = false;
        }
        const Money amount = rows.money(Amount);
        const Money paid = rows.money(Paid);
        const Money discount = rows.money(Discount);
        QString line = fit(rows.text(DocNo), {5}) + blanks(2) + fit(rows.text(MediaCode), {7}) + blanks(2) +
                       fit(rows.text(MediaName), {15}) + blanks(2) + fit(rows.text(LangDesc), {10}) +
                       blanks(2) + fit(rows.text(IssueDate), {10}) + QStringLiteral(" (") +
                       rows.text(MediaType) + QStringLiteral(")") + blanks(2) +
                       fit(rows.text(ReturnDate), {10}) + blanks(2) + amountIn(amount, 8) + blanks(2) +
                       amountIn(paid, 8) + blanks(2) + amountIn(discount, 8) + blanks(2) +
                       amountIn(amount - paid - discount, 8);
        if (delivered)
            line += blanks(2) + rows.text(EmpName);
        lines << line;
        report.addDetail(lines, counts);
        // Added after the member check, so a total printed at a change of member does not include
        // the new member's item.
        sums.add(amount, paid, discount);
        ++rowNumber;
    } while (rows.next());
    // No further row follows to bring out the last member's total, so it is written after the
    // loop.
    report.writeLine(dashes);
    report.writeLine(detailTotal(sums));
    report.writeTrailer();
    report.commit();
    return true;
}

bool BalanceListReport::writeSummary(const QString& path) const
{
    using namespace ReportText;
    const QList<ListedMember> members = BalanceListing::members(m_connection, m_criteria);
    if (members.isEmpty())
        return false;
    constexpr int Width = 80;
    // Indexed by the value of BalanceCriteria::Type, so the order must match the enum: Regular is
    // 2 and picks " (Regular Only)".
    static const QString TypeSuffix[] = {QStringLiteral(" (All)"), QStringLiteral(" (Blacklisted Only)"),
                                         QStringLiteral(" (Regular Only)")};
    ReportLayout layout;
    layout.width = Width;
    layout.titles = {QStringLiteral("Balance List (Summary) [") + m_categoryText + QLatin1Char(']') +
                     homeDeliverySuffix()};
    // The Type follows the centred dates; the centring does not count it.
    layout.linesAfterTitles = {centredTitle(Width, QStringLiteral("from ") + m_criteria.dates.fromText +
                                                       QStringLiteral(" to ") + m_criteria.dates.toText) +
                               TypeSuffix[int(m_criteria.type)]};
    layout.headings = {BalanceListing::Heading, QStringLiteral("Code     ")};
    layout.headingRule = u'-';
    TextReport report(path, layout);
    Sums sums;
    for (const ListedMember& m : members) {
        report.addDetail(
            {BalanceListing::rowText(m) + blanks(2) + (m.blacklisted ? QStringLiteral("B*") : QString())});
        sums.add(m.amount, m.paid, m.discount);
    }
    report.writeLine(rule(Width, u'-'));
    // 7 + 30 + 2 gives 39, the column where rowText starts its figures after code, name and gaps.
    report.writeLine(blanks(7) + fit(QStringLiteral("Total"), {30}) + blanks(2) + sums.figures());
    report.writeTrailer();
    report.commit();
    return true;
}
