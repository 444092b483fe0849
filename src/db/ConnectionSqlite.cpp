// The connection's statements on the embedded database: run on the library's own handle, one after another.
#include "Connection.h"

#include "DriverHandles.h"
#include "SqliteApi.h"
#include "SqliteSideFiles.h"
#include "SqliteStatement.h"

#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <utility>

// The embedded database's wait for another connection's lock: in short steps, each followed by the hook,
// until the limit has passed since the first call of this wait.
int Connection::sqliteBusy(void* context, int count)
{
    auto* self = static_cast<Connection*>(context);
    if (count == 0)
        self->m_lockWaitClock.start();
    const qint64 left = self->m_lockWaitMs - self->m_lockWaitClock.elapsed();
    if (left <= 0)
        return 0;
    if (self->m_lockWaitHook)
        self->m_lockWaitHook();
    QThread::msleep(qMin<qint64>(left, LockWaitStepMs));
    return 1;
}

int Connection::sqliteProgress(void* context)
{
    auto* self = static_cast<Connection*>(context);
    return self->m_watch && !self->m_watch->keepGoing(self->m_rowsRead) ? 1 : 0;
}

sqlite3* Connection::sqliteHandle() const
{
    sqlite3* handle = DriverHandles::sqlite(database());
    if (!handle)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The database connection is not open."));
    return handle;
}

void Connection::reopenIfReadOnly()
{
    if (backend() != Backend::Sqlite || m_inTransaction || m_streamOpen)
        return;
    QSqlDatabase db = database();
    sqlite3* handle = DriverHandles::sqlite(db);
    if (!handle || (sqlite3_db_readonly(handle, "main") != 1 && !m_writeRefused))
        return;
    m_writeRefused = false;
    m_lastWrite.reset();
    if (m_reopenHook)
        m_reopenHook();
    db.close();
    SqliteSideFiles::matchDatabasePermissions(m_settings.sqliteFile);
    if (!db.open())
        throw DbError::fromSqlError(db.lastError(), backend(), true);
    DriverHandles::setSqliteBusyHandler(db, &Connection::sqliteBusy, this);
    if (m_watch)
        DriverHandles::setSqliteProgressHandler(db, SqliteWatchInstructions, &Connection::sqliteProgress,
                                                this);
    setUpSession(db);
}

void Connection::runStatement(const std::function<void()>& statement)
{
    if (m_transactionUndoneBy)
        throw *m_transactionUndoneBy;
    if (m_transactionFailedBy)
        throw *m_transactionFailedBy;
    try {
        statement();
    } catch (const DbError& e) {
        if (backend() == Backend::Sqlite && e.number() == DbErrorNumber::ReadOnly)
            m_writeRefused = true;
        if (m_inTransaction && sqlite3_get_autocommit(sqliteHandle()) != 0)
            m_transactionUndoneBy = e;
        else if (m_inTransaction && m_wholeOnFailure)
            m_transactionFailedBy = e;
        throw;
    }
}

std::unique_ptr<SqliteStatement> Connection::sqliteStatement(const QString& sql, const QVariantList& params)
{
    return std::make_unique<SqliteStatement>(sqliteHandle(), sql, boundValues(sql, params));
}

int Connection::executeOnSqlite(const QString& sql, const QVariantList& params)
{
    // On the library's own handle, as the reads: the driver looks the name of each placeholder up among
    // all of a statement's before it binds a value, so a statement of many rows (thousands of values)
    // would cost the square of its values; and it would prepare a statement of the same text anew each time.
    const QVariantList bound = boundValues(sql, params);
    sqlite3* handle = sqliteHandle();
    try {
        if (m_lastWrite && m_lastWriteHandle == handle && m_lastWriteSql == sql) {
            m_lastWrite->rebind(bound);
        } else {
            m_lastWrite.reset();
            m_lastWrite = std::make_unique<SqliteStatement>(handle, sql, bound);
            m_lastWriteSql = sql;
            m_lastWriteHandle = handle;
        }
        while (m_lastWrite->step()) {
        }
        m_lastWrite->reset();
    } catch (...) {
        m_lastWrite.reset();
        throw;
    }
    return sqlite3_changes(handle);
}

Recordset Connection::queryOnSqlite(const QString& sql, const QVariantList& params)
{
    const std::unique_ptr<SqliteStatement> statement = sqliteStatement(sql, params);
    Recordset rs(statement->fieldNames());
    Recordset::Row row(statement->columnCount());
    while (statement->step()) {
        for (int i = 0; i < row.size(); ++i)
            row[i] = statement->value(i);
        rs.appendRow(row);
        rowRead();
    }
    return rs;
}

QList<Connection::Answer> Connection::runTogetherOnSqlite(const QList<Statement>& statements, Together how)
{
    // A write outside a transaction may find the file writable again; a read takes the connection as it is
    // (opened anew while the file still refuses writes, it would forget that it was refused one).
    if (!m_inTransaction && std::any_of(statements.cbegin(), statements.cend(),
                                        [](const Statement& statement) { return !statement.rows; }))
        reopenIfReadOnly();
    for (const Statement& later : std::exchange(m_later, {})) {
        try {
            runStatement([&] { executeOnSqlite(later.sql, later.params); });
        } catch (const DbError& e) {
            throw dooms(e);
        }
    }
    QList<Answer> answers;
    answers.reserve(statements.size());
    for (const Statement& statement : statements) {
        Answer answer;
        try {
            runStatement([&] {
                if (statement.rows) {
                    answer.rows = queryOnSqlite(statement.sql, statement.params);
                    answer.rows.moveFirst();
                } else
                    answer.changed = executeOnSqlite(statement.sql, statement.params);
            });
        } catch (const DbError& e) {
            if (how != Together::Alone)
                throw dooms(e);
            throw;
        }
        answers << std::move(answer);
    }
    if (how == Together::Commit)
        endTransaction(QStringLiteral("COMMIT"));
    return answers;
}
