#include "OutstandingBalance.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"
#include "Recordset.h"

QString outstandingBalanceStatement(const Dialect& dialect)
{
    const QString days = dialect.daysBetween(QStringLiteral("FDOI"), dialect.serverNow());
    // The charges are FEEBALV's rows (the "D" ledger rows), summed from the member's ledger rows: read on
    // IX_RECDETL_FCUSTCODE like the other two sums. Through the view the embedded database, which keeps no
    // statistics, reads every "D" row of the shop on the entry-mode index instead.
    return QStringLiteral("SELECT (SELECT SUM(CASE WHEN FENTMODE = 'D' THEN FAMOUNT END) FROM RECDETL "
                          "WHERE FCUSTCODE = ?) AS FCHARGES, "
                          "(SELECT SUM(FPAID) FROM RECDETL WHERE FCUSTCODE = ?) AS FPAIDSUM, "
                          "(SELECT SUM(FDISCOUNT) FROM RECDETL WHERE FCUSTCODE = ?) AS FDISCOUNTSUM, "
                          "(SELECT SUM(FRENT * CASE WHEN %1 = 0 THEN 1 ELSE %1 END) FROM CIRCULATE "
                          "WHERE FCUSTCODE = ? AND FDOR IS NULL) AS FACCRUED")
        .arg(days);
}

Exchange::Rows queueOutstandingBalance(Exchange& exchange, const QString& customerCode)
{
    const QString code = trimBlanks(customerCode);
    return exchange.query(outstandingBalanceStatement(exchange.connection().dialect()),
                          {code, code, code, code});
}

Money outstandingBalanceOf(const Recordset& sums)
{
    if (sums.isEmpty())
        return Money();
    return sums.money(QStringLiteral("FCHARGES")) - sums.money(QStringLiteral("FPAIDSUM")) -
           sums.money(QStringLiteral("FDISCOUNTSUM")) + sums.money(QStringLiteral("FACCRUED"));
}

Money OutstandingBalance(Connection& connection, const QString& customerCode)
{
    Exchange exchange(connection);
    const Exchange::Rows sums = queueOutstandingBalance(exchange, customerCode);
    exchange.send();
    return outstandingBalanceOf(*sums);
}
