/*
 * Reads the names of the database's tables and rebuilds their indexes one by one, reporting
 * progress through callbacks. The SQL that lists the tables comes from the connection's dialect,
 * so both backends must return a column called NAME.
 */
#include "TableReindex.h"

#include "Connection.h"
#include "DatabaseBackup.h"

namespace TableReindex
{

QStringList userTables(Connection& connection)
{
    Recordset rows = connection.query(connection.dialect().userTables());
    QStringList tables;
    for (; !rows.eof(); rows.moveNext())
        tables << rows.text(QStringLiteral("NAME"));
    return tables;
}

void reindex(Connection& connection, const QStringList& tables,
             const std::function<void(const QString&)>& starting,
             const std::function<void(const QString&)>& finished)
{
    for (const QString& table : tables) {
        // Either callback may be an empty std::function; calling one unchecked would throw
        // std::bad_function_call.
        if (starting)
            starting(table);
        try {
            DatabaseBackup::reindexTable(connection, table);
        } catch (const DbError& e) {
            // A statement error concerns this table alone, so the loop goes on; a different error
            // leaves at once, before `finished` runs for the table.
            if (e.number() != DbErrorNumber::StatementError)
                throw;
        }
        if (finished)
            finished(table);
    }
}

} // namespace TableReindex
