/*
 * Chooses the reading order by probing for one member outside the code range, either at once on
 * the connection or queued on an exchange; both ways share the statement and the reading of its
 * answer.
 */
#include "MemberRangeReading.h"

#include "Connection.h"

namespace
{

// The first member outside the range, if any.
QString outsideStatement(const Dialect& d)
{
    // The from code is compared first, so callers pass the values in that order.
    return QStringLiteral("SELECT 1 FROM MASCUST WHERE %1 OR %2")
               .arg(d.textCompared(QStringLiteral("FCUSTCODE"), QStringLiteral("<")),
                    d.textCompared(QStringLiteral("FCUSTCODE"), QStringLiteral(">"))) +
           d.limit(1);
}

MemberRangeReading readingOf(const QVariant& outside)
{
    // Null means no such member was found.
    return outside.isNull() ? MemberRangeReading::ByDate : MemberRangeReading::ByMember;
}

} // namespace

MemberRangeReading memberRangeReading(Connection& connection, const QString& fromCode, const QString& toCode)
{
    return readingOf(connection.scalar(outsideStatement(connection.dialect()), {fromCode, toCode}));
}

Exchange::Rows askMemberRangeReading(Exchange& exchange, const QString& fromCode, const QString& toCode)
{
    return exchange.query(outsideStatement(exchange.connection().dialect()), {fromCode, toCode});
}

MemberRangeReading memberRangeReading(const Exchange::Rows& answer)
{
    return readingOf(answer.scalar());
}
