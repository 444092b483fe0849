/*
 * Reads what one member still holds with a single joined query and turns the rows into a
 * PendingList. Each row carries the member's columns beside those of one disc, so the member is
 * taken once and a disc from each row. Days and accrued rent are worked out by the database
 * against its own clock, not the PC's.
 */
#include "PendingList.h"

#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"

namespace
{

// FDAYS stays the raw day count while FPEND charges at least one day: a rent of 20 gives 20 on the
// day of issue and 60 after three days. COALESCE turns the null product of a null rent into 0.
QString pendingStatement(const Dialect& dialect)
{
    const QString days = dialect.daysBetween(QStringLiteral("C.FDOI"), dialect.serverNow());
    return QStringLiteral(
               "SELECT U.FCUSTCODE, U.FCUSTNAME, U.FADDR1, U.FADDR2, U.FADDR3, U.FADDR4, U.FADDR5, "
               "U.FPHONER, U.FPHONEO, U.FMOBILE, U.FREFNAME, U.FREFADDR1, U.FREFADDR2, U.FREFADDR3, "
               "U.FREFADDR4, U.FREFPHONER, U.FREFPHONEO, U.FREFMOBILE, "
               "M.FMEDIACODE, M.FMEDIANAME, M.FACTOR, M.FMEDIATYPE, L.FLANGDESC, C.FDOI, C.FRENT, "
               "%1 AS FDAYS, COALESCE(C.FRENT * CASE WHEN %1 = 0 THEN 1 ELSE %1 END, 0) AS FPEND "
               "FROM CIRCULATE C "
               "INNER JOIN MASMEDIA M ON C.FMEDIACODE = M.FMEDIACODE "
               "INNER JOIN MASCUST U ON C.FCUSTCODE = U.FCUSTCODE "
               "INNER JOIN MASLANG L ON M.FLANGCODE = L.FLANGCODE "
               "WHERE C.FCUSTCODE = ? AND C.FDOR IS NULL "
               "ORDER BY C.FDOI, M.FMEDIACODE")
        .arg(days);
}

PendingMember memberOf(const Recordset& rs)
{
    PendingMember m;
    m.code = rs.text(QStringLiteral("FCUSTCODE"));
    m.name = rs.text(QStringLiteral("FCUSTNAME"));
    // The columns count from 1 and the array from 0, so address[0] holds FADDR1.
    for (int i = 0; i < 5; ++i)
        m.address[i] = rs.text(QStringLiteral("FADDR%1").arg(i + 1));
    m.phoneR = rs.text(QStringLiteral("FPHONER"));
    m.phoneO = rs.text(QStringLiteral("FPHONEO"));
    m.mobile = rs.text(QStringLiteral("FMOBILE"));
    m.refName = rs.text(QStringLiteral("FREFNAME"));
    for (int i = 0; i < 4; ++i)
        m.refAddress[i] = rs.text(QStringLiteral("FREFADDR%1").arg(i + 1));
    m.refPhoneR = rs.text(QStringLiteral("FREFPHONER"));
    m.refPhoneO = rs.text(QStringLiteral("FREFPHONEO"));
    m.refMobile = rs.text(QStringLiteral("FREFMOBILE"));
    return m;
}

} // namespace

PendingList readPendingList(Connection& connection, const QString& customerCode)
{
    Recordset rs = connection.query(pendingStatement(connection.dialect()), {customerCode});
    PendingList list;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // True at the first row only; a result without rows leaves the member blank as well.
        if (list.discs.isEmpty())
            list.member = memberOf(rs);
        PendingDisc disc;
        disc.mediaCode = rs.text(QStringLiteral("FMEDIACODE"));
        disc.mediaName = rs.text(QStringLiteral("FMEDIANAME"));
        disc.language = rs.text(QStringLiteral("FLANGDESC"));
        disc.actors = rs.text(QStringLiteral("FACTOR"));
        disc.category = rs.text(QStringLiteral("FMEDIATYPE"));
        disc.issued = rs.dateTime(QStringLiteral("FDOI"));
        // A null rent keeps rentPerDay empty, which tells it from a rent of 0; FPEND is 0 in both
        // cases.
        if (!rs.isNull(QStringLiteral("FRENT")))
            disc.rentPerDay = rs.money(QStringLiteral("FRENT")).plainText();
        disc.days = int(rs.integer(QStringLiteral("FDAYS")));
        disc.accrued = rs.money(QStringLiteral("FPEND"));
        list.discs << disc;
    }
    return list;
}
