// The soak's simulated disk (bench/soak/SimulatedDisk.h) does what a real disk does in what the soak and
// the tests of the saved files rely on:
// - a sync puts the file's bytes on the disk and changes nothing else. In particular it leaves the locks
//   of the process on the file as they were; the embedded database's counters keep out of one another's
//   way with such locks, and a counter that lost its lock on the database let another one that closed
//   take the database for its own and delete the log that still held the first one's saves;
// - a sync puts the bytes of the file the descriptor names on the disk, also when its number served a
//   file that a stream closed before;
// - a full disk takes a write, refuses it or takes part of it as a real file system without room does:
//   the same writes on a small file system of the test's own, filled by a ballast file, answer alike
//   (where one can be mounted: as root).
//
// The test runs itself on the disk, as the soak's workers do.

#include "Connection.h"
#include "soak/SimulatedDisk.h"
#include "soak/SmallFileSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString ReadAndClose = QStringLiteral("--read-and-close");

using Sync = int (*)(int);

// The lock another process finds on the first byte of the file: F_UNLCK when it finds none.
short lockSeenByAnotherProcess(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        struct flock wanted = {};
        wanted.l_type = F_WRLCK;
        wanted.l_whence = SEEK_SET;
        wanted.l_len = 1;
        if (file < 0 || ::fcntl(file, F_GETLK, &wanted) != 0)
            ::_exit(100);
        ::_exit(wanted.l_type);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return short(WEXITSTATUS(status));
}

// Another counter of the same database, in a process of its own: it opens the database, reads from it
// and closes it again.
int readAndClose(const QString& file)
{
    try {
        const std::unique_ptr<Connection> db = Connection::open(ConnectionSettings::embedded(file));
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM SAVES"));
        return 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
}

// A write on a full disk: into a file of `size` bytes (lengthened to `lengthenedTo` without writing
// afterwards, when not 0), `count` bytes at `at`; what write answers (bytes written, or -ENOSPC). The
// numbers count in the file system's blocks (B).
struct FullDiskWrite {
    const char* name;
    double size;
    double lengthenedTo;
    double at;
    double count;
    double answer;
};
constexpr double Refused = -1;
const FullDiskWrite FullDiskWrites[] = {
    {"over its bytes", 2, 0, 0.5, 1, 1},
    {"past its end, into the rest of its last block", 1.25, 0, 1.25, 0.5, 0.5},
    {"on past its last block: what fits", 1.25, 0, 1.25, 1, 0.75},
    {"past its end, its last block full", 2, 0, 2, 0.25, Refused},
    {"beyond its end", 1.25, 0, 3, 0.25, Refused},
    {"into a region it was lengthened over", 0.25, 4, 2, 0.25, Refused},
};

// Makes the file of the write in the folder, has the disk filled, writes, and has room made again;
// answers what the write answered. Lengthening a file without writing takes no room on the full disk.
qint64 writeOnFullDisk(const QString& folder, const FullDiskWrite& w, qint64 block,
                       const std::function<void(bool)>& setFull)
{
    const auto bytes = [block](double blocks) { return qint64(blocks * double(block)); };
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/written"));
    ::unlink(path.constData());
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray content(bytes(w.size), 'x');
    if (file < 0 || ::write(file, content.constData(), size_t(content.size())) != content.size())
        return -1000;
    if (w.lengthenedTo > 0 && ::ftruncate(file, bytes(w.lengthenedTo)) != 0)
        return -1001;
    setFull(true);
    const QByteArray data(bytes(w.count), 'y');
    const ssize_t written = ::pwrite(file, data.constData(), size_t(data.size()), bytes(w.at));
    const qint64 answer = written < 0 ? -errno : written;
    const bool lengthened = ::ftruncate(file, bytes(16)) == 0;
    setFull(false);
    ::close(file);
    ::unlink(path.constData());
    return lengthened ? answer : -1002;
}

qint64 blockSize(const QString& folder)
{
    struct stat status;
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? qint64(status.st_blksize) : 0;
}

} // namespace

Q_DECLARE_METATYPE(Sync)
Q_DECLARE_METATYPE(FullDiskWrite)

class tst_simulateddisk : public QObject
{
    Q_OBJECT

    const SimulatedDisk disk = *SimulatedDisk::ofThisProcess();

    QString inFolder(const char* name) const
    {
        return QString::fromStdString(disk.folder()) + QLatin1Char('/') + QLatin1String(name);
    }

    std::unique_ptr<SmallFileSystem> realDisk;
    QString realDiskMissing;

private Q_SLOTS:
    void initTestCase()
    {
        realDisk = SmallFileSystem::mount(QString::fromStdString(disk.folder()) + QStringLiteral(".real"),
                                          1 << 20, realDiskMissing);
    }

    void syncKeepsTheLocksOfTheProcess_data()
    {
        QTest::addColumn<int>("access");
        QTest::addColumn<Sync>("sync");
        QTest::newRow("read-write, fsync") << O_RDWR << Sync(&::fsync);
        QTest::newRow("read-write, fdatasync") << O_RDWR << Sync(&::fdatasync);
        QTest::newRow("write only, fsync") << O_WRONLY << Sync(&::fsync);
        QTest::newRow("write only, fdatasync") << O_WRONLY << Sync(&::fdatasync);
    }

    void syncKeepsTheLocksOfTheProcess()
    {
        QFETCH(int, access);
        QFETCH(Sync, sync);
        const QString path = inFolder("locked");
        QFile::remove(path);
        const int file = ::open(QFile::encodeName(path).constData(), access | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(file >= 0);
        const int folder = ::open(disk.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QCOMPARE(::fsync(folder), 0); // the file's name is on the disk
        ::close(folder);
        const QByteArray bytes("a counter's bytes");
        QCOMPARE(::write(file, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        QCOMPARE(::fcntl(file, F_SETLK, &lock), 0);
        QCOMPARE(lockSeenByAnotherProcess(path), short(F_WRLCK));

        QCOMPARE(sync(file), 0);
        QCOMPARE(QByteArray::fromStdString(
                     disk.durableContent(QFile::encodeName(path).toStdString()).value_or(std::string())),
                 bytes);
        QCOMPARE(lockSeenByAnotherProcess(path), short(F_WRLCK));
        // And a second sync, through the reading the first one set up.
        QCOMPARE(sync(file), 0);
        QCOMPARE(lockSeenByAnotherProcess(path), short(F_WRLCK));

        QCOMPARE(::close(file), 0);
        QCOMPARE(lockSeenByAnotherProcess(path), short(F_UNLCK));
    }

    // A file written and synced through a write-only descriptor that a stream then closes (a library's
    // fclose, which closes it without the layer seeing it), and another file opened write-only under the
    // same number: its sync puts its own bytes on the disk, not the first file's.
    void syncOfAReusedDescriptorTakesItsOwnFile()
    {
        const int folder = ::open(disk.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        const auto written = [&](const char* name, const QByteArray& bytes) {
            const int file = ::open(QFile::encodeName(inFolder(name)).constData(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (file >= 0 && (::write(file, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
                              ::fsync(folder) != 0 || ::fsync(file) != 0)) {
                ::close(file);
                return -1;
            }
            return file;
        };
        const int first = written("first", "the first file's bytes");
        QVERIFY(first >= 0);
        FILE* stream = ::fdopen(first, "w");
        QVERIFY(stream);
        QCOMPARE(std::fclose(stream), 0);

        const int second = written("second", "the second's");
        QCOMPARE(second, first); // the lowest free number: the one the stream gave up
        ::close(second);
        ::close(folder);
        QCOMPARE(
            QByteArray::fromStdString(
                disk.durableContent(QFile::encodeName(inFolder("second")).toStdString()).value_or("no file")),
            QByteArray("the second's"));
    }

    void fullDiskTakesWritesAsARealOne_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<FullDiskWrite>("write");
        for (const bool real : {false, true})
            for (const FullDiskWrite& write : FullDiskWrites)
                QTest::addRow("%s: %s", real ? "real" : "simulated", write.name) << real << write;
    }

    void fullDiskTakesWritesAsARealOne()
    {
        QFETCH(bool, real);
        QFETCH(FullDiskWrite, write);
        if (real && !realDisk)
            QSKIP(qPrintable(QStringLiteral("no file system of the test's own: ") + realDiskMissing));
        const QString folder = real ? realDisk->folder() : QString::fromStdString(disk.folder());
        const qint64 block = blockSize(folder);
        QVERIFY(block > 0);
        const qint64 answer = writeOnFullDisk(folder, write, block, [&](bool full) {
            if (real && full)
                realDisk->fill();
            else if (real)
                realDisk->makeRoom();
            else
                disk.setFull(full);
        });
        QCOMPARE(answer, write.answer == Refused ? qint64(-ENOSPC) : qint64(write.answer * double(block)));
    }

    // A counter whose database file was synced by a checkpoint, and another that closes the database
    // meanwhile: the other one must see that the database is still open, and leave its log alone. On the
    // simulated disk, and on a real one as the program meets it.
    void anotherCounterClosingLeavesTheLogOfAnOpenDatabase_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("simulated") << false;
        QTest::newRow("real") << true;
    }

    void anotherCounterClosingLeavesTheLogOfAnOpenDatabase()
    {
        QFETCH(bool, real);
        if (real && !realDisk)
            QSKIP(qPrintable(QStringLiteral("no file system of the test's own: ") + realDiskMissing));
        const QString file = real ? realDisk->folder() + QStringLiteral("/KZ4.db") : inFolder("KZ4.db");
        std::unique_ptr<Connection> db = Connection::open(ConnectionSettings::embedded(file));
        db->execute(QStringLiteral("CREATE TABLE SAVES (FNO INTEGER)"));
        db->execute(QStringLiteral("INSERT INTO SAVES VALUES (1)"));
        db->scalar(QStringLiteral("PRAGMA wal_checkpoint")); // syncs the database file
        db->execute(QStringLiteral("INSERT INTO SAVES VALUES (2)"));

        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {ReadAndClose, file}), 0);
        QVERIFY(QFile::exists(file + QStringLiteral("-wal")));

        db->execute(QStringLiteral("INSERT INTO SAVES VALUES (3)"));
        db.reset();
        db = Connection::open(ConnectionSettings::embedded(file));
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM SAVES")).toInt(), 3);
    }
};

int main(int argc, char** argv)
{
    if (!SimulatedDisk::ofThisProcess())
        return SimulatedDisk::runAgainOnNewDisk(argv, KZ_SIMULATED_DISK_LAYER);
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == ReadAndClose)
        return readAndClose(app.arguments().value(2));
    tst_simulateddisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulateddisk.moc"
