#pragma once

#include "Backend.h"
#include "DbError.h"
#include "Dialect.h"
#include "Recordset.h"
#include "RowStream.h"
#include "ServerNaming.h"
#include "StatementWatch.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <future>
#include <memory>

struct sqlite3;
class QThread;
class ServerSession;

// Where and how to connect. Built from the settings file by the start-up; tests fill it directly.
struct ConnectionSettings {
    Backend backend = Backend::Sqlite;
    QString sqliteFile; // the embedded database file
    QString host;       // server host
    int port = 5432;    // server port
    QString databaseName = QStringLiteral("KZ4");
    QString user = QStringLiteral("SA");
    QString password;
    // The shop's certificate authority file (PEM): where set, the server is reached only over TLS and
    // only where its certificate is the authority's for the host (ServerTls).
    QString serverAuthority;
    // Where the server and the authority were named, as a refusal of either points to them.
    ServerNaming naming = {};
    // The embedded database opened for reading only (a reader beside the counters, which never writes).
    bool readOnly = false;
    // On the server, each statement kept prepared on a session planned once, for any values, instead of
    // for the values of each run (Dialect::plansForAnyValuesSetup): for a reader whose statements find
    // their rows the same way whatever their values, such as the web catalogue.
    bool plansForAnyValues = false;

    static ConnectionSettings embedded(const QString& file);
    // "host" or "host:port".
    static ConnectionSettings server(const QString& serverName, const QString& password);
};

// The one database connection. Every statement takes its values as bound parameters ("?"); every
// failure is thrown as a DbError carrying the classified error number. A connection belongs to the thread
// that opened it, or that it was handed over to (handOverTo), and is used and destroyed there.
class Connection
{
public:
    // Opens the connection and prepares the session. Throws DbError (authentication failed, or cannot
    // connect) when it cannot.
    static std::unique_ptr<Connection> open(const ConnectionSettings& settings);
    // A read of the database made as the connection opens, before anything of the connection's set-up:
    // its rows, or the server's refusal of it.
    struct FirstLook {
        QString sql;
        QVariantList params;
        Recordset rows;
        std::optional<DbError> failure;
    };
    // Opens as open() does, on the server with the reads of `look` sent first in the exchange that sets
    // the new session up (one round trip for both) and answered in it. The set-up writes nothing to a
    // database that holds tables but not the program's (Dialect::sessionSetup), so that the caller may
    // still refuse such a database on what it read. The server only.
    static std::unique_ptr<Connection> open(const ConnectionSettings& settings, QList<FirstLook>& look);
    // Whether the backend's database driver is installed on this computer.
    static bool driverAvailable(Backend backend);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Hands the connection over to another thread, from the thread it belongs to, between its statements:
    // from then on it is used and destroyed there (ConnectionAhead opens one so).
    void handOverTo(QThread* thread);

    const ConnectionSettings& settings() const { return m_settings; }
    Backend backend() const { return m_settings.backend; }
    const Dialect& dialect() const { return *m_dialect; }

    // On the server, a session the server dropped (it restarted, the network was cut, an administrator
    // ended the session) is opened again by the next statement that finds it broken, and set up as the
    // connection set it up when it opened (the lock wait limit set last among it). A statement outside a
    // transaction then runs on the new session as if nothing had happened; one that cannot reach the
    // server fails with DbError::serverUnreachable(). A statement outside a transaction that the drop cuts
    // as it runs is run once more on a new session when it only reads (isReadOnlyStatement), and fails
    // with DbError::connectionLost() otherwise (the server may have carried it out). A transaction is gone
    // with its session: the statement that found it gone, the rest of the transaction and its commit fail
    // with DbError::connectionLost() in the words of a save, and nothing of it is run again.
    //
    // Runs a statement; returns the number of rows it changed (-1 where unknown). Inside a transaction a
    // statement that fails undoes only itself: the transaction stays open with the work done before it, on
    // both backends (unless the transaction undoes whole on failure, Transaction::undoWholeOnFailure). Except
    // where the embedded database itself undid the whole transaction (it does so when it runs out of room,
    // among others): then every further statement of the transaction, and its commit, fail with the same
    // error, so that nothing of it is stored on its own.
    int execute(const QString& sql, const QVariantList& params = {});
    // A write inside the open transaction whose rows changed no one looks at: it waits, and goes to the
    // database with the next statement that is answered (execute, query, scalar, an Exchange) or with the
    // commit, on the server in the same exchange, so that it costs no round trip of its own. Writes that
    // wait keep their order. A failure of one fails the statement or commit it went with and dooms the
    // transaction, which can then only be rolled back. Throws DbError when no transaction is open.
    void executeLater(const QString& sql, const QVariantList& params = {});
    // Runs a query and holds all its rows in memory, positioned on the first. Values read alike on both
    // backends: DATE columns as QDate, DATETIME columns and date-and-time expressions as QDateTime.
    Recordset query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a query whose rows are read once, one at a time, without holding them all (reports). On the
    // server the rows come through a second session of this connection, as the server hands them over, so
    // that the statements run while the rows are read cannot cut the stream short; inside an open
    // transaction they are read beforehand instead, so that the transaction's own changes are seen. One
    // stream at a time: opening a second while one is open throws DbError.
    //
    // With StreamMemory::LargeSorts the statement sorts and joins in more memory than the session's own
    // where the backend has such a setting (the server), from its plan on; with LargeSortsInParallel the
    // server's parallel workers also share its scans and joins, however small its tables look to the
    // planner. The session has its own settings again when the stream ends.
    enum class StreamMemory { Session, LargeSorts, LargeSortsInParallel };
    RowStream stream(const QString& sql, const QVariantList& params = {},
                     StreamMemory memory = StreamMemory::Session);
    // On the server: opens the session streams read through now, on a thread of its own, while this thread
    // goes on, so that the first stream finds it open instead of opening it then (TLS and the password's
    // exchange are several round trips to a far server). Nothing where that session was opened before or
    // is opening, nor on the embedded database. The first stream waits for an opening still under way; an
    // opening that failed is left for the stream, which opens the session anew and tells why it cannot, as
    // it always did. Nothing is shown from the other thread.
    void openStreamAhead();

    bool inTransaction() const { return m_inTransaction; }

    // Outside a transaction: on the server, a session the server has said it ended (read from what lies
    // on the connection, no exchange made) is opened anew, failing with DbError::serverUnreachable()
    // where the server cannot be reached; on the embedded database the lightest of reads runs.
    void verifySession();

    // The exchanges with the server made so far on the connection's own session (0 on the embedded
    // database): a round trip each.
    qint64 serverExchanges() const;

    // The driver's session of the connection, for what only the database's own client library does (a
    // shop moved between the databases sends its rows through the library's bulk copy, in the
    // connection's transaction). Used on the connection's thread, between its statements, with no write
    // waiting to be sent (executeLater).
    QSqlDatabase driverSession() const { return database(); }

    // Long work: while a watch is set it is asked again and again as statements run and rows are read,
    // and it can cancel the work (see StatementWatch). On the server a statement then runs on a helper
    // thread while this one keeps asking. One watch at a time; nullptr removes it.
    void setWatch(StatementWatch* watch);
    StatementWatch* watch() const { return m_watch; }

    // How long a statement waits for a lock another workstation holds before it fails with
    // DbErrorNumber::LockTimeout (DefaultLockWaitMs unless set).
    static constexpr int DefaultLockWaitMs = 15000;
    void setLockWaitLimit(int milliseconds);
    // What runs about every LockWaitStepMs while a statement waits for such a lock on the embedded
    // database (the program keeps its windows painted). It must not use the connection.
    static constexpr int LockWaitStepMs = 20;
    void setLockWaitHook(std::function<void()> hook) { m_lockWaitHook = std::move(hook); }
    // What runs before the embedded database is opened anew for a write (reopenIfReadOnly): the program's
    // other connections to the file are closed there. The library shares a file's shared memory among the
    // connections of a process, so one that opened it read-only keeps it read-only for all of them, the
    // new one too, until every one has closed.
    void setReopenHook(std::function<void()> hook) { m_reopenHook = std::move(hook); }

    // Tests make chosen statements fail: the injector sees each statement text before it runs and may
    // answer with the error to throw instead.
    using FailureInjector = std::function<std::optional<DbError>(const QString& sql)>;
    void setFailureInjector(FailureInjector injector) { m_failureInjector = std::move(injector); }

private:
    friend class Transaction;
    friend class Exchange;
    explicit Connection(ConnectionSettings settings);

    // A statement as it goes to the database with others.
    struct Statement {
        QString sql;
        QVariantList params; // as given (SqlValue::toParameter is applied on the way)
        bool rows = false;   // its rows are read
    };
    struct Answer {
        Recordset rows;
        int changed = -1;
    };
    // How statements sent together stand: one alone, whose failure undoes only itself inside a
    // transaction (and which is sent again once when it only reads and the session dropped under it);
    // several, which stand or fall with the transaction; or the commit.
    enum class Together { Alone, AsOne, Commit };
    // Runs the statements after the writes that wait (executeLater): on the server in one exchange, after
    // the transaction's begin where it is not sent yet; on the embedded database one after another.
    QList<Answer> runTogether(const QList<Statement>& statements, Together how);
    QList<Answer> runTogetherOnSqlite(const QList<Statement>& statements, Together how);
    QList<Answer> runTogetherOnServer(const QList<Statement>& statements, Together how);
    // The commit whose answer the line lost: the session is opened anew and the server asked whether the
    // transaction is stored (its id, kept from its first exchange). Returns when it is; throws DbError
    // (nothing saved, or not known) otherwise.
    void findCommit();

    QSqlDatabase database() const;
    // The second session that streams read through (the server only), opened at the first stream.
    QSqlDatabase streamDatabase();
    QString streamSessionName() const;
    // Waits for the stream's session opening ahead (openStreamAhead), if one is under way: its session is
    // this thread's from then on.
    void waitForStreamOpening();
    // The embedded database's own handle, opened by the driver. Throws DbError when it is not open.
    sqlite3* sqliteHandle() const;
    // A statement on the embedded database, prepared and bound on the driver's handle and stepped
    // directly: the driver would turn every value of every row into text of its own and a copy of it
    // before the caller reads the few it needs.
    std::unique_ptr<class SqliteStatement> sqliteStatement(const QString& sql, const QVariantList& params);
    // The values bound as the backend stores them (SqlValue::toParameter), after the failure injector saw
    // the statement.
    QVariantList boundValues(const QString& sql, const QVariantList& params) const;
    // A write on the embedded database, through the last one's prepared statement when its text is the
    // same (the statements of a long insert), else prepared anew; returns the rows it changed.
    int executeOnSqlite(const QString& sql, const QVariantList& params);
    Recordset queryOnSqlite(const QString& sql, const QVariantList& params);
    // Runs one statement of the embedded database; inside a transaction the database's own undoing of
    // the transaction is noted.
    void runStatement(const std::function<void()>& statement);
    // The embedded database opened for reading only (its file could not be written when it was opened), or
    // whose writes were refused as read-only (its side files could not be written: another user's, or
    // read-only), is opened anew before a write outside a transaction, so that a file made writable
    // meanwhile takes it without a restart; its side files are given the file's permissions first
    // (SqliteSideFiles).
    void reopenIfReadOnly();
    // Ends the open transaction with COMMIT or ROLLBACK.
    void endTransaction(const QString& sql);
    // The server only: the session of the database is no longer open (the server dropped it).
    bool sessionLost(const QSqlDatabase& db) const;
    // After a failure on a stream's session: whether it found the session dropped (then closed, so
    // that the next stream opens it anew).
    bool closeIfLost(QSqlDatabase db, const DbError& failure);
    // Closes a session; the connection's own forgets the statements prepared on it.
    void closeSession(QSqlDatabase& db);
    // A session on the server under the settings, added under the name and not yet opened: the program's
    // own driver (ServerDriver), whose opening sends no statement.
    static QSqlDatabase addServerSession(const ConnectionSettings& settings, const QString& name);
    // Opens the database's session anew and sets it up; DbError when the server cannot be reached.
    void reopenSession(QSqlDatabase db, QList<FirstLook>* look = nullptr);
    // The settings every session of the connection gets when it opens, run on an open session.
    // `look` (the first opening only) is read before it, in the same exchange on the server.
    void setUpSession(const QSqlDatabase& db, QList<FirstLook>* look = nullptr);
    // The dialect's settings of a session; on the server after the lock wait (serverSettings).
    QStringList sessionSettings() const;
    QStringList serverSettings() const;
    // A server session set up in one exchange: the look's reads (their values bound as `lookValues`) and
    // then the settings; the look's answers are kept in it, a setting's failure is thrown (a session the
    // server ended meanwhile as DbError::connectionLost()). Touches nothing of a connection: it may run on
    // another thread.
    static void setUpServerSession(ServerSession& session, const QStringList& settings,
                                   QList<FirstLook>* look, const QList<QVariantList>& lookValues);
    // Runs the dialect's upkeep of the planner's knowledge (Dialect::plannerUpkeepAtOpen, AtClose) on a
    // connection that may write, waiting at most `lockWaitMs` for another's lock; a failure leaves it for
    // another time.
    void keepPlannerInformed(const QStringList& statements, int lockWaitMs) noexcept;
    // How long the closing upkeep waits for another counter's lock: the program is ending.
    static constexpr int ClosingLockWaitMs = 1000;
    // The connection's own session on the server, on the driver's current handle.
    ServerSession& server();
    // The transaction went with its session: noted, so that the rest of it and its commit fail alike.
    DbError transactionLost();
    // A failure of statements sent together inside a transaction: the transaction is doomed by it.
    DbError dooms(const DbError& failure);
    static QString lockWaitStatement(int milliseconds);
    void runInjected(const QString& sql) const;
    // Counts a row read (by a stream or a query) and asks the watch every so many rows; throws the
    // cancellation.
    void rowRead();
    static int sqliteBusy(void* context, int count);
    static int sqliteProgress(void* context);
    // How often a watched statement on the embedded database asks its watch: often enough for a painted
    // window, rarely enough to cost nothing measurable.
    static constexpr int SqliteWatchInstructions = 4000;

    ConnectionSettings m_settings;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    bool m_inTransaction = false;
    std::optional<DbError> m_transactionUndoneBy; // the error for which the database undid the transaction
    // Set by Transaction::undoWholeOnFailure: statements run without their own undo point, and the first
    // that fails dooms the transaction (m_transactionFailedBy), which is then only rolled back.
    bool m_wholeOnFailure = false;
    std::optional<DbError> m_transactionFailedBy;
    // Inside a transaction on the server: the last statement's undo point is still set (let go as the next
    // statement's is set, or by the transaction's end).
    bool m_statementUndoPoint = false;
    // On the server a transaction's BEGIN goes with its first exchange; until then nothing of it is sent.
    bool m_beginSent = false;
    // The server's id of the open transaction, read in its first exchange, and its session's server
    // process: asked after when the line drops with the commit under way.
    QString m_transactionId;
    int m_transactionPid = 0;
    bool m_commitFound = false; // the last commit's answer was lost and the server found it stored
    // The writes waiting for the next exchange (executeLater).
    QList<Statement> m_later;
    std::unique_ptr<ServerSession> m_server;
    bool m_streamOpen = false;
    std::future<void> m_streamOpening; // the stream's session opening ahead, on a thread of its own
    bool m_writeRefused = false; // the embedded database refused a write as read-only (reopenIfReadOnly)
    FailureInjector m_failureInjector;
    StatementWatch* m_watch = nullptr;
    // The embedded database's last write, kept prepared on the handle it was prepared on; finalised
    // before the handle closes.
    std::unique_ptr<class SqliteStatement> m_lastWrite;
    QString m_lastWriteSql;
    sqlite3* m_lastWriteHandle = nullptr;
    qint64 m_rowsRead = 0;
    int m_lockWaitMs = DefaultLockWaitMs;
    std::function<void()> m_lockWaitHook;
    std::function<void()> m_reopenHook;
    QElapsedTimer m_lockWaitClock;
};

// A database transaction for the lifetime of the object: begun at construction (on SQLite as an
// immediate write transaction, so counters drawn inside it are locked), rolled back at destruction unless
// committed.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // How a commit came to be known: answered, or, on the server, found stored after the line dropped
    // before its answer came (the session opened anew and the server asked).
    enum class Committed { Answered, FoundAfterLostAnswer };
    // Commits, with the writes that wait. Where the line to the server drops once the commit is sent, the
    // server is asked on a new session whether it is stored: it returns when it is, and throws the lost
    // connection's DbError (nothing saved) when it is not, or DbError::commitNotKnown() when the server
    // cannot tell yet.
    Committed commit();
    void rollback();
    Connection& connection() const { return m_connection; }

    // For a save that keeps nothing unless every statement succeeds: from here on a failing statement
    // dooms the whole transaction instead of undoing only itself, so the statements need no undo point of
    // their own (on the server a savepoint and its release are two more round trips each). Every further
    // statement, and the commit, fail with the first error; the transaction is rolled back.
    void undoWholeOnFailure();

private:
    Connection& m_connection;
    bool m_open = true;
};

// A counter stored as the last number used, in one row of a table.
struct CounterRef {
    QString table;  // a constant table name
    QString column; // a constant column name
    QString where;  // condition with "?" placeholders, or empty for a one-row table
    QVariantList whereParams;
};

// Reads the counter under a write lock inside the open transaction, adds one (empty or null counts as 0),
// writes the new value back unpadded and returns it. Throws DbError when there is no counter row.
qint64 drawCounter(Transaction& transaction, const CounterRef& counter);
// Reads the counter under the same write lock and leaves it unchanged: a save that writes no new number
// takes it so that it runs one at a time with the saves that draw one. Returns the stored value (empty or
// null counts as 0). Throws DbError when there is no counter row.
qint64 lockCounter(Transaction& transaction, const CounterRef& counter);
// Writes a counter value unpadded (used when a caller skips numbers that are already taken).
void writeCounter(Transaction& transaction, const CounterRef& counter, qint64 value);
