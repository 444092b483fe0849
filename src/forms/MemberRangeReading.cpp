#include "MemberRangeReading.h"

#include "Connection.h"

MemberRangeReading memberRangeReading(Connection& connection, const QString& fromCode, const QString& toCode)
{
    const Dialect& d = connection.dialect();
    const QVariant outside =
        connection.scalar(QStringLiteral("SELECT 1 FROM MASCUST WHERE %1 OR %2")
                                  .arg(d.textCompared(QStringLiteral("FCUSTCODE"), QStringLiteral("<")),
                                       d.textCompared(QStringLiteral("FCUSTCODE"), QStringLiteral(">"))) +
                              d.limit(1),
                          {fromCode, toCode});
    return outside.isNull() ? MemberRangeReading::ByDate : MemberRangeReading::ByMember;
}
