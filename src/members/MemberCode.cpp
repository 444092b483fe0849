#include "MemberCode.h"

#include "Connection.h"

namespace MemberCode
{

QString format(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

Drawn draw(Transaction& transaction)
{
    const qint64 number =
        drawCounter(transaction, CounterRef{QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}});
    return {number, format(number)};
}

} // namespace MemberCode
