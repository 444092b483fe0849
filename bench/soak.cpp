// The soak: several counters at once on one database. N worker processes (default 4) each do M operations
// (default 1,000) through the save classes the windows use; the odd ones draw discs and members from one
// small shared pool so that they collide often. At the end every invariant is printed with its count of
// violations; the exit status is 1 when any count is not 0.
//
// --kill        the parent kills a random worker with SIGKILL about every 50 operations and starts a new
//               one for its remaining operations.
// --power-cut   the workers run on a simulated disk that loses its power (soak/SimulatedDiskLayer.cpp):
//               about every 50 operations, at a random moment, every worker dies at once and every write
//               not yet synced is lost. The database as the disk then holds it must open, pass the
//               integrity check, hold every save a worker reported done (its log line went out through a
//               pipe before it went on) and keep every invariant; then the workers start again on it.
// --full-disk   the workers run on a simulated disk that fills up early in the run, once every worker has
//               done a few operations (while the database's log still grows, so that the next commits
//               need room): saves are refused for it in words, nothing of them kept, until room is made
//               (once the workers have met the full disk a few times, or have done two thirds of their
//               operations) and saves succeed again. No operation fails otherwise.
// --full-file-system  the same on a real file system of a fixed size (a tmpfs of the soak's own; root
//               only, skipped with 77 where it cannot be mounted) that holds the shop's folder: a ballast
//               file fills it, and the workers are killed on the full disk once they have met it a few
//               times; the shop must then open whole, hold every save reported done and keep every
//               invariant, and the workers start again on it as they are, the disk still full, until the
//               ballast goes.
// The last three run on the embedded database only, in a folder of their own.
// --drop-connections  (the server only) about every 15 operations, at a random moment, the soak ends every
//               session of the workers on the server (pg_terminate_backend from a connection of its own),
//               as a restart or a network cut would: the workers' connections open again by themselves, a
//               save cut by it is logged as refused ("R", nothing kept) and the closing checks hold it to
//               that, and every save reported done must be there.
//
// The database is a small shop made afresh by the shop generator on every run (see ShopGenerator.h for its
// options; --postgres for the test server of KZ4_TEST_PG_SERVER and KZ4_TEST_PG_PASSWORD).
//
// Run: bench_soak [--workers N] [--operations M]
//                 [--kill | --power-cut | --full-disk | --full-file-system | --drop-connections]
//                 [shop options]
#include "Clock.h"
#include "FreedMemory.h"
#include "ShopGenerator.h"
#include "soak/SimulatedDisk.h"
#include "soak/SmallFileSystem.h"
#include "soak/SoakChecks.h"
#include "soak/SoakCounters.h"
#include "soak/SoakWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace
{

// The small file system's size: the shop (about 4 MB), its log (about 4 MB more while checkpoints keep it
// short) and room to spare before the ballast takes the rest.
constexpr qint64 SmallFileSystemBytes = 16 << 20;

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
    try {
        SoakWorker::run(options);
        return 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(e.numberAndText()));
        return 2;
    }
}

void printLine(const QString& invariant, qint64 violations)
{
    std::printf("%-70s %6lld\n", qPrintable(invariant), violations);
}

// What the database as the disk holds says after a power cut, or after the workers were killed.
struct DiskState {
    bool intact = false;
    QList<SoakChecks::Result> invariants;
    qint64 lost = 0;
};

DiskState examine(const ConnectionSettings& settings, const QStringList& logFiles)
{
    DiskState state;
    try {
        const std::unique_ptr<Connection> db = Connection::open(settings);
        state.intact = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
        state.invariants = SoakChecks::check(*db, logFiles);
        state.lost = SoakChecks::lostSaves(*db, logFiles);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        state.intact = false;
    }
    return state;
}

// The power cuts of a run, or the killings of every worker at once, and what each left.
struct Cuts {
    QString what; // "a power cut"
    int made = 0;
    int notIntact = 0;     // cuts after which the database did not open whole
    qint64 violations = 0; // invariants broken after a cut, summed over the cuts
    qint64 mostLost = 0;   // saves reported done and missing after a cut (they stay missing)

    void note(const DiskState& state)
    {
        ++made;
        notIntact += !state.intact;
        mostLost = std::max(mostLost, state.lost);
        for (const SoakChecks::Result& r : state.invariants) {
            violations += r.violations;
            if (r.violations != 0)
                std::printf("after %s (%d): %s %lld\n", qPrintable(what), made, qPrintable(r.invariant),
                            r.violations);
        }
    }
};

// The workers' server sessions ended now and then, and how many.
struct DroppedConnections {
    int drops = 0;
    qint64 sessions = 0;
    int savedBeforeFirst = -1; // saves reported before the first drop

    void drop(Connection& own, int savedSoFar)
    {
        if (drops == 0)
            savedBeforeFirst = savedSoFar;
        ++drops;
        // The clients' sessions only: the server's own processes on the database (an autovacuum worker
        // among them) are not the soak's to end, and a login that is not a superuser may not.
        sessions +=
            own.scalar(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                      "AND backend_type = 'client backend'"))
                .toLongLong();
    }
};

// The full disk of a run, by the operations of all its counters: filled once each has begun and they have
// done a few each on average; on the real file system the workers killed on it once they have met it a few
// times (or a third of the operations left at the filling are done) and started again on it; room made
// again once they have met it a few times more (or two thirds of those operations are done, five sixths
// while it has refused no save yet), so that the rest shows the disk taking saves again. How soon a commit
// needs room the disk does not have depends on how far the database's log had grown at the filling: most
// often at once, now and then only after a hundred operations.
struct FullDisk {
    enum class Stage { Free, Filled, Killed, RoomMade } stage = Stage::Free;
    int operations = 0; // of all counters
    int fillAt = 0;
    int killBy = 0;
    int roomBy = 0;
    int lastRoomBy = 0;    // while no save has been refused
    int refusedBefore = 0; // saves refused for the full disk before the current stage
    int savedBeforeRoom = 0;
    // The operations done when the disk filled, when it first refused a save, when the workers were killed
    // and when room was made (-1: not yet).
    int filledAt = -1;
    int firstRefusedAt = -1;
    int killedAt = -1;
    int roomAt = -1;

    FullDisk(int workers, int operationsEach)
        : operations(workers * operationsEach), fillAt(workers * std::clamp(operationsEach / 3, 1, 10))
    {
    }
    // Moves on to the stage at so many operations done, with the saves refused for the full disk so far.
    void reach(Stage next, int done, int refused)
    {
        stage = next;
        refusedBefore = refused;
        switch (next) {
        case Stage::Free:
            break;
        case Stage::Filled:
            filledAt = done;
            killBy = done + (operations - done) / 3;
            roomBy = done + 2 * (operations - done) / 3;
            lastRoomBy = done + 5 * (operations - done) / 6;
            break;
        case Stage::Killed:
            killedAt = done;
            break;
        case Stage::RoomMade:
            roomAt = done;
            break;
        }
    }
};

} // namespace

const ShopGenerator::Usage SoakUsage{
    QStringLiteral("[--workers N] [--operations M] "
                   "[--kill | --power-cut | --full-disk | --full-file-system | --drop-connections]"),
    {QStringLiteral("--workers N  worker processes (4)"),
     QStringLiteral("--operations M  operations of each worker (1000)"),
     QStringLiteral("--kill  a worker killed about every 50 operations and started again"),
     QStringLiteral("--power-cut  on a simulated disk that loses its power about every 50 operations"),
     QStringLiteral("--full-disk  on a simulated disk that fills up early in the run, room made later"),
     QStringLiteral("--full-file-system  the same on a small file system of its own (root only)"),
     QStringLiteral("--drop-connections  the workers' server sessions ended now and then (--postgres)")},
    QStringLiteral("The shop is made afresh on every run: 200 members, 400 discs, 4000 loans and ledger rows "
                   "over 2 years, unless --members is given.")};

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (takeFlag(arguments, QStringLiteral("--worker")))
        return runWorker(arguments);

    const int workers =
        std::max(1, take(arguments, QStringLiteral("--workers"), QStringLiteral("4")).toInt());
    const int operations =
        std::max(1, take(arguments, QStringLiteral("--operations"), QStringLiteral("1000")).toInt());
    const bool kill = takeFlag(arguments, QStringLiteral("--kill"));
    const bool powerCut = takeFlag(arguments, QStringLiteral("--power-cut"));
    const bool fullDisk = takeFlag(arguments, QStringLiteral("--full-disk"));
    const bool fullFileSystem = takeFlag(arguments, QStringLiteral("--full-file-system"));
    const bool dropConnections = takeFlag(arguments, QStringLiteral("--drop-connections"));
    const bool onSimulatedDisk = powerCut || fullDisk;
    const bool filling = fullDisk || fullFileSystem;
    if (int(kill) + int(powerCut) + int(fullDisk) + int(fullFileSystem) + int(dropConnections) > 1) {
        std::fprintf(stderr, "--kill, --power-cut, --full-disk, --full-file-system and --drop-connections go "
                             "one at a time\n");
        return 2;
    }
    const bool ownSizes = arguments.contains(QStringLiteral("--members"));
    ShopGenerator::Options shop = ShopGenerator::parseArguments(arguments, SoakUsage);
    if (!ownSizes)
        shop.sizes = ShopGenerator::Sizes{200, 400, 4'000, 4'000, 2, 5, {}};
    shop.fresh = true;
    if (shop.backend == Backend::Postgres && shop.server.isEmpty() &&
        qEnvironmentVariableIsEmpty("KZ4_TEST_PG_SERVER")) {
        std::printf("no PostgreSQL test server (KZ4_TEST_PG_SERVER): skipped\n");
        return 77;
    }
    if ((onSimulatedDisk || fullFileSystem) && shop.backend == Backend::Postgres) {
        std::printf("the soak's own disk holds the embedded database only: skipped\n");
        return 77;
    }
    if (dropConnections && shop.backend != Backend::Postgres) {
        std::printf("--drop-connections drops server connections: --postgres only\n");
        return 2;
    }
    if ((onSimulatedDisk || fullFileSystem) && !shop.sqliteFile.isEmpty()) {
        std::fprintf(stderr, "the soak's own disk holds its shop in a folder of its own: no --file\n");
        return 2;
    }
    // The simulated disk models the whole of its folder, which holds the database alone; the disk's image
    // lies beside it. The small file system is mounted on it; its shop is made beside it, where there is
    // room for the making, and moved in.
    const QString diskFolder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("kz4-soak-%1").arg(app.applicationPid()));
    std::unique_ptr<SmallFileSystem> fileSystem;
    if (fullFileSystem) {
        QString why;
        fileSystem = SmallFileSystem::mount(diskFolder, SmallFileSystemBytes, why);
        if (!fileSystem) {
            std::printf("no file system of its own could be mounted (%s): skipped\n", qPrintable(why));
            return 77;
        }
        shop.sqliteFile = diskFolder + QStringLiteral("-making/KZ4.db");
        QDir().mkpath(diskFolder + QStringLiteral("-making"));
    }
    if (onSimulatedDisk) {
        QDir().mkpath(diskFolder);
        shop.sqliteFile = diskFolder + QStringLiteral("/KZ4.db");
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
    if (fileSystem) {
        db.reset(); // the log goes into the database as the last connection closes
        const QString made = shop.sqliteFile;
        shop.sqliteFile = diskFolder + QStringLiteral("/KZ4.db");
        const bool moved = QFile::copy(made, shop.sqliteFile);
        QDir(QFileInfo(made).path()).removeRecursively();
        if (!moved) {
            std::fprintf(stderr, "the shop does not fit on its file system\n");
            return 2;
        }
        db = Connection::open(ConnectionSettings::embedded(shop.sqliteFile));
    }
    const ConnectionSettings settings = db->settings();
    std::printf("%d workers x %d operations on %s%s\n", workers, operations,
                settings.backend == Backend::Sqlite ? "SQLite" : "PostgreSQL",
                kill              ? ", killing"
                : powerCut        ? ", cutting the power"
                : fullDisk        ? ", filling the disk"
                : fullFileSystem  ? ", filling a file system of its own"
                : dropConnections ? ", dropping the connections"
                                  : "");
    std::fflush(stdout);

    SoakCounters::Setup setup{workers, operations, {}, QProcessEnvironment::systemEnvironment(), logs.path()};
    if (settings.backend == Backend::Sqlite)
        setup.databaseArguments << QStringLiteral("--db-file") << settings.sqliteFile;
    else
        setup.databaseArguments << QStringLiteral("--db-server")
                                << QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)
                                << QStringLiteral("--db-name") << settings.databaseName;
    if (onSimulatedDisk || fileSystem)
        db.reset(); // the parent looks at the database only between the workers' runs
    std::optional<SimulatedDisk> disk;
    if (onSimulatedDisk) {
        disk.emplace(QFile::encodeName(diskFolder).toStdString(),
                     QFile::encodeName(diskFolder + QStringLiteral(".disk")).toStdString());
        disk->syncEverything();
        setup.environment.insert(QStringLiteral("LD_PRELOAD"), QString::fromUtf8(KZ_SIMULATED_DISK_LAYER));
        setup.environment.insert(QString::fromLatin1(SimulatedDisk::FolderVariable), diskFolder);
        setup.environment.insert(QString::fromLatin1(SimulatedDisk::ImageVariable),
                                 QString::fromStdString(disk->image()));
    }

    QRandomGenerator random(shop.seed);
    SoakCounters counters(setup, random);
    QElapsedTimer timer;
    timer.start();
    counters.startAll();
    const auto nextTurn = [&] { return 25 + int(random.bounded(51u)); };
    int sinceTurn = 0;
    int turn = nextTurn();
    qint64 cutAt = -1; // the moment of the next power cut or dropping of connections, once it is near
    Cuts cuts{fullFileSystem ? QStringLiteral("the kill on the full disk") : QStringLiteral("a power cut")};
    DroppedConnections dropped;
    FullDisk full(workers, operations);
    for (;;) {
        const int now = counters.poll();
        sinceTurn += now;
        if (!counters.running())
            break;
        if (kill && sinceTurn >= turn) {
            counters.killOne();
            sinceTurn = 0;
            turn = nextTurn();
        }
        if (powerCut && sinceTurn >= turn && cutAt < 0)
            cutAt = timer.elapsed() + qint64(random.bounded(40u));
        if (powerCut && cutAt >= 0 && timer.elapsed() >= cutAt) {
            counters.killAll();
            disk->restoreAfterPowerCut();
            cuts.note(examine(settings, counters.logFiles()));
            disk->syncEverything(); // what the examination wrote
            counters.startAll();
            sinceTurn = 0;
            turn = nextTurn();
            cutAt = -1;
        }
        if (dropConnections && sinceTurn >= turn / 3 && cutAt < 0)
            cutAt = timer.elapsed() + qint64(random.bounded(40u));
        if (dropConnections && cutAt >= 0 && timer.elapsed() >= cutAt) {
            dropped.drop(*db, counters.tally().savedInAll());
            sinceTurn = 0;
            turn = nextTurn();
            cutAt = -1;
        }
        const int refused = counters.tally().full;
        const int done = counters.doneInAll();
        if (refused > 0 && full.firstRefusedAt < 0)
            full.firstRefusedAt = done;
        if (filling && full.stage == FullDisk::Stage::Free && counters.leastDone() > 0 &&
            done >= full.fillAt) {
            if (disk)
                disk->setFull(true);
            else
                fileSystem->fill();
            full.reach(FullDisk::Stage::Filled, done, refused);
        }
        if (fullFileSystem && full.stage == FullDisk::Stage::Filled &&
            (refused - full.refusedBefore >= 2 * workers || done >= full.killBy)) {
            counters.killAll();
            full.reach(FullDisk::Stage::Killed, counters.doneInAll(), refused);
            cuts.note(examine(settings, counters.logFiles()));
            counters.startAll();
        }
        if (full.stage == (fullFileSystem ? FullDisk::Stage::Killed : FullDisk::Stage::Filled) &&
            (refused - full.refusedBefore >= (fullFileSystem ? 2 : 4) * workers ||
             done >= (refused > 0 ? full.roomBy : full.lastRoomBy))) {
            if (disk) {
                disk->setFull(false);
            } else {
                // The ballast goes, and the file system grows by its first size: the shop's log may have
                // filled it before the ballast (no checkpoint passes a counter's reading that has not
                // ended, and the log grows by each save meanwhile), which then took no room to give back.
                fileSystem->makeRoom();
                fileSystem->resize(2 * SmallFileSystemBytes);
            }
            full.reach(FullDisk::Stage::RoomMade, done, refused);
            full.savedBeforeRoom = counters.tally().savedInAll();
        }
    }

    const SoakWorker::Tally tally = counters.tally();
    int refused = 0;
    for (int i = 0; i < SoakWorker::OperationCount; ++i)
        refused += tally.refused[i];
    std::printf("%.1f s: %d saved, %d refused correctly, %d database errors, %d workers killed, %d failed\n",
                double(timer.elapsed()) / 1000, tally.savedInAll(), refused, tally.errors, counters.killed(),
                counters.failed());
    for (int i = 0; i < SoakWorker::OperationCount; ++i)
        std::printf("  %-14s %5d saved %5d refused\n", SoakWorker::OperationNames[i], tally.saved[i],
                    tally.refused[i]);
    if (kill || powerCut || fullFileSystem)
        std::printf("%d saves left pending by killed workers\n",
                    SoakChecks::pendingEntries(counters.logFiles()));
    if (powerCut)
        std::printf("%d power cuts\n", cuts.made);
    if (filling) {
        std::printf("%d saves refused for a full disk, %d saved after room was made\n", tally.full,
                    tally.savedInAll() - full.savedBeforeRoom);
        std::printf("operations done when the disk filled %d, first refused a save %d, workers were killed "
                    "%d, room was made %d\n",
                    full.filledAt, full.firstRefusedAt, full.killedAt, full.roomAt);
    }
    if (dropConnections)
        std::printf("connections dropped %d times (%lld sessions ended), %d operations cut by it\n",
                    dropped.drops, dropped.sessions, tally.lost);
    std::printf("\n");

    qint64 total = 0;
    const auto add = [&](const QString& invariant, qint64 violations) {
        printLine(invariant, violations);
        total += violations;
    };
    try {
        if (!db)
            db = Connection::open(settings);
        if (onSimulatedDisk || fullFileSystem)
            add(QStringLiteral("database not intact (integrity check)"),
                db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"));
        for (const SoakChecks::Result& r : SoakChecks::check(*db, counters.logFiles()))
            add(r.invariant, r.violations);
        if (powerCut || fullFileSystem) {
            add(QStringLiteral("database not intact after ") + cuts.what, cuts.notIntact);
            add(QStringLiteral("invariants broken after ") + cuts.what, cuts.violations);
            add(QStringLiteral("saves reported done and lost by ") + cuts.what,
                std::max(cuts.mostLost, SoakChecks::lostSaves(*db, counters.logFiles())));
        }
        if (fullFileSystem)
            add(QStringLiteral("workers not killed on the full disk"), cuts.made == 0);
        if (filling) {
            add(QStringLiteral("disk filled but no save refused for it"), tally.full == 0);
            add(QStringLiteral("no save after room was made"), tally.savedInAll() == full.savedBeforeRoom);
            // A save the full disk refused says so in the full disk's words (SoakWorker): any other
            // failure is one too many.
            add(QStringLiteral("operations failed other than by the full disk"), tally.errors);
        }
        if (fullDisk || dropConnections)
            add(QStringLiteral("saves reported done and missing"),
                SoakChecks::lostSaves(*db, counters.logFiles()));
        if (dropConnections) {
            add(QStringLiteral("connections dropped but no session ended"), dropped.sessions == 0);
            add(QStringLiteral("no save after the connections were first dropped"),
                tally.savedInAll() == dropped.savedBeforeFirst);
            // Every failure of a worker is the connection's (told in words): any other is one too many.
            add(QStringLiteral("operations failed other than by a dropped connection"), tally.errors);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 2;
    }
    db.reset();
    if (total != 0 || counters.failed() != 0) {
        logs.setAutoRemove(false);
        QString shopKept;
        if (onSimulatedDisk)
            shopKept = QStringLiteral(", the disk in ") + diskFolder;
        if (fileSystem) {
            // The file system goes with the soak: its shop is kept beside it.
            const QString kept = diskFolder + QStringLiteral("-kept");
            QDir().mkpath(kept);
            for (const QString& name : QDir(diskFolder).entryList(QDir::Files))
                if (name != QLatin1String("ballast"))
                    QFile::copy(diskFolder + QLatin1Char('/') + name, kept + QLatin1Char('/') + name);
            shopKept = QStringLiteral(", the shop in ") + kept;
        }
        std::printf("\nFAILED: logs kept in %s%s\n", qPrintable(logs.path()), qPrintable(shopKept));
        return 1;
    }
    if (onSimulatedDisk) {
        QDir(diskFolder).removeRecursively();
        QDir(diskFolder + QStringLiteral(".disk")).removeRecursively();
    } else if (settings.backend == Backend::Sqlite) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(settings.sqliteFile + suffix);
    }
    std::printf("\nall invariants hold\n");
    return 0;
}
