#include "PreviewRecorder.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "TestEnv.h"
#include "printing/ReportError.h"
#include "printing/ReportFileName.h"
#include "printing/ShowPreview.h"
#include "printing/TextReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

namespace
{

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// One list of a window: written to the window's report name and shown in the preview.
void writeAndPreview(ReportFileName& name, const QString& line)
{
    ReportLayout layout;
    layout.customPageTop = [](int) { return QStringList(); };
    TextReport report(name.path(), layout);
    report.addDetail({line});
    report.commit();
    ShowPreview(name);
}

QStringList locksIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
}

} // namespace

class tst_reportfilename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstFreeNumberIsKeptAfterThePreviewDeletedIt();
    void twoWindowsNeverShareANumber();
    void aFullDiskOrAFolderThatCannotBeWrittenIsNoNameTaken();
    void numberOfADeadProgramIsTakenOver();
    void allNumbersTaken();
    void locksOfEndedRunsAreRemovedAtStart();
};

void tst_reportfilename::firstFreeNumberIsKeptAfterThePreviewDeletedIt()
{
    TestEnv env;
    PreviewRecorder preview;
    touch(env.file(QStringLiteral("REP001.Prn")));
    touch(env.file(QStringLiteral("REP002.Prn")));

    ReportFileName window;
    QVERIFY(!window.chosen());
    writeAndPreview(window, QStringLiteral("first list"));
    QCOMPARE(preview.lastFile(), env.file(QStringLiteral("REP003.Prn")));
    QCOMPARE(preview.previews().last().previewFileVariable, env.file(QStringLiteral("REP003.Prn")));
    QCOMPARE(preview.lastLines(), QStringList{"first list"});
    QVERIFY(!QFile::exists(env.file(QStringLiteral("REP003.Prn")))); // the preview deleted it
    QCOMPARE(PreviewFile, QString());

    QCOMPARE(locksIn(env.folder()), QStringList()); // the lock went with the file
    QVERIFY(window.chosen());
    QVERIFY(!window.held());

    writeAndPreview(window, QStringLiteral("second list"));
    QCOMPARE(preview.lastFile(), env.file(QStringLiteral("REP003.Prn")));
    QCOMPARE(preview.lastLines(), QStringList{"second list"});
}

// A number is held from its choice until its preview closed: two windows never write one file, and the
// window whose number another took meanwhile takes the next free one.
void tst_reportfilename::twoWindowsNeverShareANumber()
{
    TestEnv env;
    PreviewRecorder preview;
    {
        ReportFileName first;
        QCOMPARE(first.path(), env.file(QStringLiteral("REP001.Prn")));
        ReportFileName second;
        QCOMPARE(second.path(), env.file(QStringLiteral("REP002.Prn"))); // held by the first, no file yet
        writeAndPreview(first, QStringLiteral("A"));
        QVERIFY(!QFile::exists(env.file(QStringLiteral("REP001.Prn"))));
        QCOMPARE(locksIn(env.folder()), QStringList{"REP002.Prn.lock"});

        // REP001.Prn and its lock are gone: another window may take the number, and the first window's
        // next list then takes another.
        ReportFileName third;
        QCOMPARE(third.path(), env.file(QStringLiteral("REP001.Prn")));
        writeAndPreview(first, QStringLiteral("B"));
        QCOMPARE(preview.lastFile(), env.file(QStringLiteral("REP003.Prn")));
        QCOMPARE(preview.lastLines(), QStringList{"B"});
    }
    // Every window closed: no lock is left.
    QCOMPARE(locksIn(env.folder()), QStringList());
}

// The lock file cannot be made for a reason other than another window's hold: the refusal is told at
// once, in the report writers' words, rather than as all names taken after trying every one.
void tst_reportfilename::aFullDiskOrAFolderThatCannotBeWrittenIsNoNameTaken()
{
    TestEnv env;
    ProgramFolder::set(env.file(QStringLiteral("missing")));
    ReportFileName window;
    try {
        window.path();
        QFAIL("a name was chosen in a folder that is not there");
    } catch (const ReportError& error) {
        QCOMPARE(error.number(), 75L);
        QCOMPARE(error.text(), QStringLiteral("Path/File access error"));
    }
    QVERIFY(!window.chosen());
}

// The hold of a program that ended without releasing it: a process number that is not running.
void writeEndedHold(const QString& path, const QByteArray& host = QSysInfo::machineHostName().toUtf8())
{
    QFile hold(path);
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.write(QByteArrayLiteral("2147483000\nkz4\n") + host + "\n");
}

void tst_reportfilename::numberOfADeadProgramIsTakenOver()
{
    TestEnv env;
    writeEndedHold(env.file(QStringLiteral("REP001.Prn.lock")));

    ReportFileName window;
    QCOMPARE(window.path(), env.file(QStringLiteral("REP001.Prn")));
}

void tst_reportfilename::allNumbersTaken()
{
    TestEnv env;
    for (int n = 1; n <= 999; ++n)
        touch(ReportFileName::pathForNumber(n));
    QCOMPARE(QFileInfo(ReportFileName::pathForNumber(7)).fileName(), QStringLiteral("REP007.Prn"));

    ReportFileName window;
    try {
        window.path();
        QFAIL("a name was chosen although all are taken");
    } catch (const ReportError& error) {
        QCOMPARE(error.number(), 52L);
    }
    QVERIFY(!window.chosen());

    // The next list searches again.
    QVERIFY(QFile::remove(ReportFileName::pathForNumber(512)));
    QCOMPARE(window.path(), ReportFileName::pathForNumber(512));
}

// The holds of programs that are over go at start-up; a window's hold of this computer's running program
// stays, and so does one made on another computer that shares the folder (its process cannot be seen here).
void tst_reportfilename::locksOfEndedRunsAreRemovedAtStart()
{
    TestEnv env;
    writeEndedHold(env.file(QStringLiteral("REP001.Prn.lock")));
    writeEndedHold(env.file(QStringLiteral("REP002.Prn.lock")));
    writeEndedHold(env.file(QStringLiteral("REP003.Prn.lock")), "another-counter-pc");
    QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("sub")));
    writeEndedHold(env.file(QStringLiteral("sub/REP004.Prn.lock")));
    touch(env.file(QStringLiteral("REP005.lock")));
    ReportFileName running;
    QCOMPARE(running.path(), env.file(QStringLiteral("REP001.Prn")));

    ReportFileName::removeLocksOfEndedRuns(env.folder());

    QVERIFY(QFile::exists(env.file(QStringLiteral("REP001.Prn.lock"))));
    QVERIFY(!QFile::exists(env.file(QStringLiteral("REP002.Prn.lock"))));
    QVERIFY(QFile::exists(env.file(QStringLiteral("REP003.Prn.lock"))));
    QVERIFY(QFile::exists(env.file(QStringLiteral("sub/REP004.Prn.lock"))));
    QVERIFY(QFile::exists(env.file(QStringLiteral("REP005.lock"))));
    const QStringList left = QDir(env.folder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.filter(QStringLiteral("rmlock")), QStringList());

    // The running window still holds its number: another window takes the next free one.
    ReportFileName other;
    QCOMPARE(other.path(), env.file(QStringLiteral("REP002.Prn")));
}

QTEST_MAIN(tst_reportfilename)
#include "tst_reportfilename.moc"
