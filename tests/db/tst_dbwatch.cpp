// Long statements watched and cancelled, and waits for another workstation's lock, on every backend.

#include "Connection.h"
#include "LongStatements.h"
#include "ServerSessions.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace
{

using LongStatements::CountTo;
using LongStatements::CountToSorted;
using ServerSessions::othersActive;
constexpr int Endless = 2000000000;

// A watch that says stop once its rule does, remembering what it was told.
class Watch : public StatementWatch
{
public:
    explicit Watch(Connection& db, std::function<bool(qint64 rowsRead, int asked)> stopWhen)
        : m_db(db), m_stopWhen(std::move(stopWhen))
    {
        m_db.setWatch(this);
    }
    ~Watch() override { m_db.setWatch(nullptr); }

    bool keepGoing(qint64 rowsRead) override
    {
        ++asked;
        lastRows = rowsRead;
        return !m_stopWhen(rowsRead, asked);
    }

    int asked = 0;
    qint64 lastRows = 0;

private:
    Connection& m_db;
    std::function<bool(qint64, int)> m_stopWhen;
};

void checkCancelled(const std::function<void()>& work)
{
    try {
        work();
        QFAIL("the work was not cancelled");
    } catch (const DbError& e) {
        QCOMPARE(e.number(), DbErrorNumber::Cancelled);
    }
}

} // namespace

class tst_dbwatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cancelled while the first row is still being prepared (the whole sort runs before it), while rows
    // are read from a stream, and in a query that holds its rows: the statement ends at once, on the
    // server as well, nothing is left open and the connection serves the next statement.
    void cancelEndsTheStatement_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("how");
        for (Backend backend : TestDatabase::availableBackends()) {
            for (const char* how : {"sorting", "streaming", "query"})
                QTest::addRow("%s %s", TestDatabase::backendName(backend), how)
                    << backend << QString::fromLatin1(how);
        }
    }
    void cancelEndsTheStatement()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, how);
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        if (how == QLatin1String("streaming")) {
            // Stops once a thousand rows have been read, long before the last.
            Watch watch(*db, [](qint64 rowsRead, int) { return rowsRead > 1000; });
            checkCancelled([&] {
                RowStream rows = db->stream(CountTo, {300000});
                while (rows.next()) {
                }
            });
            QVERIFY(watch.lastRows > 1000 && watch.lastRows < 300000);
        } else {
            // Stops after a few asks, long before the work could end by itself.
            Watch watch(*db, [](qint64, int asked) { return asked > 20; });
            if (how == QLatin1String("sorting"))
                checkCancelled([&] { db->stream(CountToSorted, {50000000}).next(); });
            else
                checkCancelled([&] { db->query(CountTo, {Endless}); });
            QVERIFY(watch.asked > 20);
        }
        QVERIFY(!db->inTransaction());
        QCOMPARE(db->scalar(QStringLiteral("SELECT 1 + 1")).toInt(), 2);
        RowStream again = db->stream(CountTo, {3});
        int rows = 0;
        while (again.next())
            ++rows;
        QCOMPARE(rows, 3);
        if (backend == Backend::Postgres)
            QCOMPARE(othersActive(*db), 0);
    }

    // On the server a statement can wait before it runs at all: with parameters, the server reads it
    // before it is given them, and waits there for a table another workstation holds. Cancelled while it
    // waits, it ends at once, not when the wait gives up, in a query and a stream alike.
    void cancelEndsAStatementWaitingForALock_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("query") << "query" << QVariantList{};
        QTest::newRow("query with parameters") << "query" << QVariantList{0};
        QTest::newRow("stream with parameters") << "stream" << QVariantList{0};
    }
    void cancelEndsAStatementWaitingForALock()
    {
        QFETCH(QString, how);
        QFETCH(QVariantList, params);
        if (!TestDatabase::postgresAvailable())
            QSKIP("a wait on the server; no test server");
        TestEnv env;
        auto db = TestDatabase::fresh(Backend::Postgres, env.folder());
        db->execute(QStringLiteral("CREATE TABLE T (FCODE VARCHAR(10))"));
        auto other = Connection::open(db->settings());
        Transaction holding(*other);
        other->execute(QStringLiteral("LOCK TABLE T IN ACCESS EXCLUSIVE MODE"));
        const QString sql = params.isEmpty()
                                ? QStringLiteral("SELECT COUNT(*) FROM T")
                                : QStringLiteral("SELECT COUNT(*) FROM T WHERE LENGTH(FCODE) > ?");
        QElapsedTimer took;
        took.start();
        {
            Watch watch(*db, [&took](qint64, int) { return took.elapsed() > 300; });
            checkCancelled([&] {
                if (how == QLatin1String("stream"))
                    db->stream(sql, params).next();
                else
                    db->query(sql, params);
            });
        }
        QVERIFY2(took.elapsed() < Connection::DefaultLockWaitMs / 5,
                 qPrintable(QString::number(took.elapsed())));
        QCOMPARE(othersActive(*db), 0);
        holding.commit();
        QCOMPARE(db->scalar(sql, params).toInt(), 0);
    }

    // A watch that lets the work go on sees the rows read and changes nothing of the result.
    void watchedWorkCompletes_data() { TestDatabase::addBackendRows(); }
    void watchedWorkCompletes()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        Watch watch(*db, [](qint64, int) { return false; });
        RowStream rows = db->stream(CountToSorted, {100000});
        qint64 sum = 0;
        while (rows.next())
            sum += rows.value(0).toLongLong();
        QCOMPARE(sum, qint64(100000) * 100001 / 2);
        QVERIFY(watch.lastRows > 0 && watch.lastRows <= 100000);
        QCOMPARE(db->query(CountTo, {1000}).recordCount(), 1000);
    }

    // Another workstation holds the lock longer than the wait allows: the statement fails with the
    // refusal in words and the transaction is gone; on the embedded database the wait runs the hook.
    void lockWaitEndsWithTheBusyRefusal_data() { TestDatabase::addBackendRows(); }
    void lockWaitEndsWithTheBusyRefusal()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        db->execute(QStringLiteral("CREATE TABLE T (FCODE VARCHAR(10))"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('A')"));
        auto other = Connection::open(db->settings());
        Transaction holding(*other);
        other->execute(QStringLiteral("UPDATE T SET FCODE = 'B'"));

        db->setLockWaitLimit(300);
        int waitSteps = 0;
        db->setLockWaitHook([&] { ++waitSteps; });
        try {
            Transaction saving(*db);
            db->execute(QStringLiteral("UPDATE T SET FCODE = 'C'"));
            saving.commit();
            QFAIL("the save did not wait for the lock");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::LockTimeout);
            QCOMPARE(e.text(),
                     QStringLiteral(
                         "The database is busy at another counter. Nothing was saved; please try again."));
        }
        QVERIFY(!db->inTransaction());
        if (backend == Backend::Sqlite)
            QVERIFY2(waitSteps >= 5, qPrintable(QString::number(waitSteps)));

        holding.commit();
        Transaction again(*db);
        db->execute(QStringLiteral("UPDATE T SET FCODE = 'C'"));
        again.commit();
        QCOMPARE(other->scalar(QStringLiteral("SELECT FCODE FROM T")).toString(), QStringLiteral("C"));
    }
};

QTEST_GUILESS_MAIN(tst_dbwatch)
#include "tst_dbwatch.moc"
