/*
 * Reads a member's unreturned loans with one query and copies each row into a DiscOut, keeping the
 * query's order.
 */
#include "DiscsOut.h"

#include "Connection.h"
#include "Recordset.h"
#include "fields/BlankText.h"

QList<DiscOut> DiscsOut(Connection& connection, const QString& custCode)
{
    // The LEFT JOIN keeps a loan whose disc has no MASMEDIA row; an inner join would drop it from
    // the member's list.
    Recordset rs = connection.query(
        QStringLiteral("SELECT C.FDOCNO, C.FMEDIATYPE, C.FMEDIACODE, C.FDOI, C.FRENT, C.FEMPCODE, "
                       "M.FMEDIANAME, M.FACTOR, M.FLOCATION "
                       "FROM CIRCULATE C LEFT JOIN MASMEDIA M "
                       "ON M.FMEDIATYPE = C.FMEDIATYPE AND M.FMEDIACODE = C.FMEDIACODE "
                       "WHERE C.FCUSTCODE = ? AND C.FDOR IS NULL "
                       "ORDER BY C.FDOCNO, C.FMEDIATYPE, C.FMEDIACODE"),
        {trimBlanks(custCode)});
    QList<DiscOut> discs;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The struct is filled by position, so these values must stay in the order of DiscOut's
        // fields.
        discs.append(DiscOut{rs.text(QStringLiteral("FDOCNO")), rs.text(QStringLiteral("FMEDIATYPE")),
                             rs.text(QStringLiteral("FMEDIACODE")), rs.text(QStringLiteral("FMEDIANAME")),
                             rs.text(QStringLiteral("FACTOR")), rs.text(QStringLiteral("FLOCATION")),
                             rs.dateTime(QStringLiteral("FDOI")).date(), rs.money(QStringLiteral("FRENT")),
                             rs.text(QStringLiteral("FEMPCODE"))});
    }
    return discs;
}
