#include "Connection.h"

#include "DriverHandles.h"
#include "ReadOnlyStatement.h"
#include "RowStreamSource.h"
#include "ServerTls.h"
#include "SqlValue.h"
#include "SqliteApi.h"
#include "SqliteColumns.h"
#include "SqliteSideFiles.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace
{

// How often a watched statement on the embedded database asks its watch: often enough for a painted window,
// rarely enough to cost nothing measurable.
constexpr int WatchInstructions = 4000;

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kz4-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

ConnectionSettings ConnectionSettings::embedded(const QString& file)
{
    ConnectionSettings s;
    s.backend = Backend::Sqlite;
    s.sqliteFile = file;
    return s;
}

ConnectionSettings ConnectionSettings::server(const QString& serverName, const QString& password)
{
    ConnectionSettings s;
    s.backend = Backend::Postgres;
    const QString name = serverName.trimmed();
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? name.mid(colon + 1).toInt(&ok) : 0;
    s.host = ok ? name.left(colon) : name;
    s.port = ok ? port : 5432;
    s.password = password;
    return s;
}

Connection::Connection(ConnectionSettings settings)
    : m_settings(std::move(settings)), m_name(nextConnectionName()),
      m_dialect(Dialect::create(m_settings.backend))
{
}

namespace
{
QString driverName(Backend backend)
{
    return backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}
} // namespace

bool Connection::driverAvailable(Backend backend)
{
    return QSqlDatabase::isDriverAvailable(driverName(backend));
}

std::unique_ptr<Connection> Connection::open(const ConnectionSettings& settings)
{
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
            db = QSqlDatabase::addDatabase(driverName(settings.backend), connection->m_name);
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.databaseName);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setConnectOptions(ServerTls::connectOptions(settings));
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
            connection->setUpSession(db);
        } catch (const DbError& e) {
            // The server ended the new session as it was being set up (a drop of every session reached it
            // too): one new session more.
            if (e.cause() != DbError::Cause::ConnectionLost)
                throw;
            connection->reopenSession(db);
        }
    }
    return connection;
}

// The lock wait first, then the dialect's settings: the compiling of statements to machine code (JIT)
// switched off among them.
void Connection::setUpSession(const QSqlDatabase& db)
{
    QStringList settings = dialect().sessionSetup();
    if (m_settings.plansForAnyValues && !dialect().plansForAnyValuesSetup().isEmpty())
        settings << dialect().plansForAnyValuesSetup();
    if (backend() == Backend::Postgres)
        settings.prepend(lockWaitStatement(m_lockWaitMs));
    for (const QString& statement : std::as_const(settings)) {
        QSqlQuery setup(db);
        QElapsedTimer waited;
        waited.start();
        while (!setup.exec(statement)) {
            if (sessionLost(db))
                throw DbError::connectionLost();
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
    // The statements prepared on the session are freed while it is open: they go with it in any case.
    if (db.connectionName() == m_name)
        m_prepared.clear();
    db.close();
}

// A new session that the server ended while it was being set up (a drop of every session reached it too)
// is opened once more: its set-up only reads and sets.
void Connection::reopenSession(QSqlDatabase db)
{
    for (bool again = false;; again = true) {
        closeSession(db); // frees what is left of the dropped session
        if (!db.open()) {
            const DbError error = ServerTls::openFailure(db.lastError(), m_settings);
            if (error.number() == DbErrorNumber::AuthenticationFailed ||
                error.cause() == DbError::Cause::ServerUnverified)
                throw error;
            throw DbError::serverUnreachable();
        }
        try {
            setUpSession(db);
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

// The server waits for a lock by itself; the number is formatted here, never taken from text.
QString Connection::lockWaitStatement(int milliseconds)
{
    return QStringLiteral("SET lock_timeout = %1").arg(milliseconds);
}

void Connection::setLockWaitLimit(int milliseconds)
{
    m_lockWaitMs = milliseconds;
    if (backend() == Backend::Postgres)
        runOnSession(lockWaitStatement(milliseconds),
                     [this, milliseconds](QSqlQuery& q) { runOn(q, lockWaitStatement(milliseconds)); });
}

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

void Connection::setWatch(StatementWatch* watch)
{
    m_watch = watch;
    m_rowsRead = 0;
    if (backend() == Backend::Sqlite)
        DriverHandles::setSqliteProgressHandler(database(), WatchInstructions,
                                                watch ? &Connection::sqliteProgress : nullptr, this);
}

bool Connection::execWatched(const QSqlQuery& q, const std::function<bool()>& exec)
{
    if (!m_watch || backend() != Backend::Postgres)
        return exec();
    // The server may work long before it hands over the first row. This thread waits for it without
    // touching the session, so the one thread using it at any time is the helper.
    const DriverHandles::PostgresCancel cancel(q);
    std::packaged_task<bool()> task(exec);
    std::future<bool> done = task.get_future();
    std::thread runner(std::move(task));
    // A cancel that reaches the server before it has begun the statement is lost, so it is sent again
    // every so many steps until the statement has ended.
    constexpr int StepsBetweenCancels = 10;
    int stepsCancelled = 0;
    while (done.wait_for(std::chrono::milliseconds(LockWaitStepMs)) != std::future_status::ready) {
        if (stepsCancelled == 0 && m_watch->keepGoing(m_rowsRead))
            continue;
        if (stepsCancelled++ % StepsBetweenCancels == 0)
            cancel.send();
    }
    const bool cancelled = stepsCancelled > 0;
    runner.join();
    const bool executed = done.get();
    if (cancelled && executed)
        throw DbError::cancelled(); // it ended before the cancel reached it: the work still stops
    return executed;
}

void Connection::rowRead(const QSqlQuery* query)
{
    constexpr qint64 RowsBetweenAsks = 256;
    if (!m_watch || ++m_rowsRead % RowsBetweenAsks != 0 || m_watch->keepGoing(m_rowsRead))
        return;
    // The server would otherwise go on sending the rest of the rows, which the driver reads to the end
    // when the query is put away.
    if (query && backend() == Backend::Postgres)
        DriverHandles::PostgresCancel(*query).send();
    throw DbError::cancelled();
}

Connection::~Connection()
{
    m_lastWrite.reset();
    const QString streamName = streamSessionName();
    if (QSqlDatabase::contains(streamName)) {
        QSqlDatabase::database(streamName, false).close();
        QSqlDatabase::removeDatabase(streamName);
    }
    {
        QSqlDatabase db = database();
        if (db.isOpen() && m_inTransaction)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        closeSession(db); // also what is left of a session the server dropped
    }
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

void Connection::runOn(QSqlQuery& q, const QString& sql) const
{
    if (!q.exec(sql))
        throw DbError::fromSqlError(q.lastError(), backend());
}

void Connection::runInternal(const QString& sql)
{
    QSqlQuery q(database());
    runOn(q, sql);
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
        DriverHandles::setSqliteProgressHandler(db, WatchInstructions, &Connection::sqliteProgress, this);
    setUpSession(db);
}

void Connection::beginTransaction(const QString& sql)
{
    reopenIfReadOnly();
    // On a session opened anew if need be, as any statement outside a transaction (run again when the
    // session dropped under it, as a read is: a transaction begun on a dropped session is gone with it).
    runOnSession(sql, [this, &sql](QSqlQuery& q) {
        runInjected(sql);
        runOn(q, sql);
    });
}

void Connection::endTransaction(const QString& sql)
{
    runInjected(sql);
    // The driver may have found the session ended as it finished reading the last statement's rows.
    if (sessionLost(database()))
        throw transactionLost();
    try {
        runInternal(sql);
    } catch (const DbError& e) {
        if (closeIfLost(database(), e))
            throw transactionLost();
        throw;
    }
}

// A session the server ended while it was idle is found before the statement is sent, so that the
// statement is sent once, on a new session. A statement that the drop cuts as it runs may have been
// carried out by the server before the connection broke: only one that changes nothing stored (the
// text, isReadOnlyStatement) runs once more; any other fails. A statement kept prepared whose tables were
// changed meanwhile in a way the server will not run it prepared is prepared anew and run once more.
void Connection::runOnSession(const QString& sql, const std::function<void(QSqlQuery&)>& statement)
{
    if (!m_inTransaction && backend() == Backend::Postgres)
        DriverHandles::takeIdleSessionInput(database());
    bool preparedAgain = false;
    for (bool again = false;;) {
        if (sessionLost(database())) {
            if (m_inTransaction)
                throw transactionLost();
            reopenSession(database());
        }
        QSqlQuery q(database());
        try {
            runStatement([&] { statement(q); });
            return;
        } catch (const DbError& e) {
            // Freed here, after the failed statement was undone: the server refuses every statement,
            // the freeing of one among them, in a transaction where one failed and was not undone.
            if (std::exchange(m_preparedOutdated, false)) {
                m_prepared.remove(sql);
                if (!std::exchange(preparedAgain, true))
                    continue;
            }
            if (!closeIfLost(database(), e))
                throw;
            if (m_inTransaction)
                throw transactionLost();
            if (again || !isReadOnlyStatement(sql))
                throw DbError::connectionLost();
            again = true;
        }
    }
}

void Connection::runStatement(const std::function<void()>& statement)
{
    if (m_transactionUndoneBy)
        throw *m_transactionUndoneBy;
    if (m_transactionFailedBy)
        throw *m_transactionFailedBy;
    try {
        runGuarded(statement);
    } catch (const DbError& e) {
        if (backend() == Backend::Sqlite && e.number() == DbErrorNumber::ReadOnly)
            m_writeRefused = true;
        if (m_inTransaction && backend() == Backend::Sqlite && sqlite3_get_autocommit(sqliteHandle()) != 0)
            m_transactionUndoneBy = e;
        else if (m_inTransaction && m_wholeOnFailure)
            m_transactionFailedBy = e;
        throw;
    }
}

void Connection::runGuarded(const std::function<void()>& statement)
{
    const std::optional<Dialect::StatementGuard> guard =
        m_inTransaction && !m_wholeOnFailure ? m_dialect->statementGuard() : std::nullopt;
    if (!guard) {
        statement();
        return;
    }
    // The undo point of the statement before, kept until now, is let go as this one's is set: one exchange
    // with the server between two statements instead of two.
    runInternal(m_statementUndoPoint ? guard->renew : guard->begin);
    m_statementUndoPoint = true;
    try {
        statement();
    } catch (const DbError& e) {
        // A session the server dropped took the whole transaction with it: nothing to undo there.
        if (e.cause() == DbError::Cause::Statement && !sessionLost(database())) {
            try {
                runInternal(guard->undo);
            } catch (const DbError&) {
                // The connection itself failed; the statement's own error says more.
            }
        }
        throw;
    }
}

void Connection::prepareStatement(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    runInjected(sql);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!execWatched(q, [&q, &sql] { return q.exec(sql); }))
            throw DbError::fromSqlError(q.lastError(), backend());
        return;
    }
    prepareOnly(q, sql);
    if (!runPrepared(q, params))
        throw DbError::fromSqlError(q.lastError(), backend());
}

void Connection::prepareOnly(QSqlQuery& q, const QString& sql)
{
    // The server reads a statement with parameters before it is given them, and may wait there for a
    // table another workstation holds: watched as the statement itself.
    if (!execWatched(q, [&q, &sql] { return q.prepare(sql); }))
        throw DbError::fromSqlError(q.lastError(), backend());
}

bool Connection::runPrepared(QSqlQuery& q, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, SqlValue::toParameter(params[i], backend()));
    return execWatched(q, [&q] { return q.exec(); });
}

QSqlQuery& Connection::runOnConnectionSession(QSqlQuery& oneOff, const QString& sql,
                                              const QVariantList& params)
{
    if (params.isEmpty() || backend() != Backend::Postgres) {
        prepareStatement(oneOff, sql, params);
        return oneOff;
    }
    runInjected(sql);
    QSqlQuery* kept = m_prepared.object(sql);
    if (!kept) {
        auto prepared = std::make_unique<QSqlQuery>(database());
        prepared->setForwardOnly(true);
        prepareOnly(*prepared, sql);
        kept = prepared.get();
        m_prepared.insert(sql, prepared.release());
    }
    if (!runPrepared(*kept, params)) {
        const QSqlError error = kept->lastError();
        // The server refuses to run a prepared query whose columns a change of its tables changed.
        if (error.nativeErrorCode() == QLatin1String(PreparedResultChanged))
            m_preparedOutdated = true;
        throw DbError::fromSqlError(error, backend());
    }
    return *kept;
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    reopenIfReadOnly();
    int changed = -1;
    if (backend() == Backend::Sqlite) {
        runStatement([&] { changed = executeOnSqlite(sql, params); });
        return changed;
    }
    // The query outlives a failed statement's undo, so that the server can free it afterwards.
    runOnSession(sql, [&](QSqlQuery& oneOff) {
        changed = runOnConnectionSession(oneOff, sql, params).numRowsAffected();
    });
    return changed;
}

namespace
{

// Reads the rows of an executed query with the same value types on both backends: the embedded database
// stores dates as text, which is read back as QDate or QDateTime as the server gives them.
class RowReader
{
public:
    RowReader(const QSqlQuery& q, Backend backend)
    {
        if (backend == Backend::Sqlite)
            m_kinds = SqliteColumns::kinds(q);
    }
    QVariant value(const QSqlQuery& q, int column) const
    {
        const QVariant stored = q.value(column);
        return column < m_kinds.size() ? SqliteColumns::read(stored, m_kinds[column]) : stored;
    }

private:
    QList<SqliteColumns::Kind> m_kinds;
};

} // namespace

Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    Recordset rs;
    if (backend() == Backend::Sqlite) {
        runStatement([&] {
            const std::unique_ptr<SqliteStatement> statement = sqliteStatement(sql, params);
            rs = Recordset(statement->fieldNames());
            Recordset::Row row(statement->columnCount());
            while (statement->step()) {
                for (int i = 0; i < row.size(); ++i)
                    row[i] = statement->value(i);
                rs.appendRow(row);
                rowRead(nullptr);
            }
        });
        rs.moveFirst();
        return rs;
    }
    runOnSession(sql, [&](QSqlQuery& oneOff) {
        QSqlQuery& q = runOnConnectionSession(oneOff, sql, params);
        const QSqlRecord record = q.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        const RowReader reader(q, backend());
        rs = Recordset(names);
        Recordset::Row row(record.count());
        while (q.next()) {
            for (int i = 0; i < record.count(); ++i)
                row[i] = reader.value(q, i);
            rs.appendRow(row);
            rowRead(&q);
        }
        // A read that failed part way (a cancel among them) must not pass for the end of the rows.
        if (q.lastError().isValid())
            throw DbError::fromSqlError(q.lastError(), backend());
    });
    rs.moveFirst();
    return rs;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    QVariant value;
    if (backend() == Backend::Sqlite) {
        runStatement([&] {
            const std::unique_ptr<SqliteStatement> statement = sqliteStatement(sql, params);
            if (statement->step())
                value = statement->value(0);
        });
        return value;
    }
    runOnSession(sql, [&](QSqlQuery& oneOff) {
        QSqlQuery& q = runOnConnectionSession(oneOff, sql, params);
        const RowReader reader(q, backend());
        if (q.next())
            value = reader.value(q, 0);
    });
    return value;
}

QString Connection::streamSessionName() const
{
    return m_name + QStringLiteral("-stream");
}

QSqlDatabase Connection::streamDatabase()
{
    const QString name = streamSessionName();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid())
        db = QSqlDatabase::cloneDatabase(database(), name);
    // Opened at the first stream, and anew after the server dropped it (also while it was idle); under
    // the settings of the connection's own session.
    DriverHandles::takeIdleSessionInput(db);
    if (!db.isOpen())
        reopenSession(db);
    return db;
}

sqlite3* Connection::sqliteHandle() const
{
    sqlite3* handle = DriverHandles::sqlite(database());
    if (!handle)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The database connection is not open."));
    return handle;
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

RowStream Connection::stream(const QString& sql, const QVariantList& params, StreamMemory memory)
{
    if (m_streamOpen)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("Another stream of rows is still open."));
    auto source = std::make_unique<RowStream::Source>();
    source->backend = backend();
    if (backend() == Backend::Postgres && m_inTransaction) {
        source->buffered = true;
        source->rows = query(sql, params);
        return RowStream(std::move(source));
    }
    if (backend() == Backend::Sqlite) {
        source->statement = sqliteStatement(sql, params);
        source->firstIsRow = source->statement->step();
        source->firstStepped = true;
        m_streamOpen = true;
        source->release = [this] { m_streamOpen = false; };
        source->rowRead = [this] { rowRead(nullptr); };
        return RowStream(std::move(source));
    }
    // The server's driver hands the rows of a forward-only query over one by one, and drops those not yet
    // read when another statement runs on the same session: the stream gets a session of its own. A
    // stream that finds it dropped begins once more on a new one.
    QStringList streamSetup;
    if (memory != StreamMemory::Session)
        streamSetup << dialect().largeSortsSetup();
    if (memory == StreamMemory::LargeSortsInParallel)
        streamSetup << dialect().parallelWorkersSetup();
    streamSetup.removeAll(QString());
    const QString settingsAgain = streamSetup.isEmpty() ? QString() : dialect().sessionSettingsAgain();
    // The session has its own settings again when the stream ends or its statement fails; one the server
    // dropped meanwhile opens with it at the next stream.
    const auto giveSettingsBack = [this, settingsAgain] {
        if (!settingsAgain.isEmpty())
            QSqlQuery(settingsAgain, QSqlDatabase::database(streamSessionName(), false));
    };
    for (int attempt = 1;; ++attempt) {
        const QSqlDatabase db = streamDatabase();
        source->query = std::make_unique<QSqlQuery>(db);
        try {
            for (const QString& setup : streamSetup)
                prepareStatement(*source->query, setup, {});
            prepareStatement(*source->query, sql, params);
            break;
        } catch (const DbError& e) {
            source->query.reset();
            if (!closeIfLost(db, e)) {
                giveSettingsBack();
                throw;
            }
            if (attempt > 1)
                throw DbError::connectionLost();
        }
    }
    m_streamOpen = true;
    source->release = [this, giveSettingsBack] {
        m_streamOpen = false;
        giveSettingsBack();
    };
    source->rowRead = [this, query = source->query.get()] { rowRead(query); };
    return RowStream(std::move(source));
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (connection.m_inTransaction)
        throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("A transaction is already open."));
    try {
        connection.beginTransaction(connection.dialect().beginTransaction());
    } catch (const DbError& e) {
        throw e.inSave();
    }
    connection.m_inTransaction = true;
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

void Transaction::commit()
{
    if (!m_open)
        return;
    if (const std::optional<DbError> undone =
            std::exchange(m_connection.m_transactionUndoneBy, std::nullopt)) {
        m_open = false;
        m_connection.m_inTransaction = false;
        m_connection.m_wholeOnFailure = false;
        m_connection.m_transactionFailedBy.reset();
        throw *undone;
    }
    if (const std::optional<DbError> failed = m_connection.m_transactionFailedBy) {
        rollback();
        throw *failed;
    }
    m_connection.endTransaction(QStringLiteral("COMMIT"));
    m_open = false;
    m_connection.m_inTransaction = false;
    m_connection.m_wholeOnFailure = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.m_inTransaction = false;
    m_connection.m_wholeOnFailure = false;
    m_connection.m_transactionFailedBy.reset();
    if (std::exchange(m_connection.m_transactionUndoneBy, std::nullopt))
        return; // the database has undone it already
    // The server undoes the transaction of a session it drops, also one dropped as it is rolled back.
    const QSqlDatabase db = m_connection.database();
    if (m_connection.sessionLost(db))
        return;
    try {
        m_connection.endTransaction(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        m_connection.m_transactionUndoneBy.reset();
        if (!m_connection.sessionLost(db))
            throw;
    }
}

namespace
{

QString whereClause(const CounterRef& counter)
{
    return counter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + counter.where;
}

} // namespace

qint64 lockCounter(Transaction& transaction, const CounterRef& counter)
{
    Connection& c = transaction.connection();
    const Recordset rs =
        c.query(QStringLiteral("SELECT %1 FROM %2%3%4")
                    .arg(counter.column, counter.table, whereClause(counter), c.dialect().forUpdate()),
                counter.whereParams);
    if (rs.isEmpty())
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("The counter %1.%2 has no row.").arg(counter.table, counter.column));
    return rs.integer(rs.fieldNames().constFirst());
}

qint64 drawCounter(Transaction& transaction, const CounterRef& counter)
{
    const qint64 next = lockCounter(transaction, counter) + 1;
    writeCounter(transaction, counter, next);
    return next;
}

void writeCounter(Transaction& transaction, const CounterRef& counter, qint64 value)
{
    QVariantList params{QString::number(value)};
    params += counter.whereParams;
    transaction.connection().execute(
        QStringLiteral("UPDATE %1 SET %2 = ?%3").arg(counter.table, counter.column, whereClause(counter)),
        params);
}
