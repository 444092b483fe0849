/*
 * Works out what is left of a member's advance: the 'A' amounts less the 'D' amounts in RECDETL,
 * counted from the date of the first 'A' row on.
 */
#include "AdvanceBalance.h"

#include "Connection.h"
#include "fields/BlankText.h"

std::optional<Money> AdvanceBalance(Connection& connection, const QString& customerCode)
{
    const QString code = trimBlanks(customerCode);
    const Recordset sums = connection.query(
        QStringLiteral("SELECT SUM(CASE WHEN FENTMODE = 'A' THEN FAMOUNT ELSE 0 END) AS FADV, "
                       "SUM(CASE WHEN FENTMODE = 'D' THEN FAMOUNT ELSE 0 END) AS FREC "
                       "FROM RECDETL WHERE FCUSTCODE = ? AND FRECDATE >= "
                       "(SELECT MIN(FRECDATE) FROM RECDETL WHERE FCUSTCODE = ? AND FENTMODE = 'A') "
                       "GROUP BY FCUSTCODE"),
        {code, code});
    // Without an 'A' row MIN is NULL and no row passes the comparison, so a member without an
    // advance differs from one whose advance is down to 0.
    if (sums.isEmpty())
        return std::nullopt;
    return sums.money(QStringLiteral("FADV")) - sums.money(QStringLiteral("FREC"));
}
