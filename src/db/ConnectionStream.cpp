// Rows read once, one at a time (reports): on the embedded database from a statement stepped directly, on
// the server through a second session of the driver's, which hands the rows over as the server sends them.
#include "Connection.h"

#include "DriverHandles.h"
#include "RowStreamSource.h"
#include "SqlValue.h"
#include "SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <future>
#include <thread>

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

void Connection::prepareStatement(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    runInjected(sql);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!execWatched(q, [&q, &sql] { return q.exec(sql); }))
            throw DbError::fromSqlError(q.lastError(), backend());
        return;
    }
    // The server reads a statement with parameters before it is given them, and may wait there for a
    // table another workstation holds: watched as the statement itself.
    if (!execWatched(q, [&q, &sql] { return q.prepare(sql); }))
        throw DbError::fromSqlError(q.lastError(), backend());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, SqlValue::toParameter(params[i], backend()));
    if (!execWatched(q, [&q] { return q.exec(); }))
        throw DbError::fromSqlError(q.lastError(), backend());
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
