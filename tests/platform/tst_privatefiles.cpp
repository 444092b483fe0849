// A shop's files are its user's alone. Every file the program writes is readable and writable by its user
// only (0600) and every folder it makes is its user's only (0700), also where an older version left the
// file (or the folder) readable by others; at the start, what an older version left so is made private.
//
// The writers run after PrivateFiles::keep(), as in the program (main() calls it first).

#include "TestDatabase.h"
#include "TestEnv.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "GlanceOutput.h"
#include "MemberPhotos.h"
#include "OdfTextDocument.h"
#include "PrivateFiles.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "SpreadsheetFile.h"
#include "mainwindow/BackupFile.h"
#include "printing/DosPrint.h"
#include "printing/ReportFile.h"
#include "printing/SavedText.h"
#include "printing/TextLines.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void put(const QString& path, mode_t mode, const QByteArray& bytes = "older")
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

void makeFolder(const QString& path, mode_t mode)
{
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Everything under the folder that others may read, write or enter, with its mode.
QStringList openToOthers(const QString& folder)
{
    QStringList open;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077)
            open << QStringLiteral("%1 %2").arg(QDir(folder).relativeFilePath(path)).arg(modeOf(path), 0, 8);
    }
    open.sort();
    return open;
}

using Writer = std::function<void(const TestEnv& env)>;

// A small database of the shop's folder, its file and side files made by the program's own connection.
std::unique_ptr<Connection> database(const TestEnv& env)
{
    auto db = Connection::open(ConnectionSettings::embedded(env.file(QStringLiteral("KZ4.db"))));
    db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS MASCUST (FCUSTCODE VARCHAR(6))"));
    db->execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE) VALUES ('0001')"));
    return db;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class tst_privatefiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { PrivateFiles::keep(); }

    // Each file the program writes, where it writes it; where an older version left a file of that name
    // readable by others, the new one replaces it. The file, and every folder made for it, is private.
    void everyFileTheProgramWritesIsPrivate_data()
    {
        QTest::addColumn<QString>("file"); // in the program folder
        QTest::addColumn<bool>("olderFile");
        QTest::addColumn<Writer>("writer");
        const auto rows = [](const char* name, const QString& file, const Writer& writer) {
            QTest::newRow(name) << file << false << writer;
            QTest::newRow(qPrintable(QStringLiteral("%1, replacing an older one").arg(QLatin1String(name))))
                << file << true << writer;
        };
        rows("settings file", "Quellbar.INI", [](const TestEnv& env) {
            QVERIFY(ProfileFile(env.file("Quellbar.INI")).write("APATH", "DBASEPATH", "ACCESS"));
        });
        QTest::newRow("embedded database") << "KZ4.db" << false << Writer([](const TestEnv& env) {
            auto db = database(env);
            QCOMPARE(openToOthers(env.folder()), QStringList()); // its log and shared memory too
            QVERIFY(QFile::exists(env.file("KZ4.db-wal")));
        });
        rows("report file", "REP001.Prn", [](const TestEnv& env) {
            ReportFile report(env.file("REP001.Prn"));
            report.writeLine(QStringLiteral("MEMBER LIST"));
            report.commit();
        });
        rows("day's backup", "Bkp/KZ415032024.bak", [](const TestEnv& env) { TakeBackup(*database(env)); });
        rows("upgrade's backup", "Bkp/KZ4-1.1.1-15032024.bak", [](const TestEnv& env) {
            database(env);
            TakeUpgradeBackup(ConnectionSettings::embedded(env.file("KZ4.db")), QStringLiteral("1.1.1"));
        });
        rows("printer's copy", "KZ4Tmp/Tmprep.prn", [](const TestEnv& env) {
            put(env.file("REP001.Prn"), 0600, "MEMBER LIST\r\n");
            DosPrint::setPrintProgram(QStringLiteral("/bin/true"));
            DosPrint::print(env.file("REP001.Prn"));
            DosPrint::setPrintProgram(QString());
        });
        rows("saved text", "saved.txt", [](const TestEnv& env) {
            put(env.file("REP001.Prn"), 0600, "MEMBER LIST\r\n");
            TextLines lines;
            lines.open(env.file("REP001.Prn"));
            QVERIFY(SavedText::write(lines, env.file("saved.txt")));
        });
        rows("spreadsheet", "MASCUST.xlsx", [](const TestEnv& env) {
            SpreadsheetFile sheet(env.file("MASCUST.xlsx"));
            sheet.writeText(1, 1, QStringLiteral("CODE"));
            QVERIFY(sheet.save());
        });
        rows("labels", "LABELS.odt", [](const TestEnv& env) {
            OdfTextDocument labels;
            labels.save(env.file("LABELS.odt"));
        });
        rows("member photo", "Photos/0001.bmp", [](const TestEnv& env) {
            MemberPhotos::prepareCaptureFolder();
            const QString capture = MemberPhotos::captureFile(QStringLiteral("0001"));
            QVERIFY(AtomicFile::write(capture, QByteArray("BM captured")));
            MemberPhotos::StagedPhoto::stage(capture).place(QStringLiteral("0001"));
            Q_UNUSED(env);
        });
        rows("placeholder photo", "Photos/nophoto.jpg", [](const TestEnv&) {
            QFile::remove(MemberPhotos::placeholder());
            MemberPhotos::installPlaceholder();
        });
        rows("Shop at a Glance picture", "Glance.png", [](const TestEnv& env) {
            QCOMPARE(GlanceOutput::write(env.file("Glance.png"), QByteArray("\x89PNG")), QString());
        });
    }
    void everyFileTheProgramWritesIsPrivate()
    {
        QFETCH(QString, file);
        QFETCH(bool, olderFile);
        QFETCH(Writer, writer);
        TestEnv env;
        if (olderFile)
            put(env.file(file), 0644);
        writer(env);
        QVERIFY(QFile::exists(env.file(file)));
        QCOMPARE(openToOthers(env.folder()), QStringList());
    }

    // The folder of an older version, as it left it, made private at the start: every file and folder in
    // it, at any depth. Links and what they lead to, and programs, keep their rights.
    void olderVersionsFolderIsMadePrivate()
    {
        QTemporaryDir outside;
        TestEnv env;
        const QString shop = env.file("discovane");
        makeFolder(shop, 0755);
        for (const char* name : {"KZ4.db", "KZ4.db-wal", "KZ4.db-shm", "REP001.Prn", "Bkp/KZ415032024.bak",
                                 "Photos/0001.bmp", "Photos/temp/0002.bmp", "help/index.html"})
            put(shop + '/' + name, 0644);
        put(shop + "/Quellbar.INI", 0600);
        for (const char* folder : {"Bkp", "Photos", "Photos/temp", "help"})
            QVERIFY(::chmod(QFile::encodeName(shop + '/' + folder).constData(), 0755) == 0);
        put(shop + "/discovane", 0755);
        put(outside.filePath("elsewhere.txt"), 0644);
        QVERIFY(QFile::link(outside.filePath("elsewhere.txt"), shop + "/link.txt"));

        PrivateFiles::tightenFolder(shop);

        QCOMPARE(openToOthers(shop), QStringList({"discovane 755", "link.txt 777"}));
        QCOMPARE(modeOf(shop), mode_t(0700));
        QCOMPARE(modeOf(shop + "/KZ4.db"), mode_t(0600));
        QCOMPARE(modeOf(shop + "/Photos/temp"), mode_t(0700));
        QCOMPARE(modeOf(outside.filePath("elsewhere.txt")), mode_t(0644));
    }

    // A folder that holds other things too (one given with --folder, or a copy of the program's own):
    // only the shop's files and folders are made private, by name or by a pattern of names in any case;
    // the folder and the rest keep their rights.
    void sharedFolderKeepsWhatIsNotTheShops()
    {
        TestEnv env;
        makeFolder(env.folder(), 0755);
        for (const char* name : {"KZ4.db", "KZ4.db-wal", "Bkp/KZ415032024.bak", "REP001.Prn", "Recpt.prn",
                                 "notes.txt", "other/file.txt"})
            put(env.file(name), 0644);
        makeFolder(env.file("Bkp"), 0755);
        makeFolder(env.file("other"), 0755);

        PrivateFiles::tightenEntries(env.folder(), {"KZ4.db", "KZ4.db-wal", "KZ4.db-shm", "Bkp", "*.PRN"});

        QCOMPARE(openToOthers(env.folder()),
                 QStringList({"notes.txt 644", "other 755", "other/file.txt 644"}));
        QCOMPARE(modeOf(env.folder()), mode_t(0755));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tst_privatefiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_privatefiles.moc"
