/*
 * Reads ledger lines matched to an employee's issue rows and prints them as one text report, with
 * a heading wherever the receipt number changes. The statement and its values are built
 * separately, and both ask allCategories() whether the category takes part, so they must change
 * together. Writing is a single pass over the sorted rows: each is formatted, added to the totals
 * and dropped, so the grouping relies wholly on the statement's order.
 */
#include "HomeDeliveryReport.h"

#include "Connection.h"
#include "printing/TextReport.h"

namespace
{

// These are positions in the SELECT list of statement(), so the two must keep the same order.
enum Column {
    CustCode,
    CustName,
    MediaCode,
    MediaName,
    MediaType,
    LangDesc,
    RecNo,
    RecDate,
    DocNo,
    Paid,
    Discount,
    Payable
};

const QString Title = QStringLiteral("Datewise Amount Collection List");
const QString Heading1 =
    QStringLiteral("Doc.     Media                         Language       Rec.             "
                   "Amount        Paid       Disc.        Bal.");
const QString Heading2 =
    QStringLiteral("No.      Name                                         Date          ");

} // namespace

// The connection is kept by reference and must outlive the report.
HomeDeliveryReport::HomeDeliveryReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

// Only the word itself, in upper or lower case, lifts the filter; an empty category still counts
// as a value to match.
bool HomeDeliveryReport::allCategories() const
{
    return m_criteria.category.toUpper() == QLatin1String("ALL");
}

QString HomeDeliveryReport::statement() const
{
    const Dialect& d = m_connection.dialect();
    // Every join is an inner one: a line without its issue row, disc, member or language drops
    // out, and one matching several issue rows appears once for each. The date range excludes its
    // upper bound.
    QString sql = QStringLiteral(
        "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, MASMEDIA.FMEDIANAME, "
        "MASMEDIA.FMEDIATYPE, MASLANG.FLANGDESC, RECDETL.FRECNO, RECDETL.FRECDATE, RECDETL.FDOCNO, "
        "RECDETL.FPAID, RECDETL.FDISCOUNT, RECDETL.FPAYABLE "
        "FROM RECDETL JOIN CIRCULATE ON CIRCULATE.FDOCNO = RECDETL.FDOCNO "
        "AND CIRCULATE.FMEDIATYPE = RECDETL.FMEDIATYPE AND CIRCULATE.FMEDIACODE = RECDETL.FMEDIACODE "
        "AND CIRCULATE.FCUSTCODE = RECDETL.FCUSTCODE "
        "JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
        "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
        "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
        "WHERE RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ?");
    if (!allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // The document number only breaks ties, so both backends print one file.
    sql += QStringLiteral(" AND CIRCULATE.FEMPCODE = ? ORDER BY RECDETL.FRECDATE, %1, %2, %3, %4")
               .arg(d.textOrderKey(QStringLiteral("RECDETL.FRECNO")),
                    d.textOrderKey(QStringLiteral("CIRCULATE.FCUSTCODE")),
                    d.textOrderKey(QStringLiteral("CIRCULATE.FMEDIACODE")),
                    d.textOrderKey(QStringLiteral("RECDETL.FDOCNO")));
    return sql;
}

QVariantList HomeDeliveryReport::params() const
{
    QVariantList params = m_criteria.dates.bounds();
    // Values bind by position: the two date bounds, the category if it is filtered, then the
    // employee code, just as the placeholders appear in statement().
    if (!allCategories())
        params << m_criteria.category;
    params << m_criteria.employeeCode;
    return params;
}

bool HomeDeliveryReport::write(const QString& path) const
{
    using namespace ReportText;
    RowStream rows = m_connection.stream(statement(), params());
    // This step already stands on the first row, which is why the loop below tests for the next
    // row only at its end.
    if (!rows.next())
        return false;

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title,
                     QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                         m_criteria.dates.toText,
                     QStringLiteral("Delivered By: ") + m_criteria.employeeName};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);

    qint64 receiptSerial = 1;
    qint64 items = 0;
    QString previousReceipt;
    bool first = true;
    Money totalCharge;
    Money totalPaid;
    Money totalDiscount;
    do {
        const Money charge = rows.money(Payable);
        const Money paid = rows.money(Paid);
        const Money discount = rows.money(Discount);
        // The category is the one part not fitted to a width. With one character in it the amounts
        // start after 67 characters, the same as the 17 + 20 + 30 before them in the totals line;
        // a longer one pushes them right.
        const QString item = fit(rows.text(DocNo), {6}) + blanks(2) + fit(rows.text(MediaCode), {7}) +
                             blanks(2) + fit(rows.text(MediaName), {20}) + blanks(2) +
                             fit(rows.text(LangDesc), {10}) + blanks(2) + fit(rows.text(RecDate), {10}) +
                             QStringLiteral(" (") + rows.text(MediaType) + QStringLiteral(")") + blanks(2) +
                             amountIn(charge, 10) + blanks(2) + amountIn(paid, 10) + blanks(2) +
                             amountIn(discount, 10) + blanks(2) + amountIn(charge - paid - discount, 10);
        const QString receipt = rows.text(RecNo);
        // Only neighbouring rows are compared, and only by number. The flag gives the first row
        // its heading even if its receipt number is empty, since previousReceipt starts out empty
        // too.
        if (first || receipt != previousReceipt) {
            first = false;
            previousReceipt = receipt;
            const QString rest = QStringLiteral(" Rec. No.: ") + receipt + QStringLiteral(" Customer: ") +
                                 rows.text(CustCode) + QStringLiteral(" - ") + rows.text(CustName);
            const QString serial = QString::number(receiptSerial);
            // The "~" line counts the serial number in two places, so it is two shorter than the line.
            const QString tildes(length(right(blanks(2) + serial, 2) + rest), u'~');
            report.addDetail({QString(), fit(serial, {4, Align::Right}) + rest, tildes, item}, 4);
            ++receiptSerial;
        } else {
            report.addDetail({item}, 1);
        }
        totalCharge += charge;
        totalPaid += paid;
        totalDiscount += discount;
        ++items;
    } while (rows.next());

    // The bracketed number counts item lines, not receipts. The last amount is worked out from the
    // three totals: 500 charged, 300 paid and 50 discount leave 150.
    report.finish({blanks(17) + fit(QStringLiteral("Total (%1)").arg(items), {20}) + blanks(30) +
                   amountIn(totalCharge, 10) + blanks(2) + amountIn(totalPaid, 10) + blanks(2) +
                   amountIn(totalDiscount, 10) + blanks(2) +
                   amountIn(totalCharge - totalPaid - totalDiscount, 10)});
    return true;
}
