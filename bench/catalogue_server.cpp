// Serves the shop's catalogue on the web from the benchmark shop, with the server the program runs in a
// process of its own, as the program runs it (below the counters' priority, the threads that answer one a
// processor, each with a reader of its own; the limits per address off, as behind a reverse proxy), and
// loads it with wrk: 50 connections at once asking what a shop's visitors ask (VisitorSearches), the pages
// a visitor loads and the JSON of the API, 20 seconds each, after a few seconds' load not timed. Prints the
// 99th percentile of the answers' times (target 20 ms), the searches answered a second (target 2,000) and
// the share of them given from memory, and fails where an answer was not 200. Then the counter's issue and
// return of five discs saved in turns without and with wrk's 50 connections searching (target 1.1x), each
// after the same pause; wrk then runs below the counters' priority as well, standing for visitors on machines
// of their own. On the embedded database, where the catalogue shares the counter's machine, the same saves
// also while 1 and 10 connections search, and at a shop's real load: 20 searches a second, paced
// (target 1.1x). The reads themselves, against the best bare statements for the same rows with their
// checksums, are bench_catalogue_search's; the catalogue on a standby of the server,
// bench_catalogue_standby's. Run by hand: bench_catalogue_server [shop options, see ShopGenerator.h]
// [--seconds N] [--connections N] [--saves N] [--not-niced] [--niceness N] [--threads N] (needs wrk; on the
// server, the catalogue's login made by scripts/pg-test-server).
#include "BenchTiming.h"
#include "CatalogueLoad.h"
#include "CatalogueProcess.h"
#include "CatalogueServer.h"
#include "CatalogueSettings.h"
#include "Clock.h"
#include "Connection.h"
#include "CounterSaves.h"
#include "FreedMemory.h"
#include "ServingPriority.h"
#include "ShopGenerator.h"
#include "VisitorSearches.h"
#include "WrkLoad.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// A shop's real load: visitors' searches through the day's busiest hour, paced.
constexpr double RealLoadPerSecond = 20;
constexpr int RealLoadConnections = 4;

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const bool serving = std::find(arguments.begin(), arguments.end(), "--serving") != arguments.end();
    const auto niceness = std::find(arguments.begin(), arguments.end(), "--niceness");
    if (serving && std::find(arguments.begin(), arguments.end(), "--not-niced") == arguments.end())
        ServingPriority::yieldToCounters(niceness != arguments.end() && niceness + 1 != arguments.end()
                                             ? std::stoi(*(niceness + 1))
                                             : ServingPriority::Niceness);
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    if (serving)
        return CatalogueLoad::serveUntilTold();
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        ShopGenerator::Usage(
            QStringLiteral("[--seconds N] [--connections N] [--saves N] [--not-niced] [--niceness N] "
                           "[--threads N]"),
            {QStringLiteral("--seconds N      how long wrk loads each search (default 20)"),
             QStringLiteral("--connections N  wrk's connections at once (default 50)"),
             QStringLiteral("--saves N        the issues and returns saved, each way (20)"),
             QStringLiteral("--not-niced      the server at the counters' priority, to "
                            "see what the niceness costs on a busy machine"),
             QStringLiteral("--niceness N     the server's niceness, as the settings' NICENESS "
                            "(default 10)"),
             QStringLiteral("--threads N      the server's threads that answer, as the "
                            "settings' THREADS (default: as the program)")},
            QStringLiteral("Needs wrk; on the server, the catalogue's login of the test "
                           "server (KZ4_TEST_PG_CATALOGUE_PASSWORD).")),
        &rest);
    const auto option = [&rest](const char* name, int fallback) {
        return CatalogueLoad::wholeOption(rest, name, fallback);
    };
    const int seconds = option("--seconds", 20);
    const int connections = option("--connections", 50);
    const int saves = option("--saves", 20);
    const int nice = std::clamp(option("--niceness", ServingPriority::Niceness), ServingPriority::Niceness,
                                ServingPriority::LeastPriority);
    qputenv("KZ_CATALOGUE_THREADS", QByteArray::number(option("--threads", 0)));
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        std::fprintf(stderr, "wrk is not installed (scripts/setup installs it)\n");
        return 1;
    }
    try {
        const std::unique_ptr<Connection> db = ShopGenerator::openShop(options);
        std::printf("%s\n", qPrintable(ShopGenerator::describe(*db)));
        const bool embedded = db->settings().backend == Backend::Sqlite;
        const CatalogueSettings settings = CatalogueLoad::readerSettings(db->settings());
        const VisitorSearches visits(*db, CatalogueLoad::Visits);
        if (visits.addresses(false).isEmpty()) {
            std::fprintf(stderr, "the shop has no title to search for\n");
            return 1;
        }
        const bool niced = !rest.contains(QStringLiteral("--not-niced"));
        QStringList server{QStringLiteral("--serving"), QStringLiteral("--niceness"), QString::number(nice)};
        if (!niced)
            server << QStringLiteral("--not-niced");
        CatalogueProcess catalogue(settings, server);
        const QStringList served = catalogue.firstLine().split(QLatin1Char(' '));
        const quint16 port = served.value(0).toUShort();
        if (port == 0) {
            std::fprintf(stderr, "the catalogue's server did not start\n");
            return 1;
        }
        std::printf("%d connections, %d s each, server of %s threads "
                    "answering and %s on the network at niceness %d in a process of its own\n",
                    connections, seconds, qPrintable(served.value(1)), qPrintable(served.value(2)),
                    niced ? nice : 0);
        const bool failed = CatalogueLoad::timeSearches(port, visits, catalogue, connections, seconds, {});

        // ---- the counter's saves while the catalogue serves
        const QStringList pageTargets = visits.addresses(false);
        struct Level {
            int connections;
            double perSecond; // 0: as many as the server answers
            QString during;
        };
        QList<Level> levels{{connections, 0, QStringLiteral("while the catalogue serves")}};
        // On the embedded database the catalogue shares the counter's machine: the saves at lighter loads
        // too, down to a shop's real one.
        if (embedded)
            levels = {{1, 0, QStringLiteral("while 1 connection searches")},
                      {10, 0, QStringLiteral("while 10 connections search")},
                      levels.first(),
                      {RealLoadConnections, RealLoadPerSecond,
                       QStringLiteral("at a shop's real load, %1 searches a second").arg(RealLoadPerSecond)}};
        CounterSaves counter(*db, Clock::today());
        for (const Level& level : levels) {
            std::printf("\nthe saves of a 5-disc issue and its return, median of %d, %s (wrk's connections: "
                        "%d%s; the "
                        "bare column: the same saves, the catalogue idle; each save after the same half "
                        "second's pause)\n",
                        saves, qPrintable(level.during), level.connections,
                        level.perSecond > 0 ? ", paced" : "");
            const WrkLoad::Options load{level.connections, 600, true, level.perSecond, {}};
            counter.compareUnderLoad(
                saves, [&] { return std::make_shared<WrkLoad>(port, pageTargets, load); }, level.during);
        }
        return failed ? 1 : 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
}
