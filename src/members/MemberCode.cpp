/*
 * Queues one counter draw on the saving transaction's own connection, sends it, and only then
 * reads the number, which goes back both raw and as the padded code that MASCUST.FCUSTCODE holds.
 */
#include "MemberCode.h"

#include "Exchange.h"
#include "RunningNumber.h"

namespace MemberCode
{

QString format(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

Drawn draw(Transaction& transaction)
{
    Exchange exchange(transaction.connection());
    const NumberDraw drawn(exchange,
                           CounterRef{QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}},
                           NumbersInUse{QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"), format, 4});
    exchange.send();
    const qint64 number = drawn.number(transaction);
    return {number, format(number)};
}

} // namespace MemberCode
