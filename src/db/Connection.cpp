#include "Connection.h"
#include "SessionFacts.h"

#include "DriverHandles.h"
#include "ServerDriver.h"
#include "ServerSession.h"
#include "ServerTls.h"
#include "SqlValue.h"
#include "SqliteApi.h"
#include "SqliteSideFiles.h"
#include "SqliteStatement.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <utility>

namespace
{

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kz4-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString driverName(Backend backend)
{
    return backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

} // namespace

QSqlDatabase Connection::addServerSession(const ConnectionSettings& settings, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(new ServerDriver, name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(ServerTls::connectOptions(settings));
    return db;
}

Connection::Connection(ConnectionSettings settings)
    : m_settings(std::move(settings)), m_name(nextConnectionName()),
      m_dialect(Dialect::create(m_settings.backend))
{
}

bool Connection::driverAvailable(Backend backend)
{
    return QSqlDatabase::isDriverAvailable(driverName(backend));
}

std::unique_ptr<Connection> Connection::open(const ConnectionSettings& settings)
{
    QList<FirstLook> none;
    return open(settings, none);
}

std::unique_ptr<Connection> Connection::open(const ConnectionSettings& settings, QList<FirstLook>& look)
{
    Q_ASSERT(look.isEmpty() || settings.backend == Backend::Postgres);
    std::unique_ptr<Connection> connection(new Connection(settings));
    {
        QSqlDatabase db;
        if (settings.backend == Backend::Sqlite) {
            db = QSqlDatabase::addDatabase(driverName(settings.backend), connection->m_name);
            db.setDatabaseName(settings.sqliteFile);
            if (settings.readOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            SqliteSideFiles::matchDatabasePermissions(settings.sqliteFile);
        } else {
            db = addServerSession(settings, connection->m_name);
            ServerTls::checkAuthority(settings);
        }
        if (!db.isValid())
            throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("No database driver is available."));
        if (!db.open())
            throw settings.backend == Backend::Postgres
                ? ServerTls::openFailure(db.lastError(), settings)
                : DbError::fromSqlError(db.lastError(), settings.backend, true);
        if (settings.backend == Backend::Sqlite)
            DriverHandles::setSqliteBusyHandler(db, &Connection::sqliteBusy, connection.get());
        try {
            connection->setUpSession(db, &look);
        } catch (const DbError& e) {
            // The server ended the new session as it was being set up (a drop of every session reached it
            // too): one new session more, with the look once more.
            if (e.cause() != DbError::Cause::ConnectionLost)
                throw;
            connection->reopenSession(db, &look);
        }
    }
    connection->keepPlannerInformed(connection->dialect().plannerUpkeepAtOpen(), connection->m_lockWaitMs);
    return connection;
}

void Connection::keepPlannerInformed(const QStringList& statements, int lockWaitMs) noexcept
{
    if (statements.isEmpty() || backend() != Backend::Sqlite || m_settings.readOnly || m_inTransaction)
        return;
    const int usualWait = m_lockWaitMs;
    m_lockWaitMs = lockWaitMs;
    try {
        for (const QString& statement : statements) {
            SqliteStatement upkeep(sqliteHandle(), statement, {});
            while (upkeep.step()) {
            }
        }
    } catch (const DbError&) {
        // Another counter held the database too long, or it cannot be written: the next opening or
        // closing tries again; nothing the program reads depends on it.
    }
    m_lockWaitMs = usualWait;
}

// The lock wait first, then the dialect's settings: the compiling of statements to machine code (JIT)
// switched off among them. On the server they all go in one exchange.
void Connection::setUpSession(const QSqlDatabase& db, QList<FirstLook>* look)
{
    if (backend() == Backend::Postgres) {
        QList<QVariantList> lookValues;
        if (look) {
            for (const FirstLook& read : std::as_const(*look))
                lookValues << boundValues(read.sql, read.params);
        }
        // The stream's second session is set up on its own handle, as the connection's own is.
        const bool own = db.connectionName() == m_name;
        ServerSession other(DriverHandles::postgres(db));
        ServerSession& session = own ? server() : other;
        if (own)
            session.restartOn(DriverHandles::postgres(db));
        setUpServerSession(session, serverSettings(), look, lookValues);
        return;
    }
    for (const QString& statement : sessionSettings()) {
        QSqlQuery setup(db);
        QElapsedTimer waited;
        waited.start();
        while (!setup.exec(statement)) {
            const DbError failure = DbError::fromSqlError(setup.lastError(), backend());
            // Counters opening a new embedded database at once all switch it to its journal mode, and
            // those that lose the race are told at once that it is locked, without the busy handler's
            // wait: the setting is tried again, as a statement waits for a lock, until the limit.
            if (failure.number() != DbErrorNumber::LockTimeout || waited.elapsed() >= m_lockWaitMs)
                throw failure;
            QThread::msleep(LockWaitStepMs);
        }
    }
}

QStringList Connection::sessionSettings() const
{
    QStringList settings = dialect().sessionSetup();
    if (m_settings.plansForAnyValues && !dialect().plansForAnyValuesSetup().isEmpty())
        settings << dialect().plansForAnyValuesSetup();
    return settings;
}

QStringList Connection::serverSettings() const
{
    return QStringList{lockWaitStatement(m_lockWaitMs)} + sessionSettings();
}

void Connection::setUpServerSession(ServerSession& session, const QStringList& settings,
                                    QList<FirstLook>* look, const QList<QVariantList>& lookValues)
{
    QList<ServerSession::Statement> statements;
    const qsizetype looks = look ? look->size() : 0;
    for (qsizetype i = 0; i < looks; ++i)
        statements << ServerSession::Statement{look->at(i).sql, lookValues.value(i)};
    for (const QString& statement : settings)
        statements << ServerSession::Statement{statement, {}, false};
    try {
        QList<ServerSession::Answer> answers = session.exchange(statements, {}, false);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            ServerSession::Answer& answer = answers[i];
            if (i < looks) {
                FirstLook& read = (*look)[i];
                read.rows = std::move(answer.rows);
                read.rows.moveFirst();
                if (answer.failure)
                    read.failure = DbError::fromServer(answer.failure->sqlState, answer.failure->message);
            } else if (answer.failure) {
                throw DbError::fromServer(answer.failure->sqlState, answer.failure->message);
            }
        }
    } catch (const ServerSession::Broken&) {
        throw DbError::connectionLost();
    }
}

void Connection::handOverTo(QThread* thread)
{
    waitForStreamOpening();
    for (const QString& name : {m_name, streamSessionName()}) {
        if (!QSqlDatabase::contains(name))
            continue;
        if (QSqlDriver* driver = QSqlDatabase::database(name, false).driver())
            driver->moveToThread(thread);
    }
}

ServerSession& Connection::server()
{
    if (!m_server)
        m_server = std::make_unique<ServerSession>(DriverHandles::postgres(database()));
    return *m_server;
}

qint64 Connection::serverExchanges() const
{
    return m_server ? m_server->exchanges() : 0;
}

bool Connection::sessionLost(const QSqlDatabase& db) const
{
    // The server's driver counts a session open while the library holds it unbroken.
    return backend() == Backend::Postgres && !db.isOpen();
}

bool Connection::closeIfLost(QSqlDatabase db, const DbError& failure)
{
    // The library may still hold a session unbroken whose end the server has announced.
    if (backend() != Backend::Postgres || (failure.cause() == DbError::Cause::Statement && db.isOpen()))
        return false;
    closeSession(db);
    return true;
}

void Connection::closeSession(QSqlDatabase& db)
{
    // The statements prepared on the session go with it.
    if (db.connectionName() == m_name && m_server)
        m_server->restartOn(nullptr);
    db.close();
}

// A new session that the server ended while it was being set up (a drop of every session reached it too)
// is opened once more: its set-up only reads and sets.
void Connection::reopenSession(QSqlDatabase db, QList<FirstLook>* look)
{
    // The database may have been remade under the dropped session (a restore at another counter).
    if (db.connectionName() == m_name)
        SessionFacts::forget(*this);
    for (bool again = false;; again = true) {
        closeSession(db); // frees what is left of the dropped session
        if (!db.open()) {
            const DbError error = ServerTls::openFailure(db.lastError(), m_settings);
            if (error.number() == DbErrorNumber::AuthenticationFailed ||
                error.cause() == DbError::Cause::ServerUnverified)
                throw error;
            throw DbError::serverUnreachable(error.text());
        }
        try {
            setUpSession(db, look);
            return;
        } catch (const DbError& e) {
            if (again || e.cause() != DbError::Cause::ConnectionLost)
                throw;
        }
    }
}

DbError Connection::transactionLost()
{
    const DbError lost = DbError::connectionLost().inSave();
    m_transactionUndoneBy = lost;
    return lost;
}

DbError Connection::dooms(const DbError& failure)
{
    if (m_inTransaction && !m_transactionFailedBy && !m_transactionUndoneBy)
        m_transactionFailedBy = failure;
    return failure;
}

// The server waits for a lock by itself; the number is formatted here, never taken from text.
QString Connection::lockWaitStatement(int milliseconds)
{
    return QStringLiteral("SET lock_timeout = %1").arg(milliseconds);
}

void Connection::setLockWaitLimit(int milliseconds)
{
    m_lockWaitMs = milliseconds;
    if (backend() == Backend::Postgres)
        runTogether({Statement{lockWaitStatement(milliseconds), {}, false}}, Together::Alone);
}

void Connection::setWatch(StatementWatch* watch)
{
    m_watch = watch;
    m_rowsRead = 0;
    if (backend() == Backend::Sqlite)
        DriverHandles::setSqliteProgressHandler(database(), SqliteWatchInstructions,
                                                watch ? &Connection::sqliteProgress : nullptr, this);
}

Connection::~Connection()
{
    waitForStreamOpening();
    SessionFacts::forget(*this);
    m_lastWrite.reset();
    const QString streamName = streamSessionName();
    if (QSqlDatabase::contains(streamName)) {
        QSqlDatabase::database(streamName, false).close();
        QSqlDatabase::removeDatabase(streamName);
    }
    {
        QSqlDatabase db = database();
        if (db.isOpen() && m_inTransaction && (backend() == Backend::Sqlite || m_beginSent)) {
            try {
                endTransaction(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // The connection closes in any case; the server undoes what it did not commit.
            }
        }
        if (db.isOpen())
            keepPlannerInformed(dialect().plannerUpkeepAtClose(), ClosingLockWaitMs);
        closeSession(db); // also what is left of a session the server dropped
    }
    m_server.reset();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::runInjected(const QString& sql) const
{
    if (m_failureInjector) {
        if (std::optional<DbError> error = m_failureInjector(sql))
            throw *error;
    }
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariantList Connection::boundValues(const QString& sql, const QVariantList& params) const
{
    runInjected(sql);
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& value : params)
        bound << SqlValue::toParameter(value, backend());
    return bound;
}

QList<Connection::Answer> Connection::runTogether(const QList<Statement>& statements, Together how)
{
    return backend() == Backend::Sqlite ? runTogetherOnSqlite(statements, how)
                                        : runTogetherOnServer(statements, how);
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    return runTogether({Statement{sql, params, false}}, Together::Alone).constFirst().changed;
}

void Connection::executeLater(const QString& sql, const QVariantList& params)
{
    if (!m_inTransaction)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("No transaction is open to write in."));
    m_later << Statement{sql, params, false};
}

Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    Recordset rows = std::move(runTogether({Statement{sql, params, true}}, Together::Alone).first().rows);
    rows.moveFirst();
    return rows;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    const Recordset rows = query(sql, params);
    return rows.isEmpty() || rows.fieldCount() == 0 ? QVariant() : rows.value(0);
}
