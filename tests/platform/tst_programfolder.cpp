// The program folder a start picks: the folder given on the command line first, then the executable's
// own folder where the user may write there (the portable layout), otherwise the desktop's data folder;
// an installed program's system folder is never the shop's folder, not even for root.

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class tst_programfolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picksTheFolder_data()
    {
        QTest::addColumn<QString>("given");      // "@" stands for the test's folder
        QTest::addColumn<QString>("executable"); // "@" as above; "@ro" a folder the user may not write
        QTest::addColumn<QString>("expected");   // "@", or "data" for the desktop's data folder
        QTest::newRow("given, beside a writable executable") << "@/elsewhere"
                                                             << "@"
                                                             << "@/elsewhere";
        QTest::newRow("given, beside an installed executable") << "@/elsewhere"
                                                               << "/usr/bin"
                                                               << "@/elsewhere";
        QTest::newRow("the portable layout") << ""
                                             << "@"
                                             << "@";
        QTest::newRow("installed in /usr/bin") << ""
                                               << "/usr/bin"
                                               << "data";
        QTest::newRow("installed in /usr/local/bin") << ""
                                                     << "/usr/local/bin"
                                                     << "data";
        QTest::newRow("a folder the user may not write") << ""
                                                         << "@ro"
                                                         << "data";
        QTest::newRow("no executable folder") << ""
                                              << ""
                                              << "data";
    }
    void picksTheFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("share"));
        if (executable == QLatin1String("@ro")) {
            if (::geteuid() == 0)
                QSKIP("root may write into any folder");
            executable = dir.filePath(QStringLiteral("readonly"));
            QVERIFY(QDir().mkpath(executable));
            QVERIFY(QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner));
        }
        given.replace(QLatin1Char('@'), dir.path());
        executable.replace(QLatin1Char('@'), dir.path());
        expected = expected == QLatin1String("data") ? data + QStringLiteral("/discovane")
                                                     : expected.replace(QLatin1Char('@'), dir.path());
        QCOMPARE(ProgramFolder::chosen(given, executable, data), expected);
    }

    void relativeFolderIsTakenFromTheWorkingFolder()
    {
        QCOMPARE(ProgramFolder::chosen(QStringLiteral("shop"), QString(), QStringLiteral("/nowhere")),
                 QDir::current().absoluteFilePath(QStringLiteral("shop")));
    }
};

QTEST_GUILESS_MAIN(tst_programfolder)
#include "tst_programfolder.moc"
