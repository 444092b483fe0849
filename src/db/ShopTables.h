#pragma once

#include "ColumnDef.h"

#include <QList>
#include <QString>

class Connection;
class Dialect;
struct sqlite3;

// A table of a shop's database as the database's own catalogue declares it: its name in capitals and its
// columns in column order, each with its declared type (a column of a type the schema does not know has
// an empty name, see ColumnDef::parse).
struct ShopTable {
    QString name;
    QList<ColumnDef> columns;

    // The table's name and its columns' names quoted by the dialect (Dialect::quotedName), as a
    // statement on tables read from a catalogue names them: "table" and "column, column, ...".
    QString quotedTable(const Dialect& dialect) const;
    QString quotedColumns(const Dialect& dialect) const;
    // The column of that name (compared in capitals); an empty definition when there is none.
    ColumnDef column(const QString& name) const;
};

// Every table of a database (Dialect::userTables, Dialect::declaredColumnsOfTable), in name order.
// Throws DbError.
namespace ShopTables
{

QList<ShopTable> read(Connection& connection);
// The same through the embedded database's own handle, of a session of the driver alone.
QList<ShopTable> read(sqlite3* handle);

// The table of that name among them (compared in capitals); nothing when there is none.
const ShopTable* find(const QList<ShopTable>& tables, const QString& name);

} // namespace ShopTables
