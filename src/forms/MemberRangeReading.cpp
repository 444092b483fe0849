#include "MemberRangeReading.h"

#include "Connection.h"

MemberRangeReading memberRangeReading(Connection& connection, const QString& fromCode, const QString& toCode)
{
    const QVariant outside =
        connection.scalar(QStringLiteral("SELECT 1 FROM MASCUST WHERE FCUSTCODE < ? OR FCUSTCODE > ?") +
                              connection.dialect().limit(1),
                          {fromCode, toCode});
    return outside.isNull() ? MemberRangeReading::ByDate : MemberRangeReading::ByMember;
}
