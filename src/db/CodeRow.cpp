/*
 * Puts both questions on one Exchange and sends them together; the answers are read only after
 * send(), so the result is built last.
 */
#include "CodeRow.h"

namespace CodeRows
{

CodeRow read(Connection& connection, const QString& table, const QString& rowStatement,
             const QVariantList& params)
{
    Exchange exchange(connection);
    const Exchange::Rows row = exchange.query(rowStatement, params);
    const Exchange::Rows any = queueHeld(exchange, table);
    exchange.send();
    return {*row, !held(any)};
}

Exchange::Rows queueHeld(Exchange& exchange, const QString& table)
{
    // The CASE gives one row, 1 or 0, even when the table is empty.
    return exchange.query(
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1) THEN 1 ELSE 0 END AS FHELD").arg(table));
}

bool held(const Exchange::Rows& answer)
{
    return answer.scalar().toLongLong() != 0;
}

} // namespace CodeRows
