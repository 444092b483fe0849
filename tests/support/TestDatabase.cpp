#include "TestDatabase.h"

#include "RawSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>

namespace TestDatabase
{

namespace
{

struct CreatedDatabases {
    QStringList names;
    ~CreatedDatabases()
    {
        if (names.isEmpty())
            return;
        try {
            RawSession admin(serverSettings(QStringLiteral("postgres")));
            for (const QString& name : names)
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const DbError&) {
            // The server is already gone; its cluster is thrown away anyway.
        }
    }
};

CreatedDatabases& createdDatabases()
{
    static CreatedDatabases created;
    return created;
}

} // namespace

bool postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("KZ4_TEST_PG_SERVER");
}

QList<Backend> availableBackends()
{
    QList<Backend> backends{Backend::Sqlite};
    if (postgresAvailable())
        backends << Backend::Postgres;
    return backends;
}

const char* backendName(Backend backend)
{
    return backend == Backend::Postgres ? "postgres" : "sqlite";
}

void addBackendRows()
{
    QTest::addColumn<Backend>("backend");
    for (Backend b : availableBackends())
        QTest::newRow(backendName(b)) << b;
}

ConnectionSettings serverSettings(const QString& databaseName)
{
    ConnectionSettings s = ConnectionSettings::server(qEnvironmentVariable("KZ4_TEST_PG_SERVER"),
                                                      qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
    s.databaseName = databaseName;
    return s;
}

ConnectionSettings freshSettings(Backend backend, const QString& folder, const QString& sqliteName)
{
    if (backend == Backend::Sqlite)
        return ConnectionSettings::embedded(QDir(folder).filePath(sqliteName));

    static int serial = 0;
    // A name made only of our own digits: safe to place in the statement.
    const QString name = QStringLiteral("kz4_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // A session of the driver alone: the program's connection would make its collation in the server's
    // own database, where the shop's login may create nothing.
    RawSession admin(serverSettings(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    createdDatabases().names << name;
    return serverSettings(name);
}

std::unique_ptr<Connection> fresh(Backend backend, const QString& folder)
{
    return Connection::open(freshSettings(backend, folder));
}

} // namespace TestDatabase
