// The connection's statements on the server: sent together in exchanges through the client library
// (ServerSession), a transaction's BEGIN with its first exchange and its COMMIT with the writes that wait.
#include "Connection.h"

#include "DriverHandles.h"
#include "ReadOnlyStatement.h"
#include "ServerSession.h"
#include "SqlValue.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace
{

// The server's code for a kept statement whose tables changed since it was prepared ("cached plan must
// not change result type").
const QString PreparedResultChanged = QStringLiteral("0A000");

bool allRead(const QList<ServerSession::Statement>& statements)
{
    for (const ServerSession::Statement& statement : statements) {
        if (!isReadOnlyStatement(statement.sql))
            return false;
    }
    return true;
}

} // namespace

// A session the server ended while it was idle is found before the statements are sent, so that they are
// sent once, on a new session. Statements that the drop cuts as they run may have been carried out by the
// server before the connection broke: only ones that change nothing stored (the text, isReadOnlyStatement)
// run once more, as does a transaction's first exchange (its BEGIN went with it: the server undid what
// it had done); any other fails. A statement kept prepared whose tables were changed meanwhile in a way
// the server will not run it prepared is prepared anew and run once more, where it stood alone.
QList<Connection::Answer> Connection::runTogetherOnServer(const QList<Statement>& statements, Together how)
{
    if (m_transactionUndoneBy)
        throw *m_transactionUndoneBy;
    if (m_transactionFailedBy && how != Together::Commit)
        throw *m_transactionFailedBy;
    const bool transaction = m_inTransaction;
    if (!transaction || !m_beginSent)
        DriverHandles::takeIdleSessionInput(database());

    const std::optional<Dialect::StatementGuard> guard =
        how == Together::Alone && transaction && !m_wholeOnFailure ? dialect().statementGuard()
                                                                   : std::nullopt;
    const ServerSession::KeepGoing keepGoing =
        m_watch ? ServerSession::KeepGoing([this] { return m_watch->keepGoing(m_rowsRead); })
                : ServerSession::KeepGoing();
    QList<Statement> later = std::exchange(m_later, {});
    bool preparedAgain = false;
    for (bool again = false;;) {
        if (sessionLost(database())) {
            if (transaction && m_beginSent)
                throw transactionLost();
            try {
                reopenSession(database());
            } catch (const DbError& e) {
                // A transaction's first exchange fails as its save does.
                throw transaction ? e.inSave() : e;
            }
        }
        // What goes in this exchange, in order: the transaction's beginning, the writes that wait, the
        // statement's undo point, the statements, the commit.
        QList<ServerSession::Statement> sent;
        const bool begins = transaction && !m_beginSent;
        if (begins) {
            runInjected(dialect().beginTransaction());
            sent << ServerSession::Statement{dialect().beginTransaction(), {}, false}
                 << ServerSession::Statement{
                        QStringLiteral("SELECT CAST(pg_current_xact_id() AS TEXT), pg_backend_pid()"),
                        {},
                        false};
        }
        const qsizetype laterAt = sent.size();
        for (const Statement& statement : std::as_const(later))
            sent << ServerSession::Statement{statement.sql, boundValues(statement.sql, statement.params)};
        const qsizetype guardAt = sent.size();
        if (guard) {
            if (m_statementUndoPoint) {
                for (const QString& renew : guard->renew)
                    sent << ServerSession::Statement{renew, {}, false};
            } else {
                sent << ServerSession::Statement{guard->begin, {}, false};
            }
        }
        const qsizetype statementsAt = sent.size();
        for (const Statement& statement : statements)
            sent << ServerSession::Statement{statement.sql, boundValues(statement.sql, statement.params)};
        if (how == Together::Commit) {
            runInjected(QStringLiteral("COMMIT"));
            sent << ServerSession::Statement{QStringLiteral("COMMIT"), {}, false};
        }

        QList<ServerSession::Answer> answers;
        try {
            answers = server().exchange(sent, keepGoing, !transaction);
        } catch (const ServerSession::Broken& broken) {
            QSqlDatabase db = database();
            if (how == Together::Commit && !m_transactionId.isEmpty() && broken.allSent) {
                closeSession(db);
                // The transaction went with its session: whatever the server made of it, nothing of it is
                // left to end on the session the look-up opens, so nothing is sent to end it there.
                m_beginSent = false;
                findCommit();
                m_commitFound = true;
                return {};
            }
            closeSession(db);
            if (transaction && !begins)
                throw transactionLost();
            if (again || !(begins || allRead(sent)))
                throw transaction ? transactionLost() : DbError::connectionLost();
            again = true;
            continue;
        }

        const auto failureAt = [&answers](qsizetype index) -> std::optional<DbError> {
            const ServerSession::Answer& answer = answers.at(index);
            if (!answer.failure)
                return std::nullopt;
            return DbError::fromServer(answer.failure->sqlState, answer.failure->message);
        };
        if (begins) {
            if (const std::optional<DbError> failure = failureAt(0))
                throw failure->inSave();
            m_beginSent = true;
            if (const std::optional<DbError> failure = failureAt(1))
                throw dooms(*failure);
            m_transactionId = answers.at(1).rows.value(0).toString();
            m_transactionPid = answers.at(1).rows.value(1).toInt();
        }
        for (qsizetype i = laterAt; i < guardAt; ++i) {
            if (const std::optional<DbError> failure = failureAt(i))
                throw dooms(*failure);
        }
        for (qsizetype i = guardAt; i < statementsAt; ++i) {
            if (const std::optional<DbError> failure = failureAt(i))
                throw dooms(*failure);
        }
        if (guard)
            m_statementUndoPoint = true;
        later.clear(); // sent: a second round sends the statements alone

        QList<Answer> results;
        results.reserve(statements.size());
        for (qsizetype i = statementsAt; i < statementsAt + statements.size(); ++i) {
            std::optional<DbError> failure = failureAt(i);
            if (failure) {
                const QString& sql = statements.at(i - statementsAt).sql;
                const bool mayRunAgain = how == Together::Alone && (!transaction || guard);
                if (answers.at(i).failure->sqlState == PreparedResultChanged)
                    server().forgetPrepared(sql);
                if (guard) {
                    // The statement undoes only itself: the transaction goes on.
                    try {
                        for (const ServerSession::Answer& undone : server().exchange(
                                 {ServerSession::Statement{guard->undo, {}, false}}, {}, false)) {
                            if (undone.failure)
                                throw dooms(*failure);
                        }
                    } catch (const ServerSession::Broken&) {
                        QSqlDatabase db = database();
                        closeSession(db);
                        throw transactionLost();
                    }
                }
                if (answers.at(i).failure->sqlState == PreparedResultChanged && mayRunAgain &&
                    !std::exchange(preparedAgain, true))
                    break;
                // Without its own undo point a failure inside a transaction dooms it.
                if (!guard)
                    throw dooms(*failure);
                throw *failure;
            }
            Answer answer;
            answer.rows = std::move(answers[i].rows);
            answer.changed = answers.at(i).changed;
            results << std::move(answer);
        }
        if (results.size() < statements.size())
            continue; // prepared anew: run once more
        if (how == Together::Commit) {
            if (const std::optional<DbError> failure = failureAt(sent.size() - 1))
                throw *failure;
        }
        if (server().stopAsked())
            throw DbError::cancelled(); // it ended before the cancel reached it: the work still stops
        for (const Answer& answer : std::as_const(results)) {
            for (int row = 0; row < answer.rows.recordCount(); ++row)
                rowRead();
        }
        return results;
    }
}

void Connection::verifySession()
{
    if (backend() == Backend::Sqlite) {
        scalar(QStringLiteral("SELECT 1"));
        return;
    }
    if (m_inTransaction)
        return;
    DriverHandles::takeIdleSessionInput(database());
    if (sessionLost(database()))
        reopenSession(database());
}

// The line dropped once the commit was sent: the server may have stored the transaction before it went.
// On a new session, the server tells what became of it by its id. One still under way there (its session
// not yet ended by the server, which learns of the drop only when it next writes to it) is ended first,
// as an administrator ends a session: ended before its commit it is undone, after it it stays stored.
void Connection::findCommit()
{
    constexpr int WaitMs = 15000;
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    const auto ask = [this](const QString& sql, const QVariant& value) {
        QSqlDatabase db = database();
        if (sessionLost(db))
            reopenSession(db);
        const ServerSession::Answer answer =
            server().exchange({ServerSession::Statement{sql, {value}}}, {}, false).constFirst();
        if (answer.failure)
            throw DbError::fromServer(answer.failure->sqlState, answer.failure->message);
        return answer.rows.value(0).toString();
    };
    for (;;) {
        std::optional<QString> status;
        try {
            status = ask(QStringLiteral("SELECT pg_xact_status(CAST(? AS xid8))"), m_transactionId);
            if (status == QLatin1String("in progress") && !ended) {
                ask(QStringLiteral("SELECT pg_terminate_backend(?)"), m_transactionPid);
                ended = true;
            }
        } catch (const ServerSession::Broken&) {
            QSqlDatabase db = database();
            closeSession(db);
        } catch (const DbError& e) {
            // The server cannot be reached yet: asked again until the wait is over. Anything else is said.
            if (e.cause() == DbError::Cause::Statement)
                throw;
        }
        if (status == QLatin1String("committed"))
            return;
        if (status && *status != QLatin1String("in progress"))
            throw DbError::connectionLost().inSave(); // aborted: nothing of it is stored
        if (waited.elapsed() >= WaitMs)
            throw DbError::commitNotKnown();
        QThread::msleep(200);
    }
}
