// The soak: several counters at once on one database. N worker processes (default 4) each do M operations
// (default 1,000) through the save classes the windows use; the odd ones draw discs and members from one
// small shared pool so that they collide often. With --kill the parent kills a random worker with SIGKILL
// about every 50 operations and starts a new one for its remaining operations. At the end every invariant
// is printed with its count of violations; the exit status is 1 when any count is not 0.
//
// The database is a small shop made afresh by the shop generator on every run (see ShopGenerator.h for its
// options; --postgres for the test server of KZ4_TEST_PG_SERVER and KZ4_TEST_PG_PASSWORD).
//
// Run: bench_soak [--workers N] [--operations M] [--kill] [shop options]
#include "Clock.h"
#include "ShopGenerator.h"
#include "soak/SoakChecks.h"
#include "soak/SoakWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

QString take(QStringList& arguments, const QString& option, const QString& fallback = {})
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

bool takeFlag(QStringList& arguments, const QString& option)
{
    return arguments.removeAll(option) > 0;
}

int runWorker(QStringList arguments)
{
    SoakWorker::Options options;
    const QString file = take(arguments, QStringLiteral("--db-file"));
    if (!file.isEmpty()) {
        options.database = ConnectionSettings::embedded(file);
    } else {
        options.database = ConnectionSettings::server(take(arguments, QStringLiteral("--db-server")),
                                                      qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
        options.database.databaseName = take(arguments, QStringLiteral("--db-name"));
    }
    options.operations = take(arguments, QStringLiteral("--operations")).toInt();
    options.sharedPool = takeFlag(arguments, QStringLiteral("--shared"));
    options.seed = take(arguments, QStringLiteral("--seed")).toUInt();
    options.logFile = take(arguments, QStringLiteral("--log"));
    try {
        SoakWorker::run(options);
        return 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(e.numberAndText()));
        return 2;
    }
}

// One worker slot of the parent: the process now running it and what it has done so far.
struct Slot {
    std::unique_ptr<QProcess> process;
    bool shared = false;
    int done = 0;
    int started = 0;
    QByteArray pending; // output not yet a whole line
    SoakWorker::Tally tally;
    int killed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (takeFlag(arguments, QStringLiteral("--worker")))
        return runWorker(arguments);

    const int workers =
        std::max(1, take(arguments, QStringLiteral("--workers"), QStringLiteral("4")).toInt());
    const int operations =
        std::max(1, take(arguments, QStringLiteral("--operations"), QStringLiteral("1000")).toInt());
    const bool kill = takeFlag(arguments, QStringLiteral("--kill"));
    const bool ownSizes = arguments.contains(QStringLiteral("--members"));
    ShopGenerator::Options shop = ShopGenerator::parseArguments(arguments);
    if (!ownSizes)
        shop.sizes = ShopGenerator::Sizes{200, 400, 4'000, 4'000, 2, 5, {}};
    shop.fresh = true;
    if (shop.backend == Backend::Postgres && shop.server.isEmpty() &&
        qEnvironmentVariableIsEmpty("KZ4_TEST_PG_SERVER")) {
        std::printf("no PostgreSQL test server (KZ4_TEST_PG_SERVER): skipped\n");
        return 77;
    }
    if (shop.backend == Backend::Sqlite && shop.sqliteFile.isEmpty())
        shop.sqliteFile =
            QDir(QDir::tempPath()).filePath(QStringLiteral("kz4-soak-%1.db").arg(app.applicationPid()));
    if (!shop.password.isEmpty())
        qputenv("KZ4_TEST_PG_PASSWORD", shop.password.toUtf8());

    QTemporaryDir logs;
    std::unique_ptr<Connection> db;
    try {
        db = ShopGenerator::openShop(shop);
        std::printf("%s\n", qPrintable(ShopGenerator::describe(*db)));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 2;
    }
    const ConnectionSettings& settings = db->settings();
    std::printf("%d workers x %d operations on %s%s\n", workers, operations,
                settings.backend == Backend::Sqlite ? "SQLite" : "PostgreSQL", kill ? ", killing" : "");
    std::fflush(stdout);

    QRandomGenerator random(shop.seed);
    QStringList logFiles;
    std::vector<Slot> counters(workers);
    const auto start = [&](int index) {
        Slot& slot = counters[index];
        const QString log =
            QDir(logs.path()).filePath(QStringLiteral("worker-%1-%2.log").arg(index).arg(slot.started++));
        logFiles << log;
        QStringList args{QStringLiteral("--worker"),
                         QStringLiteral("--operations"),
                         QString::number(operations - slot.done),
                         QStringLiteral("--seed"),
                         QString::number(random.generate()),
                         QStringLiteral("--log"),
                         log};
        if (settings.backend == Backend::Sqlite)
            args << QStringLiteral("--db-file") << settings.sqliteFile;
        else
            args << QStringLiteral("--db-server")
                 << QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)
                 << QStringLiteral("--db-name") << settings.databaseName;
        if (slot.shared)
            args << QStringLiteral("--shared");
        slot.process = std::make_unique<QProcess>();
        slot.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        slot.process->start(QCoreApplication::applicationFilePath(), args);
        slot.process->waitForStarted();
    };
    const auto readOutput = [](Slot& slot) {
        slot.pending += slot.process->readAllStandardOutput();
        qsizetype end;
        while ((end = slot.pending.indexOf('\n')) >= 0) {
            const QByteArray line = slot.pending.left(end);
            slot.pending.remove(0, end + 1);
            if (slot.tally.count(line))
                ++slot.done;
        }
    };

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < workers; ++i) {
        counters[i].shared = i % 2 == 1;
        start(i);
    }
    int sinceKill = 0;
    int nextKill = 25 + int(random.bounded(51u));
    int failedWorkers = 0;
    for (;;) {
        bool running = false;
        for (Slot& slot : counters) {
            if (!slot.process)
                continue;
            running = true;
            const int before = slot.done;
            slot.process->waitForReadyRead(2);
            readOutput(slot);
            sinceKill += slot.done - before;
            if (slot.process->state() == QProcess::NotRunning) {
                readOutput(slot);
                if (slot.process->exitStatus() != QProcess::NormalExit || slot.process->exitCode() != 0)
                    ++failedWorkers;
                slot.process.reset();
            }
        }
        if (!running)
            break;
        if (kill && sinceKill >= nextKill) {
            std::vector<int> alive;
            for (int i = 0; i < workers; ++i)
                if (counters[i].process && counters[i].done < operations)
                    alive.push_back(i);
            if (!alive.empty()) {
                Slot& victim = counters[alive[random.bounded(quint32(alive.size()))]];
                victim.process->kill(); // SIGKILL
                victim.process->waitForFinished();
                readOutput(victim);
                ++victim.killed;
                victim.process.reset();
                if (victim.done < operations)
                    start(int(&victim - counters.data()));
            }
            sinceKill = 0;
            nextKill = 25 + int(random.bounded(51u));
        }
    }

    SoakWorker::Tally tally;
    int killed = 0;
    for (const Slot& slot : counters) {
        for (int i = 0; i < SoakWorker::OperationCount; ++i) {
            tally.saved[i] += slot.tally.saved[i];
            tally.refused[i] += slot.tally.refused[i];
        }
        tally.errors += slot.tally.errors;
        killed += slot.killed;
    }
    int saved = 0, refused = 0;
    for (int i = 0; i < SoakWorker::OperationCount; ++i) {
        saved += tally.saved[i];
        refused += tally.refused[i];
    }
    std::printf("%.1f s: %d saved, %d refused correctly, %d database errors, %d workers killed, %d failed\n",
                double(timer.elapsed()) / 1000, saved, refused, tally.errors, killed, failedWorkers);
    for (int i = 0; i < SoakWorker::OperationCount; ++i)
        std::printf("  %-14s %5d saved %5d refused\n", SoakWorker::OperationNames[i], tally.saved[i],
                    tally.refused[i]);
    if (kill)
        std::printf("%d saves left pending by killed workers\n", SoakChecks::pendingEntries(logFiles));
    std::printf("\n");

    qint64 total = 0;
    try {
        for (const SoakChecks::Result& r : SoakChecks::check(*db, logFiles)) {
            std::printf("%-70s %6lld\n", qPrintable(r.invariant), r.violations);
            total += r.violations;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 2;
    }
    db.reset();
    if (settings.backend == Backend::Sqlite && total == 0)
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(settings.sqliteFile + suffix);
    if (total != 0 || failedWorkers != 0) {
        logs.setAutoRemove(false);
        std::printf("\nFAILED: logs kept in %s\n", qPrintable(logs.path()));
        return 1;
    }
    std::printf("\nall invariants hold\n");
    return 0;
}
