#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

struct pg_conn;

// The program's own session on the server, spoken through the client library on the handle the Qt driver
// opened. Statements go out several at a time in the library's pipeline mode and their answers come back
// together: an exchange costs one round trip to the server however many statements it carries, which is
// what a counter far from its server waits for. Each statement stands on its own (a sync point follows
// it), so outside a transaction one that fails leaves the others to run; inside one the server refuses
// everything after a failure until the transaction ends.
//
// A statement with values is kept prepared on the session under its text: prepared in the same exchange
// as its first run, and only run from then on. The least lately run is freed beyond PreparedKept, in the
// next exchange outside a transaction.
class ServerSession
{
public:
    // Where the session is not its own: the handle stays the driver's, which closes it.
    explicit ServerSession(pg_conn* connection);
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    struct Statement {
        QString sql;         // "?" placeholders
        QVariantList params; // in their stored form (SqlValue::toParameter)
        bool keepPrepared = true;
    };
    // The server's refusal of a statement: its state code and its message.
    struct Failure {
        QString sqlState;
        QString message;
    };
    struct Answer {
        bool ran = false; // false: not run, for a failure before it in the same transaction
        Recordset rows;   // the rows of a statement that returns rows
        int changed = -1; // the rows an INSERT, UPDATE or DELETE changed
        std::optional<Failure> failure;
    };
    // The connection broke during an exchange (the server ended the session, the line dropped): the
    // answers read before it, and whether every statement had been handed to the line.
    struct Broken {
        QList<Answer> answered;
        bool allSent = false;
    };

    // Asked about every WaitStepMs while the session waits for the server; false cancels the statement
    // running there (it then fails with the server's state 57014).
    using KeepGoing = std::function<bool()>;
    static constexpr int WaitStepMs = 20;

    // Sends the statements in one exchange and reads their answers, in order. `freeKept` lets it free
    // statements it no longer keeps in the same exchange (outside a transaction). Throws Broken.
    QList<Answer> exchange(const QList<Statement>& statements, const KeepGoing& keepGoing, bool freeKept);
    // One statement without values, alone, through the library's simple protocol (its text may hold
    // several statements). Throws Broken.
    Answer simple(const QString& sql, const KeepGoing& keepGoing);

    // The session was opened anew on another handle: nothing is prepared there.
    void restartOn(pg_conn* connection);
    // Forgets the statement kept prepared under the text (the server refused to run it: its tables were
    // changed); it is prepared anew at its next run.
    void forgetPrepared(const QString& sql);
    bool broken() const;
    // The server process of the session (to end it from another session).
    int backendPid() const;
    // The exchanges made so far.
    qint64 exchanges() const { return m_exchanges; }
    // Whether the last exchange's wait was asked to stop (a cancel was sent).
    bool stopAsked() const { return m_cancelSteps >= 0; }

    static constexpr int PreparedKept = 100;

private:
    struct Kept {
        QByteArray name;
        qint64 lastRun = 0;
    };
    struct Sent {
        enum class Kind { Free, Prepare, Run, Sync } kind;
        int statement = -1;
        QByteArray name;
        QString sql;
    };
    bool send(const QList<Statement>& statements, bool freeKept, QList<Sent>& sent);
    void flush(const KeepGoing& keepGoing, QList<Answer>& answers);
    // The next result of the pipeline, waiting for it; null between commands.
    struct pg_result* next(const KeepGoing& keepGoing, QList<Answer>& answers, bool allSent);
    void waitForInput(const KeepGoing& keepGoing, QList<Answer>& answers, bool allSent);
    void keep(const QString& sql, const QByteArray& name);
    [[noreturn]] void brokenAt(QList<Answer>& answers, bool allSent);

    pg_conn* m_connection;
    QHash<QString, Kept> m_kept;
    QList<QByteArray> m_toFree;
    qint64 m_runs = 0;
    qint64 m_names = 0;
    qint64 m_exchanges = 0;
    int m_cancelSteps = -1; // steps since the wait was first asked to stop (-1: it was not)
};
