/*
 * Reads a saved receipt with one joined statement and folds its rows into a header, lines and
 * running totals. Both load and callUp run that statement and leave the folding to receiptOf;
 * callUp also asks the ledger alone whether the number exists. A loaded line can then be turned
 * into the form the save works on with asReturnLine.
 */
#include "ReturnReceiptLoad.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"

namespace
{

// The joins are inner, so a ledger row lacking its loan, member or disc yields no line. MASMEDIA
// is joined by media code alone, which does not prove the category matches; the EXISTS test checks
// category and code together and reports the answer as FREGISTERED. COALESCE turns null amounts
// into 0 and a null rating into 1.
const QString ReceiptRows = QStringLiteral(
    "SELECT C.FDOCNO, C.FCUSTCODE, C.FMEDIACODE, C.FDOI, C.FDOR, C.FDAYS, "
    "COALESCE(R.FAMOUNT, 0) AS FAMOUNT, COALESCE(R.FPAID, 0) AS FPAID, "
    "COALESCE(R.FDISCOUNT, 0) AS FDISCOUNT, C.FEMPCODE, C.FMEDIATYPE, C.FRENT, R.FRECNO, R.FRECDATE, "
    "R.FENTMODE, U.FCUSTNAME, M.FMEDIANAME, M.FACTOR, M.FLOCATION, COALESCE(C.FRATING, 1) AS FRATING, "
    "CASE WHEN EXISTS (SELECT 1 FROM MASMEDIA K WHERE K.FMEDIATYPE = C.FMEDIATYPE "
    "AND K.FMEDIACODE = C.FMEDIACODE) THEN 1 ELSE 0 END AS FREGISTERED "
    "FROM CIRCULATE C, MASCUST U, MASMEDIA M, RECDETL R "
    "WHERE C.FMEDIACODE = M.FMEDIACODE AND C.FCUSTCODE = U.FCUSTCODE AND C.FDOCNO = R.FDOCNO "
    "AND C.FCUSTCODE = R.FCUSTCODE AND C.FMEDIATYPE = R.FMEDIATYPE AND C.FMEDIACODE = R.FMEDIACODE "
    "AND R.FRECNO = ? ORDER BY R.FRECNO, C.FDOCNO, C.FDOI, C.FMEDIATYPE, C.FMEDIACODE");

} // namespace

ReturnLine LoadedReturnLine::asReturnLine() const
{
    ReturnLine line;
    line.docNo = docNo;
    line.mediaType = mediaType;
    line.mediaCode = mediaCode;
    // A loan without stored days goes back as 1 day.
    line.days = days.value_or(1);
    line.charge = amount;
    line.returning = true;
    line.paid = paid;
    line.discount = discount;
    line.ratingTenths = ratingTenths;
    // Keeps the loaded amounts apart from paid and discount, which may be overwritten before
    // saving.
    line.loaded = {paid, discount, true};
    return line;
}

bool LoadedReturnReceipt::isReturnReceipt() const
{
    // Blanks and case are ignored, so "d " counts as "D". A receipt without lines gives false.
    return std::any_of(lines.cbegin(), lines.cend(), [](const LoadedReturnLine& line) {
        return trimBlanks(line.entryMode).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    });
}

namespace ReturnReceiptLoad
{

LoadedReturnReceipt load(Connection& connection, const QString& receiptNo)
{
    return receiptOf(connection.query(ReceiptRows, {receiptNo}));
}

CalledUp callUp(Connection& connection, const QString& receiptNo)
{
    Exchange exchange(connection);
    // Asks the ledger without joins, so a number whose rows match no loan still counts as existing
    // while the receipt comes back empty. One row is enough to answer.
    const Exchange::Rows anyRow = exchange.query(
        QStringLiteral("SELECT FRECNO FROM RECDETL WHERE FRECNO = ?") + connection.dialect().limit(1),
        {receiptNo});
    const Exchange::Rows rows = exchange.query(ReceiptRows, {receiptNo});
    exchange.send();
    return {!anyRow->isEmpty(), receiptOf(*rows)};
}

LoadedReturnReceipt receiptOf(const Recordset& rows)
{
    // Works on a copy because stepping through the rows moves the recordset's position, and the
    // parameter is const.
    Recordset rs = rows;
    LoadedReturnReceipt receipt;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The list is empty only at the first row, as each pass appends a line; later rows leave
        // the header alone.
        if (receipt.lines.isEmpty()) {
            receipt.receiptNo = rs.text(QStringLiteral("FRECNO"));
            receipt.receiptDate = rs.date(QStringLiteral("FRECDATE"));
            receipt.custCode = rs.text(QStringLiteral("FCUSTCODE"));
            receipt.custName = rs.text(QStringLiteral("FCUSTNAME"));
        }
        LoadedReturnLine line;
        line.docNo = rs.text(QStringLiteral("FDOCNO"));
        line.mediaType = rs.text(QStringLiteral("FMEDIATYPE"));
        line.mediaCode = rs.text(QStringLiteral("FMEDIACODE"));
        line.title = rs.text(QStringLiteral("FMEDIANAME"));
        line.actors = trimBlanks(rs.text(QStringLiteral("FACTOR")));
        line.location = rs.text(QStringLiteral("FLOCATION"));
        line.issued = rs.date(QStringLiteral("FDOI"));
        // A null leaves days unset, which keeps it distinct from a stored 0.
        if (!rs.isNull(QStringLiteral("FDAYS")))
            line.days = int(rs.integer(QStringLiteral("FDAYS")));
        line.amount = rs.money(QStringLiteral("FAMOUNT"));
        line.paid = rs.money(QStringLiteral("FPAID"));
        line.discount = rs.money(QStringLiteral("FDISCOUNT"));
        // Money counts hundredths, so a rating of 3.5 is read as 350 and divided by 10 to give 35
        // tenths.
        line.ratingTenths = int(rs.money(QStringLiteral("FRATING")).paise() / 10);
        line.entryMode = rs.text(QStringLiteral("FENTMODE"));
        line.homeDelivery = rs.text(QStringLiteral("FEMPCODE")) != QLatin1String("D");
        line.registered = rs.integer(QStringLiteral("FREGISTERED")) != 0;

        receipt.totalAmount += line.amount;
        receipt.totalPaid += line.paid;
        receipt.totalDiscount += line.discount;
        // Sums the line balances, so an overpaid line lowers the total: 30 and -10 give 20.
        receipt.totalBalance += line.balance();
        // One home delivery line marks the whole receipt, and later lines do not clear it.
        if (line.homeDelivery)
            receipt.homeDeliveryMark = QStringLiteral("HD");
        receipt.lines << line;
    }
    return receipt;
}

} // namespace ReturnReceiptLoad
