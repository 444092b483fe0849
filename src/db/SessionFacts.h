#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class Connection;

// What the program has found out about a connection's database that holds while the connection is open
// (read once, not at every use): kept by name for the connection, and forgotten when it closes. Only
// facts that cannot turn false under the connection, or whose staleness costs speed alone, are kept.
namespace SessionFacts
{

std::optional<QVariant> find(const Connection& connection, const QString& name);
void keep(const Connection& connection, const QString& name, const QVariant& value);
// Everything kept for the connection (it closes).
void forget(const Connection& connection);

} // namespace SessionFacts
