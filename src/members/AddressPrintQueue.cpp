#include "AddressPrintQueue.h"

#include "Connection.h"

namespace AddressPrintQueue
{

namespace
{

void lockMembers(Connection& connection)
{
    const QString lock = connection.dialect().lockTableForWrite(QStringLiteral("MASCUST"));
    if (!lock.isEmpty())
        connection.execute(lock);
}

QString formatPosition(qint64 position)
{
    return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0'));
}

} // namespace

QString nextPosition(Transaction& transaction)
{
    Connection& connection = transaction.connection();
    const QVariant greatest = connection.scalar(
        QStringLiteral("SELECT MAX(FPRINTADD) FROM MASCUST WHERE LENGTH(FPRINTADD) = 4 AND %1")
            .arg(connection.dialect().digitsOnly(QStringLiteral("FPRINTADD"))));
    const qint64 next = greatest.isNull() ? 1 : greatest.toString().toLongLong() + 1;
    return next > LastPosition ? QString() : formatPosition(next);
}

PutInResult putIn(Transaction& transaction, const QString& memberCode)
{
    Connection& connection = transaction.connection();
    lockMembers(connection);
    const Recordset member = connection.query(
        QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE = ? AND COALESCE(FPRINTADD, '') = ''"),
        {memberCode});
    if (member.isEmpty())
        return {PutIn::AlreadyQueued, {}};
    const QString position = nextPosition(transaction);
    if (position.isEmpty())
        return {PutIn::Full, {}};
    connection.execute(QStringLiteral("UPDATE MASCUST SET FPRINTADD = ? WHERE FCUSTCODE = ? "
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
