#pragma once

#include <functional>
#include <memory>

class QSqlDatabase;
struct sqlite3;
struct pg_conn;

// The few functions of the database libraries that the Qt drivers do not pass on, reached through the
// drivers' own handles (the drivers link the same libraries).
namespace DriverHandles
{

// Embedded database: the library's handle of an open connection; null for another driver or a closed one.
sqlite3* sqlite(const QSqlDatabase& db);

// Embedded database: what runs while a statement waits for another connection's lock. The handler is
// called with the number of earlier calls for the same wait and answers whether to try again (false: the
// statement fails with SQLITE_BUSY). Replaces any earlier handler; the database must be open.
using BusyHandler = int (*)(void* context, int count);
void setSqliteBusyHandler(const QSqlDatabase& db, BusyHandler handler, void* context);

// Embedded database: what runs about every `instructions` steps of the statement engine; an answer other
// than 0 interrupts the running statement (it fails with SQLITE_INTERRUPT). A null handler removes it.
using ProgressHandler = int (*)(void* context);
void setSqliteProgressHandler(const QSqlDatabase& db, int instructions, ProgressHandler handler,
                              void* context);

// Server: the client library's handle of an open session; null for another driver or a closed one.
pg_conn* postgres(const QSqlDatabase& db);

// Server: reads what the server sent to a session that is waiting for its next statement, so that an
// ending the server announced while the session was idle (an administrator ended it, the server shut down,
// the session's idle time ran out) is known before a statement is sent: the session then counts as no
// longer open. Anything else it sent stays for the library to read with the next statement's answer.
void takeIdleSessionInput(const QSqlDatabase& db);

} // namespace DriverHandles
