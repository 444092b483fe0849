#include "Connection.h"

#include "DriverHandles.h"
#include "ServerSession.h"
#include "SqliteStatement.h"

#include <utility>

// Ends the transaction on its session: on the embedded database on the library's handle, on the server in
// an exchange of its own (a commit goes through runTogether, with the writes that wait).
void Connection::endTransaction(const QString& sql)
{
    runInjected(sql);
    if (backend() == Backend::Sqlite) {
        SqliteStatement(sqliteHandle(), sql, {}).step();
        return;
    }
    if (sessionLost(database()))
        throw transactionLost();
    try {
        const ServerSession::Answer answer =
            server().exchange({ServerSession::Statement{sql, {}, false}}, {}, false).constFirst();
        if (answer.failure)
            throw DbError::fromServer(answer.failure->sqlState, answer.failure->message);
    } catch (const ServerSession::Broken&) {
        QSqlDatabase db = database();
        closeSession(db);
        throw transactionLost();
    }
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (connection.m_inTransaction)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("A transaction is already open."));
    if (connection.backend() == Backend::Sqlite) {
        // An immediate write transaction: counters drawn inside it are locked from its start.
        try {
            connection.reopenIfReadOnly();
            const QString begin = connection.dialect().beginTransaction();
            connection.runStatement([&] {
                connection.runInjected(begin);
                SqliteStatement(connection.sqliteHandle(), begin, {}).step();
            });
        } catch (const DbError& e) {
            throw e.inSave();
        }
    }
    // On the server the transaction's BEGIN goes with its first exchange.
    connection.m_inTransaction = true;
    connection.m_beginSent = false;
    connection.m_transactionId.clear();
    connection.m_transactionPid = 0;
    connection.m_later.clear();
    connection.m_transactionUndoneBy.reset();
    connection.m_transactionFailedBy.reset();
    connection.m_wholeOnFailure = false;
    connection.m_statementUndoPoint = false;
}

void Transaction::undoWholeOnFailure()
{
    if (m_open)
        m_connection.m_wholeOnFailure = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (const DbError&) {
            // The connection is gone; nothing was committed.
        }
    }
}

namespace
{
// The connection's state once its transaction has ended, however it ended.
void ended(bool& open, bool& inTransaction, bool& wholeOnFailure)
{
    open = false;
    inTransaction = false;
    wholeOnFailure = false;
}
} // namespace

Transaction::Committed Transaction::commit()
{
    Connection& c = m_connection;
    if (!m_open)
        return Committed::Answered;
    if (const std::optional<DbError> undone = std::exchange(c.m_transactionUndoneBy, std::nullopt)) {
        ended(m_open, c.m_inTransaction, c.m_wholeOnFailure);
        c.m_later.clear();
        c.m_transactionFailedBy.reset();
        throw *undone;
    }
    if (const std::optional<DbError> failed = c.m_transactionFailedBy) {
        rollback();
        throw *failed;
    }
    if (c.backend() == Backend::Postgres && !c.m_beginSent) {
        if (c.m_later.isEmpty()) {
            // Nothing was sent: nothing to commit.
            ended(m_open, c.m_inTransaction, c.m_wholeOnFailure);
            return Committed::Answered;
        }
        // The transaction's id is known before its commit is sent, so that a commit whose answer the line
        // loses can be looked up: its first exchange goes ahead of the commit.
        try {
            c.runTogether({}, Connection::Together::AsOne);
        } catch (const DbError&) {
            rollback();
            throw;
        }
    }
    c.m_commitFound = false;
    try {
        c.runTogether({}, Connection::Together::Commit);
    } catch (const DbError&) {
        // On the embedded database a commit that failed leaves the transaction open to be rolled back (or
        // the database undid it itself); on the server a failed transaction's COMMIT has undone it already,
        // or the lost session took it. The commit's own failure is what is told.
        try {
            rollback();
        } catch (const DbError&) {
        }
        throw;
    }
    ended(m_open, c.m_inTransaction, c.m_wholeOnFailure);
    c.m_transactionFailedBy.reset();
    return c.m_commitFound ? Committed::FoundAfterLostAnswer : Committed::Answered;
}

void Transaction::rollback()
{
    Connection& c = m_connection;
    if (!m_open)
        return;
    ended(m_open, c.m_inTransaction, c.m_wholeOnFailure);
    c.m_transactionFailedBy.reset();
    c.m_later.clear();
    if (std::exchange(c.m_transactionUndoneBy, std::nullopt))
        return; // the database has undone it already
    if (c.backend() == Backend::Postgres && !c.m_beginSent)
        return; // nothing of it reached the server
    // The server undoes the transaction of a session it drops, also one dropped as it is rolled back.
    const QSqlDatabase db = c.database();
    if (c.sessionLost(db))
        return;
    try {
        c.endTransaction(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        c.m_transactionUndoneBy.reset();
        if (!c.sessionLost(db))
            throw;
    }
}
