#include "QueryPlan.h"

#include "Connection.h"
#include "Recordset.h"
#include "SqlValue.h"

#include <QJsonArray>
#include <QJsonDocument>

QStringList queryPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    Recordset plan = connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    QStringList steps;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext())
        steps << plan.text(QStringLiteral("detail"));
    return steps;
}

QJsonObject serverPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    QString written = sql;
    qsizetype from = 0;
    for (const QVariant& value : values) {
        QString text = SqlValue::toParameter(value, Backend::Postgres).toString();
        text = QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        const qsizetype at = written.indexOf(QLatin1Char('?'), from);
        written.replace(at, 1, text);
        from = at + text.size();
    }
    const QJsonArray plan =
        QJsonDocument::fromJson(
            connection.scalar(QStringLiteral("EXPLAIN (FORMAT JSON) ") + written).toString().toUtf8())
            .array();
    return plan.first().toObject().value(QStringLiteral("Plan")).toObject();
}
