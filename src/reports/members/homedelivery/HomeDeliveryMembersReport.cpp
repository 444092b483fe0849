/*
 * Lists members with their addresses and telephone numbers as blocks of text lines. The query
 * picks members, not issues: the issue table is only tested for a matching row. params() has to
 * follow the placeholder order of statement(), and both ask allCategories() whether the category
 * takes part. write() then turns each row into one block and hands it to the TextReport whole.
 */
#include "HomeDeliveryMembersReport.h"

#include "Connection.h"
#include "fields/CodedComboItem.h"
#include "printing/SplitIntoLines.h"
#include "printing/TextReport.h"

namespace
{

// The order is that of the SELECT list in statement(), since these values are used as column
// positions.
enum Field { CustCode, CustName, Addr1, Addr2, Addr3, Addr4, PhoneR, PhoneO, Mobile };

const QString Heading1 = QStringLiteral(
    "Sl.    Cust.    Cust. Name                 Address                                             Contact");
const QString Heading2 = QStringLiteral("No.    Code     ");
constexpr int AddressWidth = 50;
constexpr int PhoneWidth = 40;
// The sum of what precedes the address on the first line: serial 5, gap 2, code 7, gap 2, name 25,
// gap 2. A change to one of those widths must be carried over here.
constexpr int AddressColumn = 43; // blanks before the address on the block's later lines

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

HomeDeliveryMembersReport::HomeDeliveryMembersReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

bool HomeDeliveryMembersReport::allCategories() const
{
    return CodedComboItem::meansAll(m_criteria.category);
}

QString HomeDeliveryMembersReport::statement() const
{
    // EXISTS keeps a member with many issues to one row, where a join would repeat it. The dates,
    // employee code and category must all hold for the same issue row. The IS NULL test is needed
    // because in SQL a NULL compared by <> is not true, so issues without an employee code would
    // drop out.
    QString sql =
        QStringLiteral("SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASCUST.FADDR1, MASCUST.FADDR2, "
                       "MASCUST.FADDR3, MASCUST.FADDR4, MASCUST.FPHONER, MASCUST.FPHONEO, MASCUST.FMOBILE "
                       "FROM MASCUST WHERE ") +
        m_connection.dialect().textBetween(QStringLiteral("MASCUST.FCUSTCODE")) +
        QStringLiteral(
            " AND EXISTS (SELECT 1 FROM CIRCULATE "
            "WHERE CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE AND CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ? "
            "AND (CIRCULATE.FEMPCODE IS NULL OR CIRCULATE.FEMPCODE <> ?)");
    // This still belongs to the subquery; the parenthesis is closed only with the ORDER BY text.
    if (!allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    sql += QStringLiteral(") ORDER BY ") +
           m_connection.dialect().textOrderKey(QStringLiteral("MASCUST.FCUSTCODE"));
    return sql;
}

QVariantList HomeDeliveryMembersReport::params() const
{
    // The member range comes first here, as in the statement, then the dates, the "D" to exclude
    // and the category: five values for all categories, six for one.
    QVariantList params{m_criteria.fromMember, m_criteria.toMember};
    params << m_criteria.dates.bounds() << QStringLiteral("D");
    if (!allCategories())
        params << m_criteria.category;
    return params;
}

bool HomeDeliveryMembersReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    // Leaving before the TextReport is created keeps an empty result from touching the file.
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {QStringLiteral("Home Delivery Customers List [") + m_criteria.categoryName +
                         QStringLiteral("]"),
                     QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                         m_criteria.dates.toText};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    const ReportText::Column address{AddressWidth};
    const ReportText::Column phone{PhoneWidth};
    const QString indent = blanks(AddressColumn);
    qint64 serial = 1;
    do {
        // A missing address line counts as an empty one, so the member's other lines still print.
        const QStringList parts{rows.text(Addr1), rows.text(Addr2), rows.text(Addr3), rows.text(Addr4)};
        // The four address fields are run together and broken anew at 50 characters, so a printed
        // line need not match a stored field. Entries 0 to 3 are read below however short the
        // address is.
        const SplitLines split = splitLines(parts.join(u' '), AddressWidth);
        const QString serialText = QString::number(serial);
        QStringList lines{serialText + blanks(5 - length(serialText)) + blanks(2) +
                          fit(rows.text(CustCode), {7}) + blanks(2) + fit(rows.text(CustName), {25}) +
                          blanks(2) + fit(split.lines[0], address) + blanks(2) +
                          fit(rows.text(PhoneR), phone)};
        // Either half is enough to print the line, the other then being blank. When both are blank
        // the line is left out and the next one moves up: with a short address and no office
        // number, the mobile number stands right under the residence number.
        if (!blank(split.lines[1]) || !blank(rows.text(PhoneO)))
            lines << indent + fit(split.lines[1], address) + blanks(2) + fit(rows.text(PhoneO), phone);
        if (!blank(split.lines[2]) || !blank(rows.text(Mobile)))
            lines << indent + fit(split.lines[2], address) + blanks(2) + fit(rows.text(Mobile), phone);
        // No number is left for this line, so blanks fill the gap and the telephone column.
        if (!blank(split.lines[3]))
            lines << indent + fit(split.lines[3], address) + blanks(2 + PhoneWidth);
        // The separating line goes in as part of the block, which is therefore two to five lines
        // long.
        lines << QString();
        report.addDetail(lines);
        ++serial;
    } while (rows.next());

    report.finish();
    return true;
}
