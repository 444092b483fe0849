// Serves the shop's catalogue on the web from the benchmark shop, with the server the program runs in a
// process of its own, as the program runs it (below the counters' priority, the threads that answer one a
// processor, each with a reader of its own; the limits per address off, as behind a reverse proxy), and
// loads it with wrk: 50 connections at once searching by parts of titles, the page a visitor loads and the
// JSON of the API, 20 seconds each, after a few seconds' load not timed. Prints the 99th percentile of the
// answers' times (target 50 ms) and the searches answered a second (target 500) of each, and fails where an
// answer was not 200. Then the counter's issue and return of five discs saved in turns without and with
// wrk's 50 connections searching (target 1.1x), each after the same pause; wrk then runs below the
// counters' priority as well, standing for visitors on machines of their own. The reads themselves, against
// the best bare statements for the same rows with their checksums, are bench_catalogue_search's. Run by hand:
// bench_catalogue_server [shop options, see ShopGenerator.h] [--seconds N] [--connections N]
// [--saves N] [--not-niced] [--threads N] (needs wrk; on the server, the catalogue's login made by
// scripts/pg-test-server).
#include "BenchTiming.h"
#include "CatalogueProcess.h"
#include "CatalogueServer.h"
#include "CatalogueSettings.h"
#include "Clock.h"
#include "Connection.h"
#include "CounterSaves.h"
#include "FreedMemory.h"
#include "ServingPriority.h"
#include "ShopGenerator.h"
#include "TypedParts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr double P99LimitMs = 50;
constexpr double SearchesPerSecond = 500;
constexpr int WarmUpSeconds = 3;

// The catalogue's reads on the shop the generator opened: the embedded file read-only, or the shop's
// database on the server through the catalogue's own login.
CatalogueSettings readerSettings(const ConnectionSettings& shop)
{
    if (shop.backend == Backend::Sqlite)
        return CatalogueSettings::embedded(shop.sqliteFile);
    CatalogueSettings settings = CatalogueSettings::server(
        shop.host + QLatin1Char(':') + QString::number(shop.port), QString(),
        qEnvironmentVariable("KZ4_TEST_PG_CATALOGUE_PASSWORD", QStringLiteral("kz4-catalogue-test-only")));
    settings.connection.databaseName = shop.databaseName;
    return settings;
}

struct Load {
    double p99Ms = 0;
    double perSecond = 0;
    qint64 requests = 0;
    qint64 failed = 0; // answers not 200, connections broken, timeouts
};

// wrk against the catalogue's addresses, in turn, over `connections` connections for `seconds`; with
// `nice`, below the counters' priority. It stops early where it is destroyed first.
class Wrk
{
public:
    Wrk(quint16 port, const QStringList& targets, int connections, int seconds, bool nice)
    {
        QFile script(m_dir.filePath(QStringLiteral("targets.lua")));
        script.open(QIODevice::WriteOnly);
        script.write("local targets = {\n");
        for (const QString& target : targets)
            script.write("  \"" + target.toLatin1() + "\",\n");
        script.write(R"lua(}
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", targets[(n % #targets) + 1])
end
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT p99_us=%d requests=%d duration_us=%d failed=%d\n", latency:percentile(99),
                         summary.requests, summary.duration, e.connect + e.read + e.write + e.status + e.timeout))
end
)lua");
        script.close();
        QStringList arguments{QStringLiteral("wrk"),
                              QStringLiteral("--threads"),
                              QString::number(std::min(4, connections)),
                              QStringLiteral("--connections"),
                              QString::number(connections),
                              QStringLiteral("--duration"),
                              QStringLiteral("%1s").arg(seconds),
                              QStringLiteral("--timeout"),
                              QStringLiteral("5s"),
                              QStringLiteral("--script"),
                              script.fileName(),
                              QStringLiteral("http://127.0.0.1:%1").arg(port)};
        if (nice)
            arguments = QStringList{QStringLiteral("nice"), QStringLiteral("-n"),
                                    QString::number(ServingPriority::Niceness)} +
                        arguments;
        m_seconds = seconds;
        m_process.start(arguments.takeFirst(), arguments);
        m_process.waitForStarted();
    }
    ~Wrk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    Wrk(const Wrk&) = delete;
    Wrk& operator=(const Wrk&) = delete;

    // Waits for wrk's end and reads its figures.
    Load result()
    {
        m_process.waitForFinished(m_seconds * 1000 + 60000);
        const QString output = QString::fromUtf8(m_process.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("RESULT p99_us=(\\d+) requests=(\\d+) duration_us=(\\d+) failed=(\\d+)"))
                .match(output);
        Load load;
        if (!m.hasMatch()) {
            std::fprintf(stderr, "wrk gave no result:\n%s%s\n", qPrintable(output),
                         qPrintable(QString::fromUtf8(m_process.readAllStandardError())));
            load.failed = 1;
            return load;
        }
        load.p99Ms = m.captured(1).toDouble() / 1000;
        load.requests = m.captured(2).toLongLong();
        load.perSecond = load.requests / (m.captured(3).toDouble() / 1e6);
        load.failed = m.captured(4).toLongLong();
        return load;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_seconds = 0;
};

// The catalogue's server in the process the benchmark started for it, as the program serves (below the
// counters' priority, set before any thread starts), the limits per address off. Writes its port and its
// threads, serves until its input closes.
int serveUntilTold()
{
    const CatalogueSettings settings = CatalogueProcess::handedOver();
    ServerOptions serving;
    serving.listen.port = 0;
    serving.limits.connectionsPerAddress = 0;
    serving.limits.requestsPerSecond = 0;
    serving.threads = qEnvironmentVariableIntValue("KZ_CATALOGUE_THREADS"); // 0: as the program
    serving.searchesInProcess = settings.connection.backend == Backend::Sqlite;
    CatalogueServer server(serving, CatalogueSite({}), [settings] { return openCatalogueReader(settings); });
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d %d %d\n", int(server.port()), server.threads(), server.networkThreads());
    std::fflush(stdout);
    CatalogueProcess::waitUntilTold();
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const bool serving = std::find(arguments.begin(), arguments.end(), "--serving") != arguments.end();
    if (serving && std::find(arguments.begin(), arguments.end(), "--not-niced") == arguments.end())
        ServingPriority::yieldToCounters();
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    if (serving)
        return serveUntilTold();
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        ShopGenerator::Usage(
            QStringLiteral("[--seconds N] [--connections N] [--saves N] [--not-niced] [--threads N]"),
            {QStringLiteral("--seconds N      how long wrk loads each search (default 20)"),
             QStringLiteral("--connections N  wrk's connections at once (default 50)"),
             QStringLiteral("--saves N        the issues and returns saved, each way (20)"),
             QStringLiteral("--not-niced      the server at the counters' priority, to "
                            "see what the niceness costs on a busy machine"),
             QStringLiteral("--threads N      the server's threads that answer (default: as "
                            "the program)")},
            QStringLiteral("Needs wrk; on the server, the catalogue's login of the test "
                           "server (KZ4_TEST_PG_CATALOGUE_PASSWORD).")),
        &rest);
    const auto option = [&](const char* name, int fallback) {
        const qsizetype at = rest.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < rest.size() ? std::max(1, rest.at(at + 1).toInt()) : fallback;
    };
    const int seconds = option("--seconds", 20);
    const int connections = option("--connections", 50);
    const int saves = option("--saves", 20);
    qputenv("KZ_CATALOGUE_THREADS", QByteArray::number(option("--threads", 0)));
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        std::fprintf(stderr, "wrk is not installed (scripts/setup installs it)\n");
        return 1;
    }
    try {
        const std::unique_ptr<Connection> db = ShopGenerator::openShop(options);
        std::printf("%s\n", qPrintable(ShopGenerator::describe(*db)));
        const CatalogueSettings settings = readerSettings(db->settings());
        const QStringList terms = typedParts(*db, 1000);
        if (terms.isEmpty()) {
            std::fprintf(stderr, "no title of the shop is found by a part of it\n");
            return 1;
        }
        const bool niced = !rest.contains(QStringLiteral("--not-niced"));
        QStringList server{QStringLiteral("--serving")};
        if (!niced)
            server << QStringLiteral("--not-niced");
        const CatalogueProcess catalogue(settings, server);
        const QStringList served = catalogue.firstLine().split(QLatin1Char(' '));
        const quint16 port = served.value(0).toUShort();
        if (port == 0) {
            std::fprintf(stderr, "the catalogue's server did not start\n");
            return 1;
        }
        std::printf("%d searches by parts of titles, %d connections, %d s each, server of %s threads "
                    "answering and %s on the network at niceness %d in a process of its own\n",
                    int(terms.size()), connections, seconds, qPrintable(served.value(1)),
                    qPrintable(served.value(2)), niced ? ServingPriority::Niceness : 0);
        const auto targetsOf = [&terms](const char* prefix) {
            QStringList targets;
            for (const QString& term : terms)
                targets << QLatin1String(prefix) + QString::fromLatin1(QUrl::toPercentEncoding(term));
            return targets;
        };
        const QStringList pageTargets = targetsOf("/?title=");
        // The server as it serves all day: its readers open, their statements planned once and the pages of
        // the index read, not timed.
        Wrk(port, pageTargets, connections, WarmUpSeconds, false).result();
        BenchTiming::printHeader();
        bool failed = false;
        for (const auto& [name, prefix] :
             {std::pair{"page", "/?title="}, std::pair{"API", "/api/search?title="}}) {
            const Load load = Wrk(port, targetsOf(prefix), connections, seconds, false).result();
            const QString line = QStringLiteral("catalogue search, %1, %2 connections")
                                     .arg(QLatin1String(name))
                                     .arg(connections);
            BenchTiming::printLimitLine(line + QStringLiteral(", p99"), load.p99Ms, P99LimitMs);
            BenchTiming::printFloorLine(line + QStringLiteral(", per second"), load.perSecond,
                                        SearchesPerSecond, "/s");
            if (load.failed > 0 || load.requests == 0) {
                std::printf("%s: %lld of %lld answers failed\n", qPrintable(line), load.failed,
                            load.requests);
                failed = true;
            }
        }

        // ---- the counter's saves while the catalogue serves
        std::printf("\nthe saves of a 5-disc issue and its return, median of %d, while wrk's %d connections "
                    "search the catalogue's pages (the bare column: the same saves, the catalogue idle; each "
                    "save after the same half second's pause)\n",
                    saves, connections);
        CounterSaves(*db, Clock::today())
            .compareUnderLoad(
                saves, [&] { return std::make_shared<Wrk>(port, pageTargets, connections, 600, true); },
                QStringLiteral("while the catalogue serves"));
        return failed ? 1 : 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
}
