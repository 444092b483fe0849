/*
 * Lists a database's tables and their columns from its own catalogue. One routine holds the steps,
 * and the two public readers differ only in how they run a statement: through a Connection, or
 * through a bare sqlite3 handle. The finished list is plain data, which the lookups search without
 * regard to case.
 */
#include "ShopTables.h"

#include "Connection.h"
#include "SqliteDialect.h"
#include "SqliteStatement.h"

#include <functional>

namespace
{

// The rows of a catalogue statement with at most one value, each row's columns as text.
using CatalogueRows = std::function<QList<QStringList>(const QString& sql, const QVariantList& values)>;

// Runs one statement for the table names, then one for each table with its name as the only bound
// value.
QList<ShopTable> readWith(const Dialect& dialect, const CatalogueRows& rows)
{
    QList<ShopTable> tables;
    for (const QStringList& name : rows(dialect.userTables(), {})) {
        // The name is put in capitals first, so the column statement below is also asked for it in
        // capitals.
        ShopTable table{name.value(0).toUpper(), {}};
        // Joins name and type into one definition to parse: "code" and "varchar(10)" become "CODE
        // varchar(10)". The type keeps its case.
        for (const QStringList& column : rows(dialect.declaredColumnsOfTable(), {table.name}))
            table.columns << ColumnDef::parse(column.value(0).toUpper() + QLatin1Char(' ') + column.value(1));
        tables << table;
    }
    return tables;
}

} // namespace

QString ShopTable::quotedTable(const Dialect& dialect) const
{
    return dialect.quotedName(name);
}

QString ShopTable::quotedColumns(const Dialect& dialect) const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        names << dialect.quotedName(c.name);
    return names.join(QLatin1String(", "));
}

ColumnDef ShopTable::column(const QString& wanted) const
{
    for (const ColumnDef& c : columns) {
        // Columns of an unknown type have an empty name; skipping them keeps a search for an empty
        // name from matching one.
        if (!c.name.isEmpty() && c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    }
    return ColumnDef();
}

namespace ShopTables
{

QList<ShopTable> read(Connection& connection)
{
    // The lambda holds the connection by reference, which is sound because readWith calls it only
    // before returning.
    return readWith(connection.dialect(), [&connection](const QString& sql, const QVariantList& values) {
        QList<QStringList> rows;
        for (Recordset rs = connection.query(sql, values); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).toString();
            rows << row;
        }
        return rows;
    });
}

QList<ShopTable> read(sqlite3* handle)
{
    return readWith(SqliteDialect(), [handle](const QString& sql, const QVariantList& values) {
        QList<QStringList> rows;
        SqliteStatement statement(handle, sql, values);
        while (statement.step()) {
            QStringList row;
            for (int i = 0; i < statement.columnCount(); ++i)
                row << statement.text(i);
            rows << row;
        }
        return rows;
    });
}

// The pointer leads into the caller's list: it holds only while that list lives unchanged, so do
// not pass a temporary.
const ShopTable* find(const QList<ShopTable>& tables, const QString& name)
{
    for (const ShopTable& table : tables) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

} // namespace ShopTables
