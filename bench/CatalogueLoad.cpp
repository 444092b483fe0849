/*
 * Measures a catalogue server under load, with the two sides in separate processes. serveUntilTold
 * runs in the child: it starts the server, writes the port it got, then answers input lines with
 * its running counts. timeSearches runs in the benchmark: it warms the server, loads the page
 * addresses and then the API ones, and asks the child for its counts before and after each run.
 */
#include "CatalogueLoad.h"

#include "BenchTiming.h"
#include "CatalogueProcess.h"
#include "CatalogueServer.h"
#include "CatalogueSettings.h"
#include "FreedMemory.h"
#include "WrkLoad.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace CatalogueLoad
{

int wholeOption(const QStringList& rest, const char* name, int fallback)
{
    const qsizetype at = rest.indexOf(QLatin1String(name));
    // A name that is absent or comes last gives the fallback; a value that is no number converts
    // to 0 and is raised to 1.
    return at >= 0 && at + 1 < rest.size() ? std::max(1, rest.at(at + 1).toInt()) : fallback;
}

CatalogueSettings readerSettings(const ConnectionSettings& shop, const QString& server)
{
    if (shop.backend == Backend::Sqlite)
        return CatalogueSettings::embedded(shop.sqliteFile);
    CatalogueSettings settings = CatalogueSettings::server(
        server.isEmpty() ? shop.host + QLatin1Char(':') + QString::number(shop.port) : server, QString(),
        qEnvironmentVariable("KZ4_TEST_PG_CATALOGUE_PASSWORD", QStringLiteral("kz4-catalogue-test-only")));
    settings.connection.databaseName = shop.databaseName;
    // The authority is set only for a server named by the caller; for the shop's own host and port
    // the setting stays as it was made.
    if (!server.isEmpty())
        settings.connection.serverAuthority = qEnvironmentVariable("KZ4_TEST_PG_AUTHORITY");
    return settings;
}

namespace
{

// The answers the server's process gave that read the database, and how many of them from memory.
std::pair<qint64, qint64> served(CatalogueProcess& server)
{
    // A reply of "120 45" means 120 answers, 45 of them from memory; a missing part counts as 0.
    const QStringList counts = server.asked("served").split(QLatin1Char(' '));
    return {counts.value(0).toLongLong(), counts.value(1).toLongLong()};
}

} // namespace

bool timeSearches(quint16 port, const VisitorSearches& visits, CatalogueProcess& server, int connections,
                  int seconds, const QString& processors, const QString& where)
{
    std::printf("%s\n", qPrintable(visits.describe()));
    // The warming asks for the visits' last part, which the runs do not reach.
    QStringList warming = visits.addresses(false);
    warming = warming.mid(warming.size() * 9 / 10);
    WrkLoad(port, warming, {connections, WarmUpSeconds, false, 0, processors}).result();
    BenchTiming::printHeader();
    bool failed = false;
    for (const auto& [name, api] : {std::pair{"page", false}, std::pair{"API", true}}) {
        // The counts are running totals, so only the difference belongs to this run: 1000 and 200
        // before, 5000 and 1200 after make 4000 answers, 25.0% of them from memory.
        const auto [answersBefore, keptBefore] = served(server);
        const WrkLoad::Result load =
            WrkLoad(port, visits.addresses(api), {connections, seconds, false, 0, processors}).result();
        const auto [answersAfter, keptAfter] = served(server);
        const qint64 answers = answersAfter - answersBefore;
        const QString line =
            QStringLiteral("catalogue search, %1, %2 connections").arg(QLatin1String(name)).arg(connections) +
            where;
        BenchTiming::printLimitLine(line + QStringLiteral(", p99"), load.p99Ms, P99LimitMs);
        BenchTiming::printFloorLine(line + QStringLiteral(", per second"), load.perSecond, SearchesPerSecond,
                                    "/s");
        std::printf("%s: %.1f%% of %lld answers from memory\n", qPrintable(line),
                    answers > 0 ? 100.0 * double(keptAfter - keptBefore) / double(answers) : 0.0, answers);
        if (load.requests > qint64(visits.addresses(api).size()))
            std::printf("%s: the visits went round again (%lld asked of %lld)\n", qPrintable(line),
                        load.requests, qint64(visits.addresses(api).size()));
        // A run without requests counts as failed too. One failed run makes the function return
        // true, but the loop still goes on to the next.
        if (load.failed > 0 || load.requests == 0) {
            std::printf("%s: %lld of %lld answers failed\n", qPrintable(line), load.failed, load.requests);
            failed = true;
        }
    }
    return failed;
}

int serveUntilTold()
{
    // As the program runs it.
    FreedMemory::shareAmongThreads(CatalogueServer::MemoryArenas);
    const CatalogueSettings settings = CatalogueProcess::handedOver();
    ServerOptions serving;
    // Port 0 lets the system choose a free port; the real one is known only after start and is
    // written out below.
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
    // Output to a pipe is held in a buffer, and this process now goes on to wait for input:
    // without the flush the line could stay unseen.
    std::fflush(stdout);
    // The text of the request is ignored. The reply's order, answers and then those from memory,
    // is the one served() splits.
    CatalogueProcess::answerUntilTold([&server](const QByteArray&) {
        const CatalogueServer::Served served = server.served();
        return QByteArray::number(served.answers) + ' ' + QByteArray::number(served.fromMemory);
    });
    server.stop();
    return 0;
}

} // namespace CatalogueLoad
