#include "PreviewRecorder.h"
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
    ShowPreview(report.path());
}

} // namespace

class tst_reportfilename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstFreeNumberIsKeptAfterThePreviewDeletedIt();
    void twoWindowsNeverShareANumber();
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

    writeAndPreview(window, QStringLiteral("second list"));
    QCOMPARE(preview.lastFile(), env.file(QStringLiteral("REP003.Prn")));
    QCOMPARE(preview.lastLines(), QStringList{"second list"});
}

void tst_reportfilename::twoWindowsNeverShareANumber()
{
    TestEnv env;
    PreviewRecorder preview;
    {
        ReportFileName first;
        writeAndPreview(first, QStringLiteral("A"));
        QCOMPARE(first.path(), env.file(QStringLiteral("REP001.Prn")));
        QVERIFY(!QFile::exists(first.path()));

        // REP001.Prn is gone, but the first window still holds its number.
        ReportFileName second;
        QCOMPARE(second.path(), env.file(QStringLiteral("REP002.Prn")));
    }
    // Both windows closed: their numbers are free again.
    ReportFileName third;
    QCOMPARE(third.path(), env.file(QStringLiteral("REP001.Prn")));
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
