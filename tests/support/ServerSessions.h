#pragma once

// PostgreSQL: the other client sessions on the connection's database, as the tests of the program's
// connections count them. The server's own processes (an autovacuum worker visits a new database at any
// moment, more so on a busy machine) are not the program's and are not counted.

#include "Connection.h"

namespace ServerSessions
{

inline int count(Connection& db, const QString& condition)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid() AND backend_type = 'client backend'") +
                condition)
        .toInt();
}

// The sessions open on the database other than the caller's.
inline int others(Connection& db)
{
    return count(db, QString());
}

// The statements the server is running for them.
inline int othersActive(Connection& db)
{
    return count(db, QStringLiteral(" AND state = 'active'"));
}

} // namespace ServerSessions
