// The shop's catalogue on the web reading a hot standby of the shop's server, measured as two machines
// would run it, simulated on one with each process pinned to its half of the processors by taskset: the
// shop's server and the counter (this program) on the first half (0-3 of 8), the standby, the catalogue's
// server and wrk on the second (4-7). On the shop the generator opened on the test server, whose standby
// scripts/pg-test-server made (`standby`; its address in KZ4_TEST_PG_STANDBY) and has streamed it:
// - the catalogue on the standby loaded by wrk with 50 connections asking what a shop's visitors ask
//   (VisitorSearches), the pages and the JSON 20 seconds each: their 99th percentile (target 20 ms), searches
//   a second (target 2,000) and the share of them given from memory;
// - the counter's issue of five discs and their return, each committed on the server, and the time until the
//   catalogue's answer on the standby shows them out, then back (the slowest, target 1 s);
// - the same saves in turns without and with wrk's 50 connections searching the standby's catalogue, each
//   after the same pause (target 1.1x);
// - the pages of the visits loaded again, half of them without a save, the other half while the counter
//   saves an issue and its return every 3 seconds: the 99th percentile with the saves to that without
//   (target 1.2x), the catalogue keeping the answers of the titles the saves leave.
// The catalogue on the shop's server itself is bench_catalogue_server's. Run by hand:
// bench_catalogue_standby --postgres [shop options, see ShopGenerator.h] [--seconds N] [--connections N]
// [--saves N] [--shows N] (needs wrk and taskset; the standby made by `scripts/pg-test-server standby`).
#include "BenchTiming.h"
#include "CatalogueLoad.h"
#include "CatalogueProcess.h"
#include "Clock.h"
#include "Connection.h"
#include "CounterSaves.h"
#include "DbError.h"
#include "FreedMemory.h"
#include "ServingPriority.h"
#include "ShopGenerator.h"
#include "TwoMachines.h"
#include "VisitorSearches.h"
#include "WrkLoad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr double ShownWithinMs = 1000;
// How long a change is waited for on the standby before it is taken as lost.
constexpr qint64 GivenUpMs = 10000;

// The JSON of the catalogue's answer to a GET of `target` on the loopback's `port`; empty where it did not
// answer 200.
QJsonObject fetched(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.1 200"))
        return {};
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

// Whether the catalogue's title page of the disc shows it out (`out`), or back in the shop (in, or kept for
// a member).
bool shows(quint16 port, const QString& code, bool out)
{
    const QJsonObject title = fetched(port, "/api/title?key=" + QUrl::toPercentEncoding(code));
    for (const QJsonValue& copy : title.value(QStringLiteral("copies")).toArray()) {
        const QJsonObject c = copy.toObject();
        if (c.value(QStringLiteral("code")).toString() != code)
            continue;
        const bool inShop =
            c.value(QStringLiteral("in")).toBool() || c.value(QStringLiteral("kept")).toBool();
        return inShop != out;
    }
    return false;
}

// How often the counter saves while the catalogue's pages are loaded, and the most the saves may slow their
// 99th percentile by.
constexpr int SavedEverySeconds = 3;
constexpr double SavesP99Ratio = 1.2;

// The milliseconds from now until the catalogue shows the disc so (GivenUpMs where it never did).
double msUntilShown(quint16 port, const QString& code, bool out)
{
    QElapsedTimer clock;
    clock.start();
    while (!shows(port, code, out)) {
        if (clock.elapsed() > GivenUpMs)
            return double(GivenUpMs);
        QThread::msleep(10);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Waits until the standby has replayed all the shop's server has sent it; false where it does not within
// the time given.
bool caughtUp(const CatalogueSettings& standby, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        try {
            const StandbyState state = openCatalogueReader(standby)->standbyState();
            if (state.standby && state.receiving && state.replayedAll)
                return true;
        } catch (const DbError&) {
        }
        QThread::sleep(1);
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    const QStringList given = app.arguments().mid(1);
    if (given.contains(QStringLiteral("--serving"))) {
        // The catalogue on the standby's machine, at the priority the program runs it at, before any thread
        // starts.
        if (!TwoMachines::pinSelf(TwoMachines::second()))
            std::fprintf(stderr, "the catalogue's server could not be pinned to its processors\n");
        ServingPriority::yieldToCounters();
        return CatalogueLoad::serveUntilTold();
    }
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        given,
        ShopGenerator::Usage(
            QStringLiteral("--postgres [--seconds N] [--connections N] [--saves N] [--shows N]"),
            {QStringLiteral("--seconds N      how long wrk loads each search (default 20)"),
             QStringLiteral("--connections N  wrk's connections at once (default 50)"),
             QStringLiteral("--saves N        the issues and returns saved, each way (20)"),
             QStringLiteral("--shows N        the issues and returns waited for on the standby (10)")},
            QStringLiteral("Needs wrk, taskset and the test server's standby (scripts/pg-test-server "
                           "standby, which prints KZ4_TEST_PG_STANDBY).")),
        &rest);
    const auto option = [&rest](const char* name, int fallback) {
        return CatalogueLoad::wholeOption(rest, name, fallback);
    };
    const int seconds = option("--seconds", 20);
    const int connections = option("--connections", 50);
    const int saves = option("--saves", 20);
    const int showings = option("--shows", 10);
    if (options.backend != Backend::Postgres) {
        std::printf("a standby is the server's: bench_catalogue_standby runs with --postgres\n");
        return 0;
    }
    const QString standby = qEnvironmentVariable("KZ4_TEST_PG_STANDBY");
    if (standby.isEmpty()) {
        std::fprintf(stderr,
                     "no standby: scripts/pg-test-server standby makes one and prints KZ4_TEST_PG_STANDBY\n");
        return 1;
    }
    for (const char* tool : {"wrk", "taskset"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is not installed (scripts/setup installs it)\n", tool);
            return 1;
        }
    }
    try {
        const std::unique_ptr<Connection> db = ShopGenerator::openShop(options);
        std::printf("%s\n", qPrintable(ShopGenerator::describe(*db)));
        const CatalogueSettings settings = CatalogueLoad::readerSettings(db->settings(), standby);
        if (!caughtUp(settings, 600)) {
            std::fprintf(stderr, "the standby %s has not caught up with the shop's server\n",
                         qPrintable(standby));
            return 1;
        }
        const VisitorSearches visits(*db, CatalogueLoad::Visits);
        if (visits.addresses(false).isEmpty()) {
            std::fprintf(stderr, "the shop has no title to search for\n");
            return 1;
        }

        // The two machines: the shop's server (its sessions, this one among them) and this program, the
        // counter, on the first half; the standby on the second, where the catalogue pins itself and wrk
        // runs.
        const QString folder = qEnvironmentVariable("KZ4_PG_DIR", QStringLiteral("/tmp/kz4-pgtest"));
        const QString first = TwoMachines::first();
        const QString second = TwoMachines::second();
        if (!TwoMachines::pinServer(folder + QStringLiteral("/data"), first) ||
            !TwoMachines::pinServer(folder + QStringLiteral("-standby/data"), second) ||
            !TwoMachines::pinSelf(first)) {
            std::fprintf(stderr, "the servers could not be pinned to their processors (KZ4_PG_DIR)\n");
            return 1;
        }
        CatalogueProcess catalogue(settings, {QStringLiteral("--serving")});
        const QStringList served = catalogue.firstLine().split(QLatin1Char(' '));
        const quint16 port = served.value(0).toUShort();
        if (port == 0) {
            std::fprintf(stderr, "the catalogue's server did not start\n");
            return 1;
        }
        std::printf(
            "two machines on one, pinned by taskset: the shop's server and the counter on processors %s, "
            "the standby %s, the catalogue's server (%s threads answering, %s on the network, niceness "
            "%d) and wrk on processors %s; %d connections, %d s each\n",
            qPrintable(first), qPrintable(standby), qPrintable(served.value(1)), qPrintable(served.value(2)),
            ServingPriority::Niceness, qPrintable(second), connections, seconds);
        bool failed = CatalogueLoad::timeSearches(port, visits, catalogue, connections, seconds, second,
                                                  QStringLiteral(", on the standby"));

        // ---- the counter's saves, seen on the standby
        CounterSaves counter(*db, Clock::today());
        QList<double> issuesShown, returnsShown;
        counter.setSaved([&](const QStringList& codes, bool out) {
            (out ? issuesShown : returnsShown).append(msUntilShown(port, codes.last(), out));
        });
        for (int i = 0; i < showings; ++i)
            counter.issueAndReturn();
        counter.setSaved({});
        std::printf(
            "\nthe issue of five discs and their return committed on the shop's server, %d times: until "
            "the catalogue's answer on the standby shows the last disc out, then back\n",
            showings);
        BenchTiming::printHeader();
        BenchTiming::printLimitLine(QStringLiteral("an issue shown on the standby's catalogue, slowest"),
                                    *std::max_element(issuesShown.begin(), issuesShown.end()), ShownWithinMs);
        BenchTiming::printLimitLine(QStringLiteral("a return shown on the standby's catalogue, slowest"),
                                    *std::max_element(returnsShown.begin(), returnsShown.end()),
                                    ShownWithinMs);
        failed = failed || *std::max_element(returnsShown.begin(), returnsShown.end()) >= GivenUpMs;

        // ---- the counter's saves on the shop's server while the catalogue on the standby serves
        std::printf(
            "\nthe saves of a 5-disc issue and its return on the shop's server, median of %d, while wrk's "
            "%d connections search the catalogue's pages on the standby (the bare column: the same "
            "saves, the catalogue idle; each save after the same half second's pause)\n",
            saves, connections);
        const QStringList pageTargets = visits.addresses(false);
        const WrkLoad::Options load{connections, 600, false, 0, second};
        counter.compareUnderLoad(
            saves, [&] { return std::make_shared<WrkLoad>(port, pageTargets, load); },
            QStringLiteral("while the catalogue on the standby serves"));

        // ---- the catalogue's pages on the standby while the counter saves
        std::printf(
            "\nthe pages of the visits on the standby, %d connections, %d s: half of the visits without a "
            "save, the other half while the counter saves an issue of five discs and their return every "
            "%d s on the shop's server\n",
            connections, seconds, SavedEverySeconds);
        const qsizetype half = pageTargets.size() / 2;
        const WrkLoad::Options timed{connections, seconds, false, 0, second};
        const WrkLoad::Result still = WrkLoad(port, pageTargets.mid(0, half), timed).result();
        QElapsedTimer clock;
        clock.start();
        WrkLoad whileSaving(port, pageTargets.mid(half), timed);
        int saved = 0;
        while (clock.elapsed() < seconds * 1000LL) {
            counter.issueAndReturn();
            ++saved;
            const qint64 next = qint64(saved) * SavedEverySeconds * 1000;
            if (next >= seconds * 1000LL)
                break;
            QThread::msleep(std::max<qint64>(0, next - clock.elapsed()));
        }
        const WrkLoad::Result saving = whileSaving.result();
        BenchTiming::printHeader();
        BenchTiming::printLine(
            QStringLiteral("catalogue search, page, p99, while the counter saves every %1 s (%2 "
                           "saves)")
                .arg(SavedEverySeconds)
                .arg(saved),
            saving.p99Ms, still.p99Ms, SavesP99Ratio);
        failed = failed || still.failed > 0 || saving.failed > 0;
        return failed ? 1 : 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
}
