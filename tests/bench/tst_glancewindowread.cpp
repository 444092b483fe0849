// The glance window's line of bench_glance: the window's own read of its four charts, timed. A read that
// brought every chart measures the window's work and is held to its limit; one that failed (no shop to
// read) is quick and measures nothing, and its line fails ("EMPTY") instead of reading "ok".

#include "BenchTiming.h"
#include "GlanceWindowRead.h"
#include "SpareConnection.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

class tst_glancewindowread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SpareConnection::drop(); }

    void aLineThatMeasuredNothingFails_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("shop"); // the database holds the shop's tables
        QTest::addColumn<QString>("met");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QString name = QString::fromLatin1(TestDatabase::backendName(backend));
            QTest::newRow(qPrintable(name + QStringLiteral(": a shop"))) << backend << true << "ok";
            QTest::newRow(qPrintable(name + QStringLiteral(": no shop"))) << backend << false << "EMPTY";
        }
    }

    void aLineThatMeasuredNothingFails()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, shop);
        QFETCH(QString, met);
        TestEnv env;
        const std::unique_ptr<Connection> db = TestDatabase::fresh(backend, env.folder());
        if (shop)
            buildSchema(*db);
        const QDate today(2024, 3, 31);
        const GlanceWindowRead::Timed read = GlanceWindowRead::median(
            db->settings(), GlancePeriod::of(GlancePeriod::Choice::Last30Days, today), today, false);
        QCOMPARE(read.whole, shop);
        const QStringList line =
            BenchTiming::limitLine(QStringLiteral("glance window"), read.ms, 60000, "ms", read.whole)
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(line.value(line.size() - 2), met);
    }
};

QTEST_MAIN(tst_glancewindowread)
#include "tst_glancewindowread.moc"
