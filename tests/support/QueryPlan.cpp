#include "QueryPlan.h"

#include "Connection.h"
#include "Recordset.h"

QStringList queryPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    Recordset plan = connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    QStringList steps;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext())
        steps << plan.text(QStringLiteral("detail"));
    return steps;
}
