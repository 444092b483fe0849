/*
 * Works out what is left of a member's advances by queueing one grouped sum on an exchange and
 * subtracting the charges from the advances once it is sent.
 */
#include "AdvanceBalance.h"

#include "BlankText.h"
#include "Connection.h"

Exchange::Rows queueAdvanceBalance(Exchange& exchange, const QString& customerCode)
{
    const QString code = trimBlanks(customerCode);
    // Without an advance the MIN is null, the date comparison matches no row and no group comes
    // back, which advanceBalanceOf turns into no value, as distinct from a balance of 0.
    return exchange.query(
        QStringLiteral("SELECT SUM(CASE WHEN FENTMODE = 'A' THEN FAMOUNT ELSE 0 END) AS FADV, "
                       "SUM(CASE WHEN FENTMODE = 'D' THEN FAMOUNT ELSE 0 END) AS FREC "
                       "FROM RECDETL WHERE FCUSTCODE = ? AND FRECDATE >= "
                       "(SELECT MIN(FRECDATE) FROM RECDETL WHERE FCUSTCODE = ? AND FENTMODE = 'A') "
                       "GROUP BY FCUSTCODE"),
        {code, code});
}

std::optional<Money> advanceBalanceOf(const Recordset& sums)
{
    if (sums.isEmpty())
        return std::nullopt;
    return sums.money(QStringLiteral("FADV")) - sums.money(QStringLiteral("FREC"));
}

std::optional<Money> AdvanceBalance(Connection& connection, const QString& customerCode)
{
    Exchange exchange(connection);
    const Exchange::Rows sums = queueAdvanceBalance(exchange, customerCode);
    exchange.send();
    return advanceBalanceOf(*sums);
}
