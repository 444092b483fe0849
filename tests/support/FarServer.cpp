/*
 * Puts a delaying relay before the PostgreSQL test server and measures actions by the round trips
 * they cause. Reading the count also resets it, so a measurement reads once to discard earlier
 * traffic, runs the action, then reads again. Only connections opened with settings led through
 * the relay are counted.
 */
#include "FarServer.h"

#include "TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

FarServer::FarServer(int delayMs)
{
    const ConnectionSettings server = TestDatabase::serverSettings(QStringLiteral("postgres"));
    m_relay = std::make_unique<DelayRelay>(server.host.toStdString(), server.port, delayMs);
}

ConnectionSettings FarServer::throughRelay(ConnectionSettings direct) const
{
    direct.host = QStringLiteral("127.0.0.1");
    direct.port = m_relay->port();
    return direct;
}

ConnectionSettings FarServer::freshDatabase()
{
    return throughRelay(TestDatabase::freshSettings(Backend::Postgres, QString()));
}

qint64 FarServer::roundTrips()
{
    const qint64 counted = m_relay->roundTrips();
    m_relay->resetCount();
    return counted;
}

qint64 FarServer::fewestRoundTrips(const std::function<void()>& run, int runs)
{
    // With no runs the result stays the largest qint64.
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        roundTrips();
        run();
        fewest = std::min(fewest, roundTrips());
    }
    return fewest;
}

void RoundTripBounds::expect(const QString& action, qint64 bound, const std::function<void()>& run)
{
    m_far.roundTrips();
    run();
    const qint64 trips = m_far.roundTrips();
    qInfo("%s: %lld round trips (at most %lld)", qPrintable(action), trips, bound);
    if (trips > bound)
        m_over << QStringLiteral("%1: %2 round trips (at most %3)").arg(action).arg(trips).arg(bound);
}

void FarServer::cutNextCommit(Connection& connection, DelayRelay::Cut how)
{
    DelayRelay* relay = m_relay.get();
    // The injector serves only as a signal that a COMMIT is about to go: it arms the relay and
    // returns no error, so the failure comes from the connection itself. Once the cut is done,
    // later commits pass.
    connection.setFailureInjector([relay, how](const QString& sql) -> std::optional<DbError> {
        if (sql.startsWith(QLatin1String("COMMIT")) && !relay->cutDone())
            relay->cutAt(1, how);
        return std::nullopt;
    });
}

bool FarServer::commitCut(Connection& connection)
{
    connection.setFailureInjector({});
    return m_relay->cutDone();
}

void RoundTripBounds::addCommitCutRows()
{
    QTest::addColumn<DelayRelay::Cut>("cut");
    QTest::newRow("answer lost") << DelayRelay::Cut::BeforeAnswer;
    QTest::newRow("commit lost") << DelayRelay::Cut::BeforeServer;
}
