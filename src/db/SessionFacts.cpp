#include "SessionFacts.h"

#include <QGlobalStatic>
#include <QHash>

namespace
{

// One thread uses the connections that keep facts, as the connections themselves require. A connection
// that outlives the facts (one closed as the program ends, after the statics went) has none to forget.
using FactsOfConnections = QHash<const Connection*, QHash<QString, QVariant>>;
Q_GLOBAL_STATIC(FactsOfConnections, kept)

FactsOfConnections& facts()
{
    return *kept;
}

} // namespace

namespace SessionFacts
{

std::optional<QVariant> find(const Connection& connection, const QString& name)
{
    const auto of = facts().constFind(&connection);
    if (of == facts().constEnd())
        return std::nullopt;
    const auto fact = of->constFind(name);
    if (fact == of->constEnd())
        return std::nullopt;
    return *fact;
}

void keep(const Connection& connection, const QString& name, const QVariant& value)
{
    facts()[&connection].insert(name, value);
}

void forget(const Connection& connection)
{
    if (!kept.isDestroyed())
        facts().remove(&connection);
}

} // namespace SessionFacts
