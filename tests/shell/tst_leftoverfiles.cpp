// Temporary files that the program's writers leave behind when a run is cut short (killed half way through
// a backup, a report, the settings file ...) are removed at the next start, once their run is over. A run
// that still goes on (another counter working in the same folder) keeps its own, and files the program
// did not write stay, whatever their names.
//
// Each writer runs in a process of its own, this test started again: it writes until its temporary file
// exists, says so and waits. The test then kills it (a run that ended half way) or leaves it running, and
// runs the start-up, as every start does (here in a folder without a settings file, so that it goes no
// further than the connection dialog).

#include "MainWindowFixture.h"

#include "AtomicFile.h"
#include "DatabaseBackup.h"
#include "MemberPhotos.h"
#include "ProgramFolder.h"
#include "ProgramRun.h"
#include "SpreadsheetFile.h"
#include "StartupSequence.h"
#include "StatementWatch.h"
#include "TestDatabase.h"
#include "mainwindow/BackupFile.h"
#include "printing/ReportFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

constexpr const char* WriterVariable = "KZ4_TEST_LEFTOVER_WRITER";
constexpr const char* FolderVariable = "KZ4_TEST_LEFTOVER_FOLDER";
constexpr const char* DatabaseVariable = "KZ4_TEST_LEFTOVER_DATABASE"; // the server's database to back up

// ---- the writer's process

// Tells the test that the writer's temporary file is there, and waits to be killed.
[[noreturn]] void holdStill()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

class HoldingWatch : public StatementWatch
{
public:
    bool keepGoing(qint64) override { holdStill(); }
};

bool fillAndHold(QIODevice& device)
{
    device.write("[APATH]\r\nDBASEPATH=ACCESS\r\n");
    holdStill();
}

// Runs one writer in the program folder until its temporary file exists.
int runWriter(const QString& writer)
{
    if (writer == QLatin1String("settings file")) {
        AtomicFile::write(ProgramFolder::file(QStringLiteral("Quellbar.INI")), fillAndHold);
    } else if (writer == QLatin1String("printer's copy")) {
        AtomicFile::write(ProgramFolder::file(QStringLiteral("KZ4Tmp/Tmprep.prn")), fillAndHold);
    } else if (writer == QLatin1String("report file")) {
        ReportFile file(ProgramFolder::file(QStringLiteral("REP001.Prn")),
                        ReportFile::Durability::WorkingCopy);
        file.writeLine(QStringLiteral("MEMBER LIST"));
        holdStill();
    } else if (writer == QLatin1String("export")) {
        ReportFile file(ProgramFolder::file(QStringLiteral("WEBEXP.TXT")));
        file.writeLine(QStringLiteral("0001,A MEMBER"));
        holdStill();
    } else if (writer == QLatin1String("backup")) {
        // A database large enough for the copy to take a while.
        auto db = Connection::open(ConnectionSettings::embedded(QStringLiteral(":memory:")));
        db->execute(QStringLiteral("CREATE TABLE MEMBERS (CODE INTEGER, NAME VARCHAR(40))"));
        db->execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                           "INSERT INTO MEMBERS SELECT i, 'MEMBER ' || i FROM n"));
        HoldingWatch watch;
        db->setWatch(&watch);
        TakeBackup(*db);
    } else if (writer == QLatin1String("upgrade's backup")) {
        const ConnectionSettings settings =
            ConnectionSettings::embedded(ProgramFolder::file(QStringLiteral("KZ4.db")));
        {
            auto db = Connection::open(settings);
            db->execute(QStringLiteral("CREATE TABLE MEMBERS (CODE INTEGER, NAME VARCHAR(40))"));
            db->execute(QStringLiteral("INSERT INTO MEMBERS VALUES (1, 'A MEMBER')"));
        }
        TakeUpgradeBackup(settings, QStringLiteral("1.1.1"), [](qint64, qint64) { holdStill(); });
    } else if (writer == QLatin1String("server backup")) {
        DatabaseBackup::backup(TestDatabase::serverSettings(qEnvironmentVariable(DatabaseVariable)),
                               ProgramFolder::file(QStringLiteral("Bkp/KZ415032024.bak")),
                               [](qint64, qint64) { holdStill(); });
    } else if (writer == QLatin1String("spreadsheet")) {
        SpreadsheetFile sheet(ProgramFolder::file(QStringLiteral("MASCUST.xlsx")));
        sheet.writeText(1, 1, QStringLiteral("CODE"));
        holdStill();
    } else if (writer == QLatin1String("staged photo")) {
        const MemberPhotos::StagedPhoto staged =
            MemberPhotos::StagedPhoto::stage(MemberPhotos::captureFile(QStringLiteral("0001")));
        holdStill();
    }
    std::fputs("the writer finished without holding still\n", stdout);
    return 1;
}

// ---- the test's side

QStringList filesIn(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A writer's run of the program, in a process of its own, holding still with its temporary file made.
class WriterRun
{
public:
    WriterRun(const QString& writer, const QString& folder, const QString& database = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(WriterVariable), writer);
        environment.insert(QLatin1String(FolderVariable), folder);
        environment.insert(QLatin1String(DatabaseVariable), database);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList());
        while (m_process.waitForReadyRead(30000) && !m_process.canReadLine()) {
        }
        m_ready = m_process.readLine() == "ready\n";
    }
    ~WriterRun() { end(); }
    WriterRun(const WriterRun&) = delete;
    WriterRun& operator=(const WriterRun&) = delete;

    bool ready() const { return m_ready; }
    qint64 processId() const { return m_process.processId(); }
    // Killed where it stands: the run is over, its temporary file left behind.
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

// The status fields of a process: its state letter, and its parent.
QList<QByteArray> statusOf(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

char processState(qint64 processId)
{
    const QList<QByteArray> fields = statusOf(processId);
    return fields.isEmpty() || fields.first().isEmpty() ? 0 : fields.first().at(0);
}

// The process id of a child of the process running the named program, or 0.
qint64 childNamed(qint64 parent, const QByteArray& name)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 id = entry.toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
        if (id > 0 && statusOf(id).value(1).toLongLong() == parent && comm.open(QIODevice::ReadOnly) &&
            comm.readAll().trimmed() == name)
            return id;
    }
    return 0;
}

// A start of the program in its folder, until it asks for the database type.
void start()
{
    StartupHooks::setConnectionDialog([] {});
    runStartupSequence();
}

// A file of some bytes, its folder made.
void put(const QString& path, const QByteArray& bytes = "kept")
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_leftoverfiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leftoverOfARunGoesOnceTheRunIsOver_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("killed");
        for (const char* writer : {"settings file", "printer's copy", "report file", "export", "backup",
                                   "upgrade's backup", "spreadsheet", "staged photo"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, killed").arg(QLatin1String(writer))))
                << QString::fromLatin1(writer) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, still running").arg(QLatin1String(writer))))
                << QString::fromLatin1(writer) << false;
        }
    }
    // The writer's run is killed half way, or goes on while another counter starts in the same folder.
    // A start removes the temporary file of a run that is over, and keeps that of a run that goes on until
    // a start after its end.
    void leftoverOfARunGoesOnceTheRunIsOver()
    {
        QFETCH(QString, writer);
        QFETCH(bool, killed);
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        QVERIFY(QDir(f.env.folder()).mkpath(QStringLiteral("KZ4Tmp")));
        put(MemberPhotos::captureFile(QStringLiteral("0001")), "BM captured");
        const QStringList before = filesIn(f.env.folder());

        WriterRun run(writer, f.env.folder());
        QVERIFY(run.ready());
        if (killed)
            run.end();
        // The writer's temporary file, and the journal of a database being copied into it.
        QStringList left = filesIn(f.env.folder());
        for (const QString& name : before)
            left.removeOne(name);
        QVERIFY2(!left.isEmpty() &&
                     left.filter(QRegularExpression("^" + QRegularExpression::escape(left.first()) +
                                                    "(-journal)?$")) == left,
                 qPrintable(left.join(", ")));

        const auto leftNow = [&] {
            QStringList now;
            for (const QString& name : left) {
                if (QFile::exists(f.env.file(name)))
                    now << name;
            }
            return now;
        };
        start();
        QCOMPARE(leftNow(), killed ? QStringList() : left);

        if (!killed) {
            run.end();
            start();
            QCOMPARE(leftNow(), QStringList());
        }
        QCOMPARE(filesIn(f.env.folder()), before);
    }

    // A backup on the server is written by pg_dump, which ends with the program: killed while the backup
    // waits (here for a lock another session holds), the program leaves no pg_dump behind to go on writing.
    void serverBackupEndsWithTheProgram()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        TestEnv env;
        auto db = TestDatabase::fresh(Backend::Postgres, env.folder());
        db->execute(QStringLiteral("CREATE TABLE MEMBERS (CODE INTEGER)"));
        Transaction holding(*db);
        db->execute(QStringLiteral("LOCK TABLE MEMBERS IN ACCESS EXCLUSIVE MODE"));
        QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("Bkp")));

        WriterRun run(QStringLiteral("server backup"), env.folder(), db->settings().databaseName);
        QVERIFY(run.ready());
        qint64 dump = 0;
        QTRY_VERIFY((dump = childNamed(run.processId(), "pg_dump")) > 0);
        run.end();
        QTRY_VERIFY_WITH_TIMEOUT(
            !QFileInfo::exists(QStringLiteral("/proc/%1").arg(dump)) || processState(dump) == 'Z', 10000);
    }

    // Files the program did not write stay, however much they look like its temporary files, and so does
    // a temporary file made on another computer that shares the folder (whether its run is over cannot be
    // told here).
    void filesTheProgramDidNotWriteStay()
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        const QString here = ProgramRun::thisWorkstation();
        const QStringList names{"Bkp/KZ415032024.bak.ABC123",
                                "Bkp/KZ415032024.bak.tmp",
                                "Quellbar.INI.x7Kp2Q",
                                "REP001.Prn.1a2b3c4d.tmp",
                                "MASCUST.xlsx.part",
                                "Photos/staged-AbC123.bmp",
                                "Photos/temp/0001.bmp",
                                "notes.odt.~kz4",
                                "KZ4.db.~kz4-0123456789ab-2147483000-1-0a1b2c3d",
                                "KZ4.db.~kz4-" + here + "-notanumber-1-0a1b2c3d"};
        for (const QString& name : names)
            put(f.env.file(name));

        start();
        const QStringList left = filesIn(f.env.folder());
        for (const QString& name : names)
            QVERIFY2(left.contains(name), qPrintable(name));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(WriterVariable)) {
        QCoreApplication app(argc, argv);
        ProgramFolder::set(qEnvironmentVariable(FolderVariable));
        try {
            return runWriter(qEnvironmentVariable(WriterVariable));
        } catch (const std::exception& e) {
            std::fprintf(stdout, "the writer failed: %s\n", e.what());
            return 1;
        }
    }
    QApplication app(argc, argv);
    tst_leftoverfiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leftoverfiles.moc"
