/*
 * Reads the discs a member still holds and works out what they cost by a receipt date. One
 * statement serves both ways of asking: run at once, or queued on a caller's exchange, whose rows
 * go to discsOutOf after the exchange has been sent. The resulting list then feeds the charging
 * and the home delivery mark, neither of which touches the database.
 */
#include "DiscsOut.h"

#include "BlankText.h"
#include "Connection.h"
#include "Recordset.h"
#include "ReturnCharge.h"

namespace
{

// The left join keeps a loan whose disc has left MASMEDIA; FREGISTERED is then null, which is how
// discsOutOf tells such a disc from a registered one.
const QString OpenLoans =
    QStringLiteral("SELECT C.FDOCNO, C.FMEDIATYPE, C.FMEDIACODE, C.FDOI, C.FRENT, C.FEMPCODE, "
                   "M.FMEDIANAME, M.FACTOR, M.FLOCATION, M.FMEDIACODE AS FREGISTERED "
                   "FROM CIRCULATE C LEFT JOIN MASMEDIA M "
                   "ON M.FMEDIATYPE = C.FMEDIATYPE AND M.FMEDIACODE = C.FMEDIACODE "
                   "WHERE C.FCUSTCODE = ? AND C.FDOR IS NULL "
                   "ORDER BY C.FDOCNO, C.FMEDIATYPE, C.FMEDIACODE");

} // namespace

QList<DiscOut> DiscsOut(Connection& connection, const QString& custCode)
{
    return discsOutOf(connection.query(OpenLoans, {trimBlanks(custCode)}));
}

Exchange::Rows queueDiscsOut(Exchange& exchange, const QString& custCode)
{
    return exchange.query(OpenLoans, {trimBlanks(custCode)});
}

QList<DiscOut> discsOutOf(const Recordset& loans)
{
    // Walking the rows moves the cursor, so the loop works on its own copy of the const argument.
    Recordset rs = loans;
    QList<DiscOut> discs;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        discs.append(DiscOut{rs.text(QStringLiteral("FDOCNO")), rs.text(QStringLiteral("FMEDIATYPE")),
                             rs.text(QStringLiteral("FMEDIACODE")), rs.text(QStringLiteral("FMEDIANAME")),
                             rs.text(QStringLiteral("FACTOR")), rs.text(QStringLiteral("FLOCATION")),
                             rs.dateTime(QStringLiteral("FDOI")).date(), rs.money(QStringLiteral("FRENT")),
                             rs.text(QStringLiteral("FEMPCODE")), !rs.isNull(QStringLiteral("FREGISTERED"))});
    }
    return discs;
}

QList<ChargedDisc> chargeDiscs(const QList<DiscOut>& discs, QDate receiptDate)
{
    QList<ChargedDisc> charged;
    charged.reserve(discs.size());
    for (const DiscOut& disc : discs) {
        // The days are worked out once, so the figure listed and the one charged cannot differ.
        const int days = RentalDays(disc.issued, receiptDate);
        charged.append(ChargedDisc{disc, days, ReturnCharge(disc.rentPerDay, days)});
    }
    return charged;
}

QString homeDeliveryMark(const QList<DiscOut>& discs)
{
    // An empty list gives no mark, and one home delivery among several discs is enough for it.
    const bool any =
        std::any_of(discs.cbegin(), discs.cend(), [](const DiscOut& d) { return d.isHomeDelivery(); });
    return any ? QStringLiteral("HD") : QString();
}
