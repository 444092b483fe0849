// Rows read once, one at a time (reports): on the embedded database from a statement stepped directly, on
// the server through a second session, which hands the rows over as the server sends them.
#include "Connection.h"

#include "DriverHandles.h"
#include "RowStreamSource.h"
#include "ServerSession.h"
#include "ServerStream.h"
#include "SqliteStatement.h"

#include <QSqlDriver>
#include <QThread>

void Connection::rowRead()
{
    constexpr qint64 RowsBetweenAsks = 256;
    if (!m_watch || ++m_rowsRead % RowsBetweenAsks != 0 || m_watch->keepGoing(m_rowsRead))
        return;
    // A stream left so cancels its statement on the server (ServerStream).
    throw DbError::cancelled();
}

QString Connection::streamSessionName() const
{
    return m_name + QStringLiteral("-stream");
}

void Connection::openStreamAhead()
{
    if (backend() != Backend::Postgres || m_streamOpening.valid() ||
        QSqlDatabase::contains(streamSessionName()))
        return;
    QThread* const owner = QThread::currentThread();
    m_streamOpening = std::async(std::launch::async, [settings = m_settings, name = streamSessionName(),
                                                      setup = serverSettings(), owner] {
        QSqlDatabase db = addServerSession(settings, name);
        try {
            if (db.open()) {
                ServerSession session(DriverHandles::postgres(db));
                setUpServerSession(session, setup, nullptr, {});
            }
        } catch (...) {
            // Whatever went wrong is the stream's to meet: it opens the session anew and tells it.
            db.close();
        }
        db.driver()->moveToThread(owner);
    });
}

void Connection::waitForStreamOpening()
{
    if (!m_streamOpening.valid())
        return;
    m_streamOpening.wait();
    m_streamOpening = {};
}

QSqlDatabase Connection::streamDatabase()
{
    waitForStreamOpening();
    const QString name = streamSessionName();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid())
        db = addServerSession(m_settings, name);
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
        source->rowRead = [this] { rowRead(); };
        return RowStream(std::move(source));
    }
    // The rows come through a session of their own, opened at the first stream and kept: statements run
    // on the connection's own session while they are read cannot cut them short. The statement goes in
    // one exchange with what sets the session up for it and what gives its settings back after it, so
    // that its settings end with it, however it ends. A stream that finds the session dropped begins once
    // more on a new one.
    QStringList streamSetup;
    if (memory != StreamMemory::Session)
        streamSetup << dialect().largeSortsSetup();
    if (memory == StreamMemory::LargeSortsInParallel)
        streamSetup << dialect().parallelWorkersSetup();
    streamSetup.removeAll(QString());
    QStringList settingsAgain;
    if (!streamSetup.isEmpty())
        settingsAgain << dialect().sessionSettingsAgain();
    const QVariantList bound = boundValues(sql, params);
    const ServerStream::KeepGoing keepGoing = [this] { return !m_watch || m_watch->keepGoing(m_rowsRead); };
    for (int attempt = 1;; ++attempt) {
        const QSqlDatabase db = streamDatabase();
        try {
            source->server = std::make_unique<ServerStream>(DriverHandles::postgres(db), streamSetup, sql,
                                                            bound, settingsAgain, keepGoing);
            break;
        } catch (const DbError& e) {
            source->server.reset();
            if (!closeIfLost(db, e))
                throw;
            if (attempt > 1)
                throw DbError::connectionLost();
        }
    }
    m_streamOpen = true;
    source->release = [this] { m_streamOpen = false; };
    source->rowRead = [this] { rowRead(); };
    return RowStream(std::move(source));
}
