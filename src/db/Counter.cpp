// Counters stored as the last number used, drawn inside the saving transaction under a write lock.
#include "Connection.h"

namespace
{

QString whereClause(const CounterRef& counter)
{
    // Without a condition, the UPDATE in writeCounter reaches every row of the table.
    return counter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + counter.where;
}

} // namespace

qint64 lockCounter(Transaction& transaction, const CounterRef& counter)
{
    Connection& c = transaction.connection();
    const Recordset rs =
        c.query(QStringLiteral("SELECT %1 FROM %2%3%4")
                    .arg(counter.column, counter.table, whereClause(counter), c.dialect().forUpdate()),
                counter.whereParams);
    // Must fail here: an UPDATE that matches no row raises no error, so the drawn number would go
    // unstored.
    if (rs.isEmpty())
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("The counter %1.%2 has no row.").arg(counter.table, counter.column));
    return rs.integer(rs.fieldNames().constFirst());
}

// A stored 41 is written back as 42 and returned; another draw in the same transaction then gets
// 43.
qint64 drawCounter(Transaction& transaction, const CounterRef& counter)
{
    const qint64 next = lockCounter(transaction, counter) + 1;
    writeCounter(transaction, counter, next);
    return next;
}

void writeCounter(Transaction& transaction, const CounterRef& counter, qint64 value)
{
    // The value goes first because its placeholder in SET comes before those of the WHERE
    // condition.
    QVariantList params{QString::number(value)};
    params += counter.whereParams;
    transaction.connection().execute(
        QStringLiteral("UPDATE %1 SET %2 = ?%3").arg(counter.table, counter.column, whereClause(counter)),
        params);
}
