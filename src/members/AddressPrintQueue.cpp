#include "AddressPrintQueue.h"

#include "Connection.h"
#include "Exchange.h"

namespace AddressPrintQueue
{

namespace
{

// The greatest stored position of four digits.
Exchange::Rows queueGreatestPosition(Exchange& exchange)
{
    return exchange.query(
        QStringLiteral("SELECT MAX(FPRINTADD) FROM MASCUST WHERE LENGTH(FPRINTADD) = 4 AND %1")
            .arg(exchange.connection().dialect().digitsOnly(QStringLiteral("FPRINTADD"))));
}

// The position after the greatest one, "0001" when none; empty when the queue is full.
QString positionAfter(const QVariant& greatest)
{
    const qint64 next = greatest.isNull() ? 1 : greatest.toString().toLongLong() + 1;
    return next > LastPosition ? QString() : QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

} // namespace

QString nextPosition(Transaction& transaction)
{
    Exchange exchange(transaction.connection());
    const Exchange::Rows greatest = queueGreatestPosition(exchange);
    exchange.send();
    return positionAfter(greatest.scalar());
}

// In one exchange: the table locked, the member looked for unqueued and the greatest position read; the
// member's new position is written with the transaction's next exchange or its commit.
PutInResult putIn(Transaction& transaction, const QString& memberCode)
{
    Connection& connection = transaction.connection();
    Exchange exchange(connection);
    const QString lock = connection.dialect().lockTableForWrite(QStringLiteral("MASCUST"));
    if (!lock.isEmpty())
        exchange.execute(lock);
    const Exchange::Rows member = exchange.query(
        QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE = ? AND COALESCE(FPRINTADD, '') = ''"),
        {memberCode});
    const Exchange::Rows greatest = queueGreatestPosition(exchange);
    exchange.send();
    if (member->isEmpty())
        return {PutIn::AlreadyQueued, {}};
    const QString position = positionAfter(greatest.scalar());
    if (position.isEmpty())
        return {PutIn::Full, {}};
    connection.executeLater(QStringLiteral("UPDATE MASCUST SET FPRINTADD = ? WHERE FCUSTCODE = ? "
                                           "AND COALESCE(FPRINTADD, '') = ''"),
                            {position, memberCode});
    return {PutIn::Queued, position};
}

bool takeOut(Transaction& transaction, const QString& memberCode)
{
    return transaction.connection().execute(
               QStringLiteral("UPDATE MASCUST SET FPRINTADD = NULL WHERE FCUSTCODE = ? "
                              "AND COALESCE(FPRINTADD, '') <> ''"),
               {memberCode}) > 0;
}

} // namespace AddressPrintQueue
