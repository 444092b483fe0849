// Connections opened ahead, on a thread of their own, while the thread that needs them goes on: the
// program's connection (ConnectionAhead) and the session a connection's streams read through
// (Connection::openStreamAhead).

#include "Connection.h"
#include "ConnectionAhead.h"
#include "FarServer.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QSqlDatabase>
#include <QTest>

#include <memory>

namespace
{

const QString StreamSettings =
    QStringLiteral("SELECT current_setting('jit'), current_setting('lock_timeout')");

// The database's rows counted through a stream.
int streamedRows(Connection& db, const QString& sql)
{
    RowStream rows = db.stream(sql);
    int count = 0;
    while (rows.next())
        ++count;
    return count;
}

} // namespace

class tst_connectionahead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opened on another thread, the connection is the asking thread's: its statements, a transaction and
    // a stream run there.
    void theConnectionIsTheAskingThreads_data() { TestDatabase::addBackendRows(); }
    void theConnectionIsTheAskingThreads()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        std::unique_ptr<Connection> db =
            ConnectionAhead::open([settings] { return Connection::open(settings); }).get();
        QVERIFY(db);
        db->execute(QStringLiteral("CREATE TABLE T (FCODE VARCHAR(10))"));
        {
            Transaction t(*db);
            db->execute(QStringLiteral("INSERT INTO T (FCODE) VALUES (?)"), {QStringLiteral("A1")});
            db->execute(QStringLiteral("INSERT INTO T (FCODE) VALUES (?)"), {QStringLiteral("A2")});
            t.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
        QCOMPARE(streamedRows(*db, QStringLiteral("SELECT FCODE FROM T")), 2);
    }

    // What opening throws is thrown on the asking thread, as the opening there would have thrown it.
    void aFailureIsThrownToTheAskingThread_data() { TestDatabase::addBackendRows(); }
    void aFailureIsThrownToTheAskingThread()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        const QStringList before = QSqlDatabase::connectionNames();
        if (backend == Backend::Sqlite)
            settings.sqliteFile = env.file(QStringLiteral("no folder/KZ4.db"));
        else
            settings.password = QStringLiteral("not the password");
        std::optional<DbError> here;
        try {
            Connection::open(settings);
        } catch (const DbError& e) {
            here = e;
        }
        QVERIFY(here);
        std::future<std::unique_ptr<Connection>> ahead =
            ConnectionAhead::open([settings] { return Connection::open(settings); });
        try {
            ahead.get();
            QFAIL("the opening did not fail");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), here->number());
            QCOMPARE(e.text(), here->text());
        }
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    // A connection opened ahead that is never taken closes with its future: none is left behind.
    void aConnectionNotTakenCloses_data() { TestDatabase::addBackendRows(); }
    void aConnectionNotTakenCloses()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        const QStringList before = QSqlDatabase::connectionNames();
        {
            const std::future<std::unique_ptr<Connection>> ahead =
                ConnectionAhead::open([settings] { return Connection::open(settings); });
        }
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    // On a far server the session streams read through opens while the thread goes on: the call returns
    // before the opening's second turn (each turn waits for the server's answer across the line). The
    // first stream then reads through it, set up as the connection's own session is; neither a second
    // call nor the streams open another.
    void theStreamsSessionOpensAhead()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server for the tests");
        FarServer far(100);
        std::unique_ptr<Connection> db = Connection::open(far.freshDatabase());
        const qint64 connections = far.relay().connectionsTaken();
        far.roundTrips();
        db->openStreamAhead();
        QVERIFY2(far.roundTrips() <= 1, "the opening was waited for");
        db->openStreamAhead();
        {
            RowStream rows = db->stream(StreamSettings);
            QVERIFY(rows.next());
            const Recordset own = db->query(StreamSettings);
            QCOMPARE(rows.text(0), own.value(0).toString());
            QCOMPARE(rows.text(1), own.value(1).toString());
            QVERIFY(!rows.next());
        }
        db->openStreamAhead();
        QCOMPARE(streamedRows(*db, QStringLiteral("SELECT 1")), 1);
        QCOMPARE(far.relay().connectionsTaken(), connections + 1);
    }

    // An opening ahead that fails is the stream's to tell, in the words it uses without one.
    void aFailedOpeningIsToldByTheStream()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server for the tests");
        auto far = std::make_unique<FarServer>();
        const ConnectionSettings settings = far->freshDatabase();
        std::unique_ptr<Connection> ahead = Connection::open(settings);
        std::unique_ptr<Connection> without = Connection::open(settings);
        far.reset(); // the server can no longer be reached
        ahead->openStreamAhead();
        std::optional<DbError> told;
        try {
            streamedRows(*without, QStringLiteral("SELECT 1"));
        } catch (const DbError& e) {
            told = e;
        }
        QVERIFY(told);
        try {
            streamedRows(*ahead, QStringLiteral("SELECT 1"));
            QFAIL("the stream did not fail");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), told->number());
            QCOMPARE(e.text(), told->text());
        }
    }

    // A connection closed while its stream's session is opening waits for the opening and closes that
    // session too; on the embedded database there is nothing to open.
    void aConnectionClosedWhileItsStreamOpens_data() { TestDatabase::addBackendRows(); }
    void aConnectionClosedWhileItsStreamOpens()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const QStringList before = QSqlDatabase::connectionNames();
        std::unique_ptr<Connection> db = TestDatabase::fresh(backend, env.folder());
        db->openStreamAhead();
        db.reset();
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }
};

QTEST_MAIN(tst_connectionahead)
#include "tst_connectionahead.moc"
