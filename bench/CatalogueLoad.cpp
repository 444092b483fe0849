#include "CatalogueLoad.h"

#include "BenchTiming.h"
#include "CatalogueProcess.h"
#include "CatalogueServer.h"
#include "CatalogueSettings.h"
#include "WrkLoad.h"

#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace CatalogueLoad
{

int wholeOption(const QStringList& rest, const char* name, int fallback)
{
    const qsizetype at = rest.indexOf(QLatin1String(name));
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
    if (!server.isEmpty())
        settings.connection.serverAuthority = qEnvironmentVariable("KZ4_TEST_PG_AUTHORITY");
    return settings;
}

QStringList targets(const QStringList& parts, const char* prefix)
{
    QStringList addresses;
    for (const QString& part : parts)
        addresses << QLatin1String(prefix) + QString::fromLatin1(QUrl::toPercentEncoding(part));
    return addresses;
}

bool timeSearches(quint16 port, const QStringList& parts, int connections, int seconds,
                  const QString& processors, const QString& where)
{
    WrkLoad::Options warming{connections, WarmUpSeconds, false, 0, processors};
    WrkLoad(port, targets(parts, "/?title="), warming).result();
    BenchTiming::printHeader();
    bool failed = false;
    for (const auto& [name, prefix] :
         {std::pair{"page", "/?title="}, std::pair{"API", "/api/search?title="}}) {
        const WrkLoad::Result load =
            WrkLoad(port, targets(parts, prefix), {connections, seconds, false, 0, processors}).result();
        const QString line =
            QStringLiteral("catalogue search, %1, %2 connections").arg(QLatin1String(name)).arg(connections) +
            where;
        BenchTiming::printLimitLine(line + QStringLiteral(", p99"), load.p99Ms, P99LimitMs);
        BenchTiming::printFloorLine(line + QStringLiteral(", per second"), load.perSecond, SearchesPerSecond,
                                    "/s");
        if (load.failed > 0 || load.requests == 0) {
            std::printf("%s: %lld of %lld answers failed\n", qPrintable(line), load.failed, load.requests);
            failed = true;
        }
    }
    return failed;
}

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

} // namespace CatalogueLoad
