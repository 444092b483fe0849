// The files the program reports written are on the disk when it says so: a power cut right after would
// find them (the backup and its folder, the restored database, the settings file, a kept report file).
// And a disk without room refuses them in words, leaving the earlier file as it was and no part of the
// new one.
//
// The test runs on the simulated disk of the soak (bench/soak/SimulatedDisk.h): it starts itself again
// with the disk's layer loaded and its temporary folders on the modelled disk, and asks the disk what a
// power cut at that moment would leave.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "DatabaseBackup.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "StartupSequence.h"
#include "mainwindow/BackupFile.h"
#include "printing/ReportError.h"
#include "printing/ReportFile.h"
#include "printing/ReportFileName.h"
#include "soak/SimulatedDisk.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupHooks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace
{

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString BackupDiskFull = QStringLiteral("the backup's disk is full");

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A database of the program's own folder, as much of it as a restore asks for: a control row and a user.
std::unique_ptr<Connection> smallDatabase(const TestEnv& env)
{
    auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
    for (const char* table : {"CONTROL", "MASUSER"}) {
        db->execute(QStringLiteral("CREATE TABLE %1 (FCODE VARCHAR(10))").arg(QLatin1String(table)));
        db->execute(QStringLiteral("INSERT INTO %1 (FCODE) VALUES ('FIRST')").arg(QLatin1String(table)));
    }
    return db;
}

// One of the program's writers: writes its file (with contents that differ from one call to the next, or
// a backup of the database as it is), and answers how it failed ("number  text", "refused"), or "written".
using Writer = std::function<QString(Connection& db)>;
const QString Written = QStringLiteral("written");

QString failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const DbError& e) {
        return e.numberAndText();
    } catch (const ReportError& e) {
        return QString::fromUtf8(e.what());
    }
    return Written;
}

const QString ReportName = QStringLiteral("Export/WEBEXP.TXT");
const QString SettingsName = QStringLiteral("Settings/Quellbar.INI");

int writes = 0; // makes each writer's file differ from its last one

} // namespace

Q_DECLARE_METATYPE(Writer)

class tst_savedfiles : public QObject
{
    Q_OBJECT

    const SimulatedDisk disk = *SimulatedDisk::ofThisProcess();

    std::optional<QByteArray> onDisk(const QString& path) const
    {
        const std::optional<std::string> bytes = disk.durableContent(QFile::encodeName(path).toStdString());
        return bytes ? std::optional<QByteArray>(QByteArray::fromStdString(*bytes)) : std::nullopt;
    }

private Q_SLOTS:
    void cleanup() { disk.setFull(false); }

    void backupIsOnTheDiskWhenTaken()
    {
        TestEnv env;
        auto db = smallDatabase(env);
        disk.syncEverything();
        QCOMPARE(failureOf([&] { TakeBackup(*db); }), Written);
        const QString backup = BackupFilePath(Clock::today());
        QVERIFY(!bytesOf(backup).isEmpty());
        QCOMPARE(onDisk(backup), bytesOf(backup));
    }

    void restoredDatabaseIsOnTheDiskBeforeTheRestart()
    {
        TestEnv env;
        const QString backup = env.file(QStringLiteral("copy.bak"));
        ConnectionSettings settings;
        {
            auto db = smallDatabase(env);
            DatabaseBackup::backup(*db, backup);
            db->execute(QStringLiteral("INSERT INTO MASUSER (FCODE) VALUES ('SECOND')"));
            settings = db->settings();
        }
        disk.syncEverything();
        const QByteArray before = bytesOf(settings.sqliteFile);
        QCOMPARE(failureOf([&] { DatabaseBackup::restore(settings, backup); }), Written);
        QVERIFY(bytesOf(settings.sqliteFile) != before);
        QCOMPARE(onDisk(settings.sqliteFile), bytesOf(settings.sqliteFile));
        QCOMPARE(onDisk(settings.sqliteFile + QStringLiteral("-wal")), std::nullopt);
    }

    void settingsFileIsOnTheDiskWhenWritten()
    {
        TestEnv env;
        const QString path = ProgramFolder::file(SettingsName);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        disk.syncEverything();
        for (const QByteArray& bytes : {QByteArray("[APATH]\r\nDBASEPATH=ACCESS\r\n"),
                                        QByteArray("[APATH]\r\nDBASEPATH=SQLSRVR\r\n")}) {
            QVERIFY(AtomicFile::write(path, bytes));
            QCOMPARE(onDisk(path), bytes);
        }
    }

    void keptReportFileIsOnTheDiskWhenCommitted()
    {
        TestEnv env;
        const QString path = ProgramFolder::file(ReportName);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        disk.syncEverything();
        ReportFile file(path);
        file.writeLine(QStringLiteral("MEMBER LIST"));
        file.commit();
        QCOMPARE(onDisk(path), QByteArray("MEMBER LIST\r\n"));
    }

    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("name"); // in the program folder
        QTest::addColumn<QString>("failure");

        QTest::newRow("backup") << Writer([](Connection& db) { return failureOf([&] { TakeBackup(db); }); })
                                << QStringLiteral("Bkp/KZ415032024.bak") << BackupDiskFull;
        QTest::newRow("report file") << Writer([](Connection&) {
            return failureOf([] {
                ReportFile file(ProgramFolder::file(ReportName));
                for (int line = 0; line < 5000; ++line)
                    file.writeLine(QStringLiteral("LINE %1 OF REPORT %2").arg(line).arg(++writes));
                file.commit();
            });
        }) << ReportName << "61  Disk full";
        QTest::newRow("settings file") << Writer([](Connection&) {
            const QByteArray bytes = "DBASEPATH=" + QByteArray::number(++writes);
            return AtomicFile::write(ProgramFolder::file(SettingsName), bytes) ? Written
                                                                               : QStringLiteral("refused");
        }) << SettingsName << "refused";
    }

    // The disk fills after the file was first written: the next write is refused as designed for its
    // writer, the earlier file stays whole beside no part of the new one, and once room is made the write
    // succeeds.
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, name);
        QFETCH(QString, failure);
        TestEnv env;
        auto db = smallDatabase(env);
        const QString path = ProgramFolder::file(name);
        const QString folder = QFileInfo(path).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        disk.syncEverything();
        QCOMPARE(writer(*db), Written);
        const QByteArray earlier = bytesOf(path);
        QVERIFY(!earlier.isEmpty());
        const QStringList names = namesIn(folder);
        db->execute(QStringLiteral("INSERT INTO MASUSER (FCODE) VALUES ('SECOND')")); // a new backup differs

        disk.setFull(true);
        // A backup names the disk it found full: the backup folder's.
        QCOMPARE(writer(*db),
                 failure == BackupDiskFull
                     ? DbError(DbErrorNumber::DiskFull, DatabaseBackup::diskFullText(path)).numberAndText()
                     : failure);
        QCOMPARE(bytesOf(path), earlier);
        QCOMPARE(namesIn(folder), names);

        disk.setFull(false);
        QCOMPARE(writer(*db), Written);
        QVERIFY(bytesOf(path) != earlier);
        QCOMPARE(onDisk(path), bytesOf(path));
    }

    void fullDiskIsToldAsFull_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("failure");

        // A report window's file name is held by a lock file beside it: on a full disk that file cannot be
        // written, and the report is refused for the full disk, not for a name it could not find.
        QTest::newRow("report name") << Writer([](Connection&) {
            return failureOf([] {
                ReportFileName window;
                window.path();
            });
        }) << "61  Disk full";
        // The first backup makes the folder "Bkp", which a full disk has no room for.
        QTest::newRow("backup, Bkp not made yet")
            << Writer([](Connection& db) { return failureOf([&] { TakeBackup(db); }); }) << BackupDiskFull;
    }

    // The disk full before the write begins: the refusal names the full disk; nothing is left behind,
    // and once room is made the same write succeeds.
    void fullDiskIsToldAsFull()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, failure);
        TestEnv env;
        auto db = smallDatabase(env);
        disk.syncEverything();
        const QStringList names = namesIn(env.folder());

        disk.setFull(true);
        QCOMPARE(writer(*db), failure == BackupDiskFull
                                  ? DbError(DbErrorNumber::DiskFull,
                                            DatabaseBackup::diskFullText(BackupFilePath(Clock::today())))
                                        .numberAndText()
                                  : failure);
        QCOMPARE(namesIn(env.folder()), names);
        QVERIFY(!QFileInfo::exists(ProgramFolder::file(QStringLiteral("Bkp"))));

        disk.setFull(false);
        QCOMPARE(writer(*db), Written);
    }

    // A start on a disk without room, the shop's database closed as the last run left it (no side files):
    // the start-up says that the disk holding the shop's folder is full, naming the folder, and ends with
    // 1, before any dialog (the connection string's, a new shop's), the database as it was and nothing
    // left in the folder. Without its settings file alike: the dialog could not write one. On the server
    // the folder's disk holds no database, and the shop starts.
    void startupOnAFullDiskNamesTheDisk_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<bool>("settingsFile");
        QTest::newRow("settings file and database") << int(Backend::Sqlite) << true;
        QTest::newRow("database without its settings file") << int(Backend::Sqlite) << false;
        QTest::newRow("server") << int(Backend::Postgres) << true;
    }
    void startupOnAFullDiskNamesTheDisk()
    {
        QFETCH(int, backend);
        QFETCH(bool, settingsFile);
        if (Backend(backend) == Backend::Postgres && !TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        TestEnv env(QDateTime::currentDateTime());
        const ConnectionSettings settings = TestDatabase::freshSettings(Backend(backend), env.folder());
        {
            auto db = Connection::open(settings);
            buildSchema(*db);
            insertDefaultControlRow(*db);
            QVERIFY(createAdminUser(*db, QStringLiteral("secret1")));
        }
        if (settingsFile) {
            ProfileFile ini(env.file(QStringLiteral("Quellbar.INI")));
            QVERIFY(
                ini.write("APATH", "DBASEPATH", Backend(backend) == Backend::Sqlite ? "ACCESS" : "SQLSRVR"));
            if (Backend(backend) == Backend::Postgres) {
                QVERIFY(ini.write("APATH", "SERVERNAME", qEnvironmentVariable("KZ4_TEST_PG_SERVER")));
                QVERIFY(ini.write("APATH", "PASSWORD", qEnvironmentVariable("KZ4_TEST_PG_PASSWORD")));
                StartupHooks::setServerDatabaseName(settings.databaseName);
            }
        }
        const QString database = env.file(QStringLiteral("KZ4.db"));
        const QByteArray before = bytesOf(database);
        const QStringList names = namesIn(env.folder());
        disk.syncEverything();
        int dialogs = 0;
        int signIns = 0;
        StartupHooks::setConnectionDialog([&dialogs] {
            ++dialogs;
            ProgramEnd::request();
        });
        StartupHooks::setSignIn([&signIns] { ++signIns; });

        disk.setFull(true);
        runStartupSequence();
        disk.setFull(false);
        StartupHooks::reset();
        ownDbConnection(nullptr);

        QCOMPARE(dialogs, 0);
        if (Backend(backend) == Backend::Postgres) {
            QCOMPARE(env.messageTexts(), QStringList());
            QCOMPARE(signIns, 1);
            return;
        }
        QCOMPARE(env.messageTexts(),
                 QStringList{QStringLiteral("-2147024784  The disk holding the shop's folder %1 is full. The "
                                            "program cannot start; free some space and start it again.")
                                 .arg(env.folder())});
        QCOMPARE(env.messages()[0].caption, Messages::programTitle());
        QCOMPARE(signIns, 0);
        QVERIFY(env.programEnded());
        QCOMPARE(env.exitCode(), 1);
        QCOMPARE(bytesOf(database), before);
        // Nothing else is left than the database's side files, which its opening made.
        QStringList left = namesIn(env.folder());
        left.removeOne(QStringLiteral("KZ4.db-wal"));
        left.removeOne(QStringLiteral("KZ4.db-shm"));
        QCOMPARE(left, names);
    }
};

int main(int argc, char** argv)
{
    if (!SimulatedDisk::ofThisProcess())
        return SimulatedDisk::runAgainOnNewDisk(argv, KZ_SIMULATED_DISK_LAYER);
    QApplication app(argc, argv);
    tst_savedfiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedfiles.moc"
