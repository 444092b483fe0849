#pragma once

#include "Connection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of the test's own, made by the suite's script (scripts/pg-test-server) in a folder
// and on a port of its own: a test may stop and start it again without disturbing the tests that share the
// suite's server at the same time. Made only where the suite has a server (TestDatabase::postgresAvailable).
class OwnServer
{
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // False (with the reason in the log) when the server could not be made.
    bool started() const { return m_started; }
    // A new, empty database on it.
    ConnectionSettings freshDatabase();

    // The server stops as an administrator stops it (every session ended at once), its data kept; and
    // starts again on its data. False when the script failed.
    bool halt();
    bool resume();
    bool restart() { return halt() && resume(); }

private:
    bool script(const QString& command, QByteArray* output = nullptr);

    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_started = false;
    QString m_server;
    QString m_password;
    int m_databases = 0;
};

namespace ServerSessions
{
// Ends every session on the database of the settings, except the caller's own (pg_terminate_backend
// from a connection of its own, as an administrator would), and waits until they have ended; answers how
// many it ended. Sessions are the clients' connections: not the server's own workers, such as the
// autovacuum worker that may be tidying the database just then, which a login that is not a superuser may
// not end.
int terminateAll(const ConnectionSettings& database);
} // namespace ServerSessions
