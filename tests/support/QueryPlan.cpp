/*
 * Asks a database how it would run a statement and returns the plan for a test to inspect.
 * queryPlan() passes the values along as parameters and collects the text of the steps;
 * serverPlan() and keptPlan() write them into the SQL as literals and take the top node from the
 * JSON answer. keptPlan() goes through a statement prepared on the session, so the connection must
 * stay on that session throughout.
 */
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

namespace
{

// The value as a literal of the server's, quotes doubled.
QString literal(const QVariant& value)
{
    // Doubling the quotes keeps a value in one literal: O'Brien becomes 'O''Brien'.
    QString text = SqlValue::toParameter(value, Backend::Postgres).toString();
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Each "?" of the statement replaced by what `placeholder` gives for its 0-based number.
template <typename Placeholder> QString replaced(const QString& sql, Placeholder placeholder)
{
    // The search goes on behind the inserted text, so a "?" within a value is not taken for the
    // next placeholder. A "?" in the statement's own quoted text would be replaced, so it may
    // stand only for parameters.
    QString written = sql;
    qsizetype from = 0;
    for (int i = 0; (from = written.indexOf(QLatin1Char('?'), from)) >= 0; ++i) {
        const QString text = placeholder(i);
        written.replace(from, 1, text);
        from += text.size();
    }
    return written;
}

QJsonObject explained(Connection& connection, const QString& explain)
{
    // The answer is an array of one object that holds the top node under "Plan". Text that is not
    // such JSON ends as an empty object, not as an error.
    const QJsonArray plan = QJsonDocument::fromJson(connection.scalar(explain).toString().toUtf8()).array();
    return plan.first().toObject().value(QStringLiteral("Plan")).toObject();
}

} // namespace

QJsonObject serverPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    return explained(connection, QStringLiteral("EXPLAIN (FORMAT JSON) ") +
                                     replaced(sql, [&](int i) { return literal(values.value(i)); }));
}

QJsonObject keptPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    // PostgreSQL numbers parameters from 1, so the placeholder with index 0 becomes "$1".
    connection.execute(QStringLiteral("PREPARE kz_kept_plan AS ") +
                       replaced(sql, [](int i) { return QStringLiteral("$%1").arg(i + 1); }));
    QStringList literals;
    for (const QVariant& value : values)
        literals << literal(value);
    const QJsonObject plan = explained(
        connection,
        QStringLiteral("EXPLAIN (FORMAT JSON) EXECUTE kz_kept_plan (%1)").arg(literals.join(u", ")));
    // The name is fixed and a session refuses to prepare it twice, so it is freed for the next
    // call.
    connection.execute(QStringLiteral("DEALLOCATE kz_kept_plan"));
    return plan;
}
