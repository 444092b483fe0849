// The spare connection for reads off the window's thread: one session kept between reads, a fresh one after
// a failure, and none left once the program's own connection goes (a restore must be able to drop the
// database).

#include "Connection.h"
#include "DbError.h"
#include "ProgramState.h"
#include "ServerSessions.h"
#include "SpareConnection.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>
#include <QThread>

namespace
{

// A session the client closed ends on the server a moment later: longer on a busy machine.
constexpr int BusyMachineMs = 15000;

// Which session ran the job: the server's process, or the embedded database's connection object.
QString sessionOf(Connection& db)
{
    if (db.backend() == Backend::Postgres)
        return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString();
    return QString::number(quintptr(&db));
}

QString sessionOfARun(const ConnectionSettings& settings, int lane = 0)
{
    QString session;
    SpareConnection::run(
        lane, settings, [&](Connection& db) { session = sessionOf(db); },
        [&](const std::exception& e) { session = QStringLiteral("failed: ") + QString::fromUtf8(e.what()); })
        .wait();
    return session;
}

} // namespace

class tst_spareconnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SpareConnection::drop(); }

    // Two reads of a lane share a session, run off the caller's thread; the other lane has a session of
    // its own; drop() ends them and the next read opens another.
    void keptBetweenReadsUntilDropped_data() { TestDatabase::addBackendRows(); }
    void keptBetweenReadsUntilDropped()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        Qt::HANDLE thread = nullptr;
        SpareConnection::run(
            0, db->settings(), [&](Connection&) { thread = QThread::currentThreadId(); },
            [](const std::exception&) {})
            .wait();
        QVERIFY(thread && thread != QThread::currentThreadId());
        const QString first = sessionOfARun(db->settings());
        QVERIFY2(!first.startsWith(QLatin1String("failed")), qPrintable(first));
        QCOMPARE(sessionOfARun(db->settings()), first);
        const QString otherLane = sessionOfARun(db->settings(), 1);
        QCOMPARE(sessionOfARun(db->settings(), 1), otherLane);
        QVERIFY(otherLane != first);
        SpareConnection::drop();
        if (backend == Backend::Postgres) {
            QTRY_COMPARE_WITH_TIMEOUT(ServerSessions::others(*db), 0, BusyMachineMs);
            QVERIFY(sessionOfARun(db->settings()) != first);
        }
    }

    // A job that fails hands what it threw to the failure and leaves no session behind it: the next job
    // gets a new one. A database that cannot be opened is told to the failure the same way.
    void aFailureClosesTheSession_data() { TestDatabase::addBackendRows(); }
    void aFailureClosesTheSession()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        const QString first = sessionOfARun(db->settings());
        QString told;
        SpareConnection::run(
            0, db->settings(),
            [](Connection& spare) { spare.scalar(QStringLiteral("SELECT * FROM NOSUCHTABLE")); },
            [&](const std::exception& e) { told = QString::fromUtf8(e.what()); })
            .wait();
        QVERIFY(!told.isEmpty());
        if (backend == Backend::Postgres)
            QVERIFY(sessionOfARun(db->settings()) != first);

        ConnectionSettings nowhere = db->settings();
        nowhere.sqliteFile = env.folder() + QStringLiteral("/missing/folder/KZ4.db");
        nowhere.databaseName = QStringLiteral("no_such_database_here");
        bool ran = false;
        bool failed = false;
        SpareConnection::run(
            0, nowhere, [&](Connection&) { ran = true; }, [&](const std::exception&) { failed = true; })
            .wait();
        QVERIFY(!ran);
        QVERIFY(failed);
    }

    // Replacing the program's connection (as a restore does before it drops the database) ends the spare
    // session too.
    void goesWithTheProgramsConnection()
    {
        if (!TestDatabase::availableBackends().contains(Backend::Postgres))
            QSKIP("no PostgreSQL test server");
        TestEnv env;
        auto watcher = TestDatabase::fresh(Backend::Postgres, env.folder());
        ownDbConnection(Connection::open(watcher->settings()));
        sessionOfARun(watcher->settings());
        sessionOfARun(watcher->settings(), 1);
        QCOMPARE(ServerSessions::others(*watcher), 3);
        ownDbConnection(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(ServerSessions::others(*watcher), 0, BusyMachineMs);
    }
};

QTEST_GUILESS_MAIN(tst_spareconnection)
#include "tst_spareconnection.moc"
