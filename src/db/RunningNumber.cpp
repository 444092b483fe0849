#include "RunningNumber.h"

namespace
{

// Whether a row holds the number.
bool held(Connection& connection, const NumbersInUse& numbers, qint64 number)
{
    return !connection
                .query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(numbers.column, numbers.table) +
                           connection.dialect().limit(1),
                       {numbers.storedForm(number)})
                .isEmpty();
}

// How many distinct numbers of first..last (stored forms of one length) rows hold: the stored forms of
// that length between the two, read from the column's index in its order.
qint64 heldBetween(Connection& connection, const NumbersInUse& numbers, qint64 first, qint64 last)
{
    const QString low = numbers.storedForm(first);
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2 WHERE %1 BETWEEN ? AND ? "
                               "AND LENGTH(%1) = ?) HELD")
                    .arg(numbers.column, numbers.table),
                {low, numbers.storedForm(last), low.size()})
        .toLongLong();
}

// The last number of first..last whose stored form is as long as first's.
qint64 lastOfTheSameLength(const NumbersInUse& numbers, qint64 first, qint64 last)
{
    const qsizetype length = numbers.storedForm(first).size();
    while (numbers.storedForm(last).size() != length)
        last = first + (last - first) / 2;
    return last;
}

// A number of first..last that rows do not hold, when they hold fewer than all: the range is halved, and
// the half kept that they do not hold whole.
qint64 freeWithin(Connection& connection, const NumbersInUse& numbers, qint64 first, qint64 last)
{
    while (first < last) {
        const qint64 middle = first + (last - first) / 2;
        if (heldBetween(connection, numbers, first, middle) < middle - first + 1)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

} // namespace

qint64 firstFreeNumber(Connection& connection, const NumbersInUse& numbers, qint64 from)
{
    if (!held(connection, numbers, from))
        return from;
    qint64 first = from + 1;
    qint64 count = 2;
    for (;;) {
        const qint64 last = lastOfTheSameLength(numbers, first, first + count - 1);
        if (heldBetween(connection, numbers, first, last) >= last - first + 1) {
            first = last + 1;
            count *= 2;
            continue;
        }
        // Whatever else the column holds, the number found is looked up on its own before it is handed out.
        const qint64 found = freeWithin(connection, numbers, first, last);
        if (!held(connection, numbers, found))
            return found;
        first = found + 1;
        count = 2;
    }
}

namespace
{

// Writes the number to the counter unless a row holds it, in one statement (the usual case of a draw costs
// no separate look-up); returns whether it was written.
bool writeCounterUnlessHeld(Transaction& transaction, const CounterRef& counter, const NumbersInUse& numbers,
                            qint64 number)
{
    const QString notHeld = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 HELD WHERE HELD.%2 = ?)")
                                .arg(numbers.table, numbers.column);
    QVariantList params{QString::number(number)};
    params += counter.whereParams;
    params << numbers.storedForm(number);
    return transaction.connection().execute(
               QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3%4")
                   .arg(counter.table, counter.column,
                        counter.where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(counter.where),
                        notHeld),
               params) > 0;
}

} // namespace

qint64 drawFreeNumber(Transaction& transaction, const CounterRef& counter, const NumbersInUse& numbers)
{
    const qint64 next = lockCounter(transaction, counter) + 1;
    if (writeCounterUnlessHeld(transaction, counter, numbers, next))
        return next;
    const qint64 number = firstFreeNumber(transaction.connection(), numbers, next + 1);
    writeCounter(transaction, counter, number);
    return number;
}

QList<qint64> drawFreeNumbers(Transaction& transaction, const CounterRef& counter,
                              const NumbersInUse& numbers, qint64 count)
{
    QList<qint64> drawn;
    if (count <= 0)
        return drawn;
    drawn.reserve(count);
    Connection& connection = transaction.connection();
    qint64 next = lockCounter(transaction, counter) + 1;
    while (drawn.size() < count) {
        const qint64 first = firstFreeNumber(connection, numbers, next);
        const qint64 last = lastOfTheSameLength(numbers, first, first + (count - drawn.size()) - 1);
        // The free number and the run after it, when no row holds any of it; else the free number alone.
        const qint64 end =
            last > first && heldBetween(connection, numbers, first + 1, last) == 0 ? last : first;
        for (qint64 number = first; number <= end; ++number)
            drawn << number;
        next = end + 1;
    }
    writeCounter(transaction, counter, drawn.constLast());
    return drawn;
}

namespace
{

// The counter's value as a number in a statement: its digits, 0 for anything else (empty, null).
QString counterValue(const Dialect& dialect, const QString& column)
{
    return QStringLiteral("CASE WHEN %1 THEN CAST(TRIM(%2) AS BIGINT) ELSE 0 END")
        .arg(dialect.digitsOnly(QStringLiteral("TRIM(%1)").arg(column)), column);
}

// Advances the counter to the number after it and returns it, unless a row holds that number.
Exchange::Rows queueDraw(Exchange& exchange, const CounterRef& counter, const NumbersInUse& numbers)
{
    const Dialect& dialect = exchange.connection().dialect();
    // Qualified: inside the look-up of the rows the counter's column may share a name with theirs.
    const QString next = QStringLiteral("(%1 + 1)")
                             .arg(counterValue(dialect, counter.table + QLatin1Char('.') + counter.column));
    QVariantList params = counter.whereParams;
    return exchange.query(
        QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS VARCHAR(20)) WHERE %4NOT EXISTS (SELECT 1 FROM %5 HELD "
                       "WHERE HELD.%6 = %7) RETURNING %2")
            .arg(counter.table, counter.column, next,
                 counter.where.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(counter.where),
                 numbers.table, numbers.column, dialect.zeroPadded(next, numbers.digits)),
        params);
}

} // namespace

Exchange::Rows queueLockCounter(Exchange& exchange, const CounterRef& counter)
{
    return exchange.query(
        QStringLiteral("SELECT %1 FROM %2%3%4")
            .arg(counter.column, counter.table,
                 counter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + counter.where,
                 exchange.connection().dialect().forUpdate()),
        counter.whereParams);
}

NumberDraw::NumberDraw(Exchange& exchange, const CounterRef& counter, const NumbersInUse& numbers)
    : m_counter(counter), m_numbers(numbers), m_drawn(queueDraw(exchange, counter, numbers))
{
}

qint64 NumberDraw::number(Transaction& transaction) const
{
    if (!m_drawn->isEmpty())
        return m_drawn->value(0).toLongLong();
    return drawFreeNumber(transaction, m_counter, m_numbers);
}
