#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

#include <memory>

// Fresh databases for tests: SQLite always, PostgreSQL as well when the test script started a server and
// said so (KZ4_TEST_PG_SERVER, KZ4_TEST_PG_PASSWORD). The same test runs on each.
namespace TestDatabase
{

QList<Backend> availableBackends();
bool postgresAvailable();
const char* backendName(Backend backend);

// For data-driven tests: adds the column "backend" and one row per available backend.
void addBackendRows();

// A new, empty database. SQLite: a file in the given folder (KZ4.db unless named). PostgreSQL: a new
// database on the test server, dropped again when the process ends.
ConnectionSettings freshSettings(Backend backend, const QString& folder,
                                 const QString& sqliteName = QStringLiteral("KZ4.db"));
std::unique_ptr<Connection> fresh(Backend backend, const QString& folder);

// The server's settings for the test cluster (PostgreSQL only), for the given database name.
ConnectionSettings serverSettings(const QString& databaseName);

} // namespace TestDatabase

Q_DECLARE_METATYPE(Backend)
