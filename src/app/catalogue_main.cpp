// discovane-catalogue: the shop's catalogue on the web, served read-only from the shop's database (the
// embedded database of a counter's folder, or the shop's server through the catalogue's own login).
#include "CatalogueOutage.h"
#include "CatalogueServer.h"
#include "CatalogueSettings.h"
#include "Clock.h"
#include "CommandLineAnswers.h"
#include "DbError.h"
#include "FreedMemory.h"
#include "ProgramFolder.h"
#include "ServingPriority.h"
#include "ServingSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <optional>

namespace
{

struct CommandLine {
    QString folder;
    QString listen;
    std::optional<int> exitCode; // where the program ends at once: the help, the version, a wrong line
};

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The shop's catalogue on the web: what is in, what is out and how many wait, read from "
        "the shop's database and served over HTTP (HTTPS where a certificate is set)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral(
            "The folder of the settings file (Quellbar.INI) naming the shop's database: a counter's "
            "shop folder, or the catalogue's own (/etc/discovane/catalogue for the service). "
            "Default: as the counter program's, $XDG_DATA_HOME/discovane (~/.local/share/discovane) "
            "for the installed program."),
        QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Listen on ADDRESS:PORT, e.g. 0.0.0.0:8080 or [::]:8080 "
                                                   "(default: LISTEN of the settings, else 127.0.0.1:8080)."),
                                    QStringLiteral("ADDRESS:PORT"));
    parser.addOption(folder);
    parser.addOption(listen);

    CommandLine line;
    line.exitCode =
        CommandLineAnswers::parse(parser, arguments, help, version, QStringLiteral("discovane-catalogue"));
    line.folder = parser.value(folder);
    line.listen = parser.value(listen);
    if (!line.exitCode && parser.isSet(listen) && !ListenAddress::parse(line.listen))
        line.exitCode = CommandLineAnswers::wrong(
            QStringLiteral("Not an address and port to listen on: '%1' (e.g. 127.0.0.1:8080 or [::1]:8080).")
                .arg(line.listen),
            QStringLiteral("discovane-catalogue"));
    return line;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "discovane-catalogue: %s\n", qPrintable(text));
    return 1;
}

// The readers of the server's threads: each opens a connection of its own.
CatalogueServer::ReaderFactory readersOf(const ShopDatabase& database)
{
    CatalogueSettings settings =
        database.embedded ? CatalogueSettings::embedded(database.databaseFile)
                          : CatalogueSettings::server(database.serverName, database.login, database.password);
    settings.connection.serverAuthority = database.serverAuthority;
    return [settings] { return openCatalogueReader(settings); };
}

// A connection takes a file: the limit of open files must hold every connection the server allows.
void allowOpenFiles(rlim_t needed)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < needed) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    FreedMemory::shareAmongThreads(CatalogueServer::MemoryArenas);
    ServingPriority::yieldToCounters();
    Clock::cacheLocalTimeZone();
    // The signals that end the server are waited for below, in this thread, and blocked in every other.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discovane-catalogue"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KZ_PROGRAM_VERSION));
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    if (line.exitCode)
        return *line.exitCode;

    const QString folder = ProgramFolder::chosenAtStart(line.folder);
    QString error;
    const std::optional<ServingSettings> settings = ServingSettings::read(folder, &error);
    if (!settings)
        return fail(error);
    std::optional<ServerOptions> options = serverOptions(*settings, line.listen, &error);
    if (!options)
        return fail(error);
    const std::optional<int> niceness = servingNiceness(*settings, &error);
    if (!niceness)
        return fail(error);
    // Before the threads start: they take their niceness from this one.
    ServingPriority::yieldToCounters(*niceness);
    options->searchesInProcess = settings->database.embedded;
    options->database =
        settings->database.embedded ? settings->database.databaseFile : settings->database.serverName;
    const CatalogueServer::ReaderFactory readers = readersOf(settings->database);
    // The database is there and the catalogue may read it; or its server is not there yet (a machine
    // starting the catalogue before the database), which the catalogue waits out resting, as it does when
    // the server goes away later. A refusal that stays ends it.
    std::optional<DbError> unreachable;
    try {
        readers()->languages();
    } catch (const DbError& e) {
        if (!CatalogueOutage::passes(e, settings->database.embedded))
            return fail(QStringLiteral("Cannot read the shop's database: %1").arg(e.text()));
        unreachable = e;
    }
    allowOpenFiles(options->limits.connections + 256);

    CatalogueSite::Settings site;
    site.shopName = settings->shopName;
    CatalogueServer server(*options, CatalogueSite(site), readers);
    if (unreachable)
        server.rest(*unreachable);
    if (!server.start(&error))
        return fail(error);
    std::printf("discovane-catalogue: serving %s://%s/ with %d threads, from %s\n",
                options->certificate.isEmpty() ? "http" : "https", qPrintable(options->listen.text()),
                server.threads(),
                qPrintable(settings->database.embedded ? settings->database.databaseFile
                                                       : settings->database.serverName));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
