#include "MemberCode.h"

#include "RunningNumber.h"

namespace MemberCode
{

QString format(qint64 number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

Drawn draw(Transaction& transaction)
{
    const qint64 number = drawFreeNumber(
        transaction, CounterRef{QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}},
        NumbersInUse{QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"), format, 4});
    return {number, format(number)};
}

} // namespace MemberCode
