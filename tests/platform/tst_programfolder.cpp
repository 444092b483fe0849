// The program folder a start picks: the folder given on the command line first, then the executable's
// own folder (the portable layout) where it holds a shop or the user may write there, otherwise the
// desktop's data folder; an installed program's system folder is never the shop's folder, not even for
// root. Run as an ordinary user, for whom a folder's permissions count.

#include "OrdinaryUser.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The rows hold placeholders instead of real paths, because the temporary folder gets its name
// only when a row runs. The test first builds the folder a row describes, then expands the
// placeholders and compares the chosen path as text.
class tst_programfolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picksTheFolder_data()
    {
        QTest::addColumn<QString>("given"); // "@" stands for the test's folder
        // "@" as above; "@ro" a folder the user may not write, "@ro+ini" one that holds a settings file,
        // "@ro+db" one that holds a database
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected"); // "@", or "data" for the desktop's data folder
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
        // A shop file already in the folder outweighs the missing write permission; the row above
        // without such a file falls back to the data folder.
        QTest::newRow("a shop's folder the user may not write: its settings file") << ""
                                                                                   << "@ro+ini"
                                                                                   << "@ro";
        QTest::newRow("a shop's folder the user may not write: its database") << ""
                                                                              << "@ro+db"
                                                                              << "@ro";
        QTest::newRow("a shop's folder the user may write") << ""
                                                            << "@+db"
                                                            << "@";
        QTest::newRow("no executable folder") << ""
                                              << ""
                                              << "data";
    }
    void picksTheFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        // Only root needs another user to switch to; anyone else is already bound by folder
        // permissions.
        if (::geteuid() == 0 && !OrdinaryUser::available())
            QSKIP("no ordinary user to run as");
        // Declared before the temporary folder, so that folder is both made and removed within
        // this object's lifetime.
        const OrdinaryUser clerk;
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("share"));
        // Splits at the plus sign: "@ro+ini" gives "ini" here and "@ro" below, while "@ro" alone
        // gives an empty name and no shop file. This has to be read before the next line cuts the
        // suffix off.
        const QString shopFile = executable.section(QLatin1Char('+'), 1);
        executable = executable.section(QLatin1Char('+'), 0, 0);
        if (executable.startsWith(QLatin1Char('@'))) {
            const QString folder =
                executable == QLatin1String("@ro") ? dir.filePath(QStringLiteral("readonly")) : dir.path();
            QVERIFY(QDir().mkpath(folder));
            if (!shopFile.isEmpty()) {
                // The file stays empty, so its presence alone has to mark the folder as a shop's.
                QFile file(QDir(folder).filePath(QLatin1String(shopFile == QLatin1String("ini")
                                                                   ? ProgramFolder::SettingsFileName
                                                                   : ProgramFolder::DatabaseFileName)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            // Write permission goes only after the shop file is in place, since creating a file
            // needs it. The execute bit stays so that the file inside can still be found.
            if (executable == QLatin1String("@ro"))
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // Proves the setup before the choice is tested: for root the folder would still count
            // as writable, and the read-only rows would show nothing.
            QCOMPARE(QFileInfo(folder).isWritable(), executable != QLatin1String("@ro"));
        }
        given.replace(QLatin1Char('@'), dir.path());
        // The longer placeholder goes first; replacing "@" first would turn "@ro" into the
        // temporary folder's path with "ro" stuck on its end.
        executable.replace(QLatin1String("@ro"), dir.filePath(QStringLiteral("readonly")));
        executable.replace(QLatin1Char('@'), dir.path());
        expected = expected == QLatin1String("data")
                       ? data + QStringLiteral("/discovane")
                       : expected.replace(QLatin1String("@ro"), dir.filePath(QStringLiteral("readonly")))
                             .replace(QLatin1Char('@'), dir.path());
        const QString chosen = ProgramFolder::chosen(given, executable, data);
        // Write permission comes back before the comparison, because a failing QCOMPARE returns at
        // once and the temporary folder could not then delete a file inside the read-only one. In
        // rows without that folder the call fails and changes nothing.
        QFile::setPermissions(dir.filePath(QStringLiteral("readonly")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(chosen, expected);
    }

    void relativeFolderIsTakenFromTheWorkingFolder()
    {
        // No folder named "shop" has to exist. Started in /home/clerk, the answer would be
        // /home/clerk/shop, and the data folder passed along plays no part.
        QCOMPARE(ProgramFolder::chosen(QStringLiteral("shop"), QString(), QStringLiteral("/nowhere")),
                 QDir::current().absoluteFilePath(QStringLiteral("shop")));
    }
};

QTEST_GUILESS_MAIN(tst_programfolder)
#include "tst_programfolder.moc"
