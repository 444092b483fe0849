#include "DriverHandles.h"

#include "SqliteApi.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <poll.h>

extern "C" {
struct pg_conn;
struct pg_cancel;
pg_cancel* PQgetCancel(pg_conn* conn);
void PQfreeCancel(pg_cancel* cancel);
int PQcancel(pg_cancel* cancel, char* errbuf, int errbufsize);
int PQconsumeInput(pg_conn* conn);
int PQsocket(const pg_conn* conn);
}

namespace
{

// The driver's handle when it is of the named type, else null.
template <typename T> T* handleOf(const QVariant& handle, const char* typeName)
{
    if (qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

} // namespace

namespace DriverHandles
{

sqlite3* sqlite(const QSqlDatabase& db)
{
    return db.driver() ? handleOf<sqlite3>(db.driver()->handle(), "sqlite3*") : nullptr;
}

void setSqliteBusyHandler(const QSqlDatabase& db, BusyHandler handler, void* context)
{
    if (sqlite3* handle = sqlite(db))
        sqlite3_busy_handler(handle, handler, context);
}

void setSqliteProgressHandler(const QSqlDatabase& db, int instructions, ProgressHandler handler,
                              void* context)
{
    if (sqlite3* handle = sqlite(db))
        sqlite3_progress_handler(handle, instructions, handler, context);
}

pg_conn* postgres(const QSqlDatabase& db)
{
    return db.driver() ? handleOf<pg_conn>(db.driver()->handle(), "pg_conn*") : nullptr;
}

void takeIdleSessionInput(const QSqlDatabase& db)
{
    pg_conn* conn = db.driver() ? handleOf<pg_conn>(db.driver()->handle(), "pg_conn*") : nullptr;
    if (!conn || !db.isOpen())
        return;
    // The library marks the session broken once it reads the end of the connection; the server sends it
    // right after its last message, so a few reads find it. A session still open answers nothing at all.
    constexpr int MostReads = 4;
    for (int read = 0; read < MostReads && db.isOpen(); ++read) {
        pollfd input{PQsocket(conn), POLLIN, 0};
        if (input.fd < 0 || ::poll(&input, 1, 0) <= 0)
            return;
        if (PQconsumeInput(conn) == 0)
            return; // the connection is gone: the library says so from now on
    }
}

} // namespace DriverHandles
