#include "DailyCollectionReport.h"

#include "Connection.h"
#include "Exchange.h"
#include "MediaCodesUnique.h"
#include "printing/LineBuilder.h"
#include "printing/PrintReportHeader.h"
#include "printing/TextReport.h"

namespace
{

enum Column {
    CustCode,
    CustName,
    RecNo,
    RecDate,
    MediaType,
    EntMode,
    MediaName,
    Paid,
    Discount,
    Payable,
    User
};

const QString Title = QStringLiteral("Datewise Amount Collection List");
// The first serial that the five digits of its column cannot hold.
constexpr qint64 SerialPastColumn = 100000;
const QString Heading1 = QStringLiteral(" Sl.    Rec.   Rec. Date   Cust    Customer name         Media name "
                                        "                   Paid       Bal. Rec.");
const QString Heading2 = QStringLiteral(" No.    No.                Code                                     "
                                        "                                   by");

} // namespace

DailyCollectionReport::DailyCollectionReport(Connection& connection, Criteria criteria)
    : m_connection(connection), m_criteria(std::move(criteria))
{
}

bool DailyCollectionReport::allCategories() const
{
    return m_criteria.category.isEmpty() || m_criteria.category.toUpper() == QLatin1String("ALL");
}

QString DailyCollectionReport::statement() const
{
    return statement(mediaCodesUnique(m_connection));
}

QString DailyCollectionReport::statement(bool joined) const
{
    const Dialect& d = m_connection.dialect();
    // Each line names its disc by the first row of its media code. Where the shop holds each code once,
    // that is a join (`joined`), which the server makes at once for a long range rather than row by row;
    // where codes repeat, a join would repeat the line, and the name is looked up per line on the
    // media-code index.
    const QString mediaName =
        joined ? QStringLiteral("MASMEDIA.FMEDIANAME")
               : QStringLiteral("(SELECT MASMEDIA.FMEDIANAME FROM MASMEDIA "
                                "WHERE MASMEDIA.FMEDIACODE = RECDETL.FMEDIACODE%1) AS FMEDIANAME")
                     .arg(d.limit(1));
    QString sql = QStringLiteral("SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FRECNO, "
                                 "RECDETL.FRECDATE, RECDETL.FMEDIATYPE, RECDETL.FENTMODE, %1, "
                                 "RECDETL.FPAID, RECDETL.FDISCOUNT, RECDETL.FPAYABLE, RECDETL.FUSERNAME, "
                                 "RECDETL.FMEDIACODE "
                                 "FROM RECDETL JOIN MASCUST ON MASCUST.FCUSTCODE = RECDETL.FCUSTCODE%2 "
                                 "WHERE RECDETL.FRECDATE >= ? AND RECDETL.FRECDATE < ?")
                      .arg(mediaName, joined ? QStringLiteral(" LEFT JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = "
                                                              "RECDETL.FMEDIACODE")
                                             : QString());
    if (!allCategories())
        sql += QStringLiteral(" AND RECDETL.FMEDIATYPE = ?");
    // The document number only breaks ties, so both backends print one file.
    sql += QStringLiteral(" ORDER BY RECDETL.FRECDATE, %1, %2, %3")
               .arg(d.textOrderKey(QStringLiteral("RECDETL.FRECNO")),
                    d.textKeyNullsFirst(QStringLiteral("RECDETL.FMEDIACODE")),
                    d.textKeyNullsFirst(QStringLiteral("RECDETL.FDOCNO")));
    return sql;
}

QVariantList DailyCollectionReport::params() const
{
    QVariantList params = m_criteria.dates.bounds();
    if (!allCategories())
        params << m_criteria.category;
    return params;
}

bool DailyCollectionReport::write(const QString& path) const
{
    using namespace ReportText;
    // Whether the shop holds each media code once (where the connection does not know it yet) and the
    // shop's name for the page header: asked together, then the rows.
    Exchange reads(m_connection);
    const MediaCodesUniqueQuestion unique(reads);
    const Exchange::Rows shop = reads.query(shopStatement());
    reads.send();
    RowStream rows = m_connection.stream(statement(unique.answer()), params());
    if (!rows.next())
        return false;
    takeShop(*shop);

    ReportLayout layout;
    layout.width = Width;
    layout.titles = {Title, QStringLiteral("from ") + m_criteria.dates.fromText + QStringLiteral(" to ") +
                                m_criteria.dates.toText};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'-';
    TextReport report(path, layout);
    report.shopTaken();

    qint64 serial = 1;
    Money totalPaid;
    Money totalBalance;
    // Each line is put together in place in the file's UTF-8: a year's report has 200,000 of them.
    LineBuilder line;
    do {
        const Money paid = rows.money(Paid);
        const Money balance = rows.money(Payable) - paid - rows.money(Discount);
        line.clear();
        // The column holds five digits; a longer serial keeps its last five.
        if (serial < SerialPastColumn)
            line.number(serial, 5);
        else
            line.append(QByteArrayView(QByteArray::number(serial)).last(5));
        line.blanks(2).text(rows.utf8(RecNo), 6).blanks(2).text(rows.utf8(RecDate), 10).blanks(2);
        line.text(rows.utf8(CustCode), 6).blanks(2).text(rows.utf8(CustName), 20).blanks(2);
        line.text(rows.utf8(EntMode) == "A" ? QByteArrayView("Advance") : rows.utf8(MediaName), 20);
        line.append(QByteArrayView(" (")).append(rows.utf8(MediaType)).append(')').blanks(2);
        line.amount(paid, 8).blanks(2).amount(balance, 8).blanks(2).text(rows.utf8(User), 10);
        report.addDetail(line);
        totalPaid += paid;
        totalBalance += balance;
        ++serial;
    } while (rows.next());

    report.finish({blanks(57) + fit(QStringLiteral("Total"), {18}) + blanks(6) + amountIn(totalPaid, 10) +
                   amountIn(totalBalance, 10) + blanks(12)});
    return true;
}
