#pragma once

#include "BenchProbe.h"
#include "Connection.h"
#include "RowStream.h"

#include <QList>
#include <QVariantList>

#include <functional>

// The checksum of a search's result as the program keeps it (its rows are texts, dates and numbers, not
// the values of the statement): the program's rows and the rows of a statement, turned into the same
// values, give the same checksum when they hold the same rows in the same order.
namespace ResultRows
{

using Row = QVariantList;

// A checksum of the rows in their order, each value added as BenchProbe::checksum adds it.
inline quint64 checksum(const QList<Row>& rows)
{
    quint64 sum = 14695981039346656037ULL;
    for (const Row& row : rows) {
        for (const QVariant& value : row)
            BenchProbe::addToChecksum(sum, value);
        BenchProbe::addToChecksum(sum, QStringLiteral("\x1e"));
    }
    return sum;
}

// The program's rows, each turned into its values by `values`.
template <class Item, class Values> quint64 checksum(const QList<Item>& items, Values values)
{
    QList<Row> rows;
    rows.reserve(items.size());
    for (const Item& item : items)
        rows << values(item);
    return checksum(rows);
}

// The statement read to its end, each row turned into the values the program keeps of it by `values`.
inline quint64 checksum(Connection& connection, const QString& sql, const QVariantList& params,
                        const std::function<Row(const RowStream&)>& values)
{
    QList<Row> rows;
    RowStream stream = connection.stream(sql, params);
    while (stream.next())
        rows << values(stream);
    return checksum(rows);
}

} // namespace ResultRows
