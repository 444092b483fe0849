/*
 * Runs the shared SQL of the category windows: the table and key column names come from a
 * CategoryDetailTable and are put into the text with arg(), because SQL parameters can stand only
 * for values, while codes and keys are bound.
 */
#include "CategoryDetailData.h"

#include "Connection.h"

namespace CategoryDetailData
{

Recordset browse(Connection& connection, const CategoryDetailTable& table)
{
    return connection.query(
        QStringLiteral("SELECT DISTINCT FCATCODE FROM %1 WHERE FCATCODE = ? ORDER BY FCATCODE")
            .arg(table.table),
        {QStringLiteral("X@")});
}

CodeRow category(Connection& connection, const QString& code)
{
    return CodeRows::read(connection, QStringLiteral("MASCAT"),
                          QStringLiteral("SELECT * FROM MASCAT WHERE FCATCODE = ?"), {code});
}

bool keyStored(Connection& connection, const CategoryDetailTable& table, const QString& category,
               const QString& key)
{
    return !connection
                .query(QStringLiteral("SELECT FCATCODE FROM %1 WHERE %2 = ? AND FCATCODE = ?")
                           .arg(table.table, table.keyColumn),
                       {key, category})
                .isEmpty();
}

void deleteLine(Transaction& transaction, const CategoryDetailTable& table, const QString& category,
                const QString& key)
{
    // Runs on the transaction's own connection, so the delete stands or falls with the other
    // statements of that save.
    transaction.connection().execute(
        QStringLiteral("DELETE FROM %1 WHERE FCATCODE = ? AND %2 = ?").arg(table.table, table.keyColumn),
        {category, key});
}

} // namespace CategoryDetailData
