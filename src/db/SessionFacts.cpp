#include "SessionFacts.h"

#include <QHash>

namespace
{

// One thread uses the connections that keep facts, as the connections themselves require.
QHash<const Connection*, QHash<QString, QVariant>>& facts()
{
    static QHash<const Connection*, QHash<QString, QVariant>> kept;
    return kept;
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
    facts().remove(&connection);
}

} // namespace SessionFacts
