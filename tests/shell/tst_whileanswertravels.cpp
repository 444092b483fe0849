// Work done while the connection waits for the server's answer: on a server far away it runs once, within
// the exchange whose answer it waits for, and the connection is unwatched again afterwards; on the embedded
// database nothing is waited for and it does not run; a connection already watched keeps its watch.

#include "FarServer.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "Exchange.h"
#include "StatementWatch.h"
#include "WhileAnswerTravels.h"

#include <QTest>

namespace
{

struct CountingWatch : StatementWatch {
    int calls = 0;
    bool keepGoing(qint64) override
    {
        ++calls;
        return true;
    }
};

// One exchange of two statements; the answers as "first|second".
QString twoAnswers(Connection& db)
{
    Exchange exchange(db);
    const Exchange::Rows one = exchange.query(QStringLiteral("SELECT 1"));
    const Exchange::Rows two = exchange.query(QStringLiteral("SELECT 2"));
    exchange.send();
    return one.scalar().toString() + QLatin1Char('|') + two.scalar().toString();
}

} // namespace

class tst_whileanswertravels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onAFarServerItRunsOnceWhileTheAnswerIsAwaited()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far(25);
        auto db = Connection::open(far.freshDatabase());
        int runs = 0;
        qint64 tripsWhenRun = -1;
        {
            const WhileAnswerTravels meanwhile(*db, [&] {
                ++runs;
                tripsWhenRun = far.roundTrips();
            });
            far.roundTrips();
            QCOMPARE(twoAnswers(*db), QStringLiteral("1|2"));
            QCOMPARE(runs, 1);
            QCOMPARE(tripsWhenRun, 1); // within the exchange, its one round trip begun
            QCOMPARE(twoAnswers(*db), QStringLiteral("1|2"));
            QCOMPARE(runs, 1);
        }
        QVERIFY(!db->watch());
    }

    void onTheEmbeddedDatabaseItDoesNotRun()
    {
        TestEnv env;
        auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
        int runs = 0;
        {
            const WhileAnswerTravels meanwhile(*db, [&] { ++runs; });
            QCOMPARE(twoAnswers(*db), QStringLiteral("1|2"));
        }
        QCOMPARE(runs, 0);
        QVERIFY(!db->watch());
    }

    void aWatchedConnectionKeepsItsWatch()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far(25);
        auto db = Connection::open(far.freshDatabase());
        CountingWatch watch;
        db->setWatch(&watch);
        int runs = 0;
        {
            const WhileAnswerTravels meanwhile(*db, [&] { ++runs; });
            QCOMPARE(twoAnswers(*db), QStringLiteral("1|2"));
        }
        QCOMPARE(runs, 0);
        QVERIFY(watch.calls > 0);
        QCOMPARE(db->watch(), &watch);
        db->setWatch(nullptr);
    }
};

QTEST_MAIN(tst_whileanswertravels)
#include "tst_whileanswertravels.moc"
