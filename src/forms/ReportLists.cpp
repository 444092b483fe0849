/*
 * Builds the item texts of the report windows' drop-down lists from the category and employee
 * tables. A ReadTogether object fetches the wanted row sets in one exchange and parks them in a
 * single static store; the list functions take their rows from that store, or run the same
 * statement themselves when it holds nothing for them. So the object must be alive while the lists
 * are filled, and a second one created meanwhile empties the store of the first.
 */
#include "ReportLists.h"

#include "Connection.h"
#include "Exchange.h"
#include "fields/CodedComboItem.h"

namespace ReportLists
{

namespace
{

QString categoriesStatement(const Dialect& d)
{
    return QStringLiteral("SELECT FCATDESC, FCATCODE FROM MASCAT ORDER BY ") +
           d.textOrderKey(QStringLiteral("FCATCODE"));
}

QString employeesStatement(const Dialect& d)
{
    return QStringLiteral("SELECT FEMPNAME, FEMPCODE FROM MASEMP ORDER BY ") +
           d.textKeyNullsFirst(QStringLiteral("FEMPNAME")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("FEMPCODE"));
}

// The rows read together for the scope of a ReadTogether.
struct ReadRows {
    std::optional<Recordset> categories;
    std::optional<Recordset> employees;
};

ReadRows& readRows()
{
    static ReadRows rows;
    return rows;
}

// Taking the parked rows empties their slot, so a second fill of the same list within one scope
// queries the database again.
Recordset rowsOf(Connection& connection, std::optional<Recordset>& read, const QString& sql)
{
    if (!read)
        return connection.query(sql);
    Recordset rows = *read;
    read.reset(); // each list is filled once from what was read together
    // The callers loop from the current row to the end, so the rows must stand at the first one.
    rows.moveFirst();
    return rows;
}

} // namespace

ReadTogether::ReadTogether(Connection& connection, const QList<List>& lists)
{
    readRows() = {};
    if (lists.isEmpty())
        return;
    try {
        Exchange exchange(connection);
        std::optional<Exchange::Rows> categories;
        std::optional<Exchange::Rows> employees;
        if (lists.contains(List::Categories))
            categories = exchange.query(categoriesStatement(connection.dialect()));
        if (lists.contains(List::Employees))
            employees = exchange.query(employeesStatement(connection.dialect()));
        exchange.send();
        if (categories)
            readRows().categories = **categories;
        if (employees)
            readRows().employees = **employees;
    } catch (const DbError&) {
        // A partly filled store is dropped as well, so both list functions fall back to their own
        // query.
        readRows() = {};
    }
}

ReadTogether::~ReadTogether()
{
    readRows() = {};
}

QStringList categories(Connection& connection, WithoutCategories without)
{
    QStringList items;
    Recordset rows = rowsOf(connection, readRows().categories, categoriesStatement(connection.dialect()));
    // Three categories give four items; no category gives an empty list, or one item with
    // AllAlone.
    if (!rows.isEmpty() || without == WithoutCategories::AllAlone)
        items << CodedComboItem::make(CodedComboItem::AllCode, CodedComboItem::AllCode);
    for (; !rows.eof(); rows.moveNext())
        items << CodedComboItem::make(rows.text(QStringLiteral("FCATDESC")),
                                      rows.text(QStringLiteral("FCATCODE")));
    return items;
}

QStringList employees(Connection& connection)
{
    QStringList items;
    Recordset rows = rowsOf(connection, readRows().employees, employeesStatement(connection.dialect()));
    for (; !rows.eof(); rows.moveNext())
        items << CodedComboItem::make(rows.text(QStringLiteral("FEMPNAME")),
                                      rows.text(QStringLiteral("FEMPCODE")));
    return items;
}

} // namespace ReportLists
