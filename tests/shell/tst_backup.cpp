/*
 * Checks that a database backup can be restored, that a backup or restore which cannot succeed
 * leaves the existing data and files as they were, and that reindexing takes only real table
 * names. The first tests build a small database with the helpers, back it up, change it and
 * compare its rows as text before and after a restore. The later ones trigger the main window's
 * menu item and look at the messages shown and the files in the Bkp folder. A restore needs the
 * database's connections closed first, so the order of opening, closing and restoring matters
 * throughout.
 */
#include "MainWindowFixture.h"

#include "DatabaseBackup.h"
#include "DatabaseOutage.h"
#include "mainwindow/BackupFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using Messages::Icon;

namespace
{

// Text, a decimal amount and a date with time, so a restore is checked for each of these kinds of
// value. The rows in createItems and the query in itemRows name the same four columns.
const QList<ColumnDef> ItemColumns = {
    ColumnDef::parse("FCODE VARCHAR(10)"), ColumnDef::parse("FNAME VARCHAR(40)"),
    ColumnDef::parse("FAMT DECIMAL(10,2)"), ColumnDef::parse("FDATE DATETIME")};

// The items, beside the control row and a user: a restore takes only a database of this program.
void createItems(Connection& c)
{
    c.execute(
        c.dialect().createTable(QStringLiteral("CONTROL"), {ColumnDef::parse("FUNIVNAME VARCHAR(100)")}));
    c.execute(QStringLiteral("INSERT INTO CONTROL (FUNIVNAME) VALUES (?)"), {QStringLiteral("SHOP")});
    c.execute(
        c.dialect().createTable(QStringLiteral("MASUSER"), {ColumnDef::parse("FUSERNAME VARCHAR(50)")}));
    c.execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME) VALUES (?)"), {QStringLiteral("ADMIN")});
    c.execute(c.dialect().createTable(QStringLiteral("ITEMS"), ItemColumns));
    // The last argument makes the index unique; the restore test relies on it when it expects a
    // second A1 to be refused.
    c.execute(
        c.dialect().createIndex(QStringLiteral("IX_ITEMS_CODE"), QStringLiteral("ITEMS"), {"FCODE"}, true));
    // Values that are easily damaged on the way through a backup: quotes inside text, an amount
    // with decimals (12345 paise is 123.45), a time with seconds, and nulls. The nulls are typed
    // QVariants, so they are bound as a missing text and a missing date.
    const QList<QVariantList> rows = {
        {QStringLiteral("A1"), QStringLiteral("O'BRIEN"), QVariant::fromValue(Money::fromPaise(12345)),
         QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {QStringLiteral("B2"), QStringLiteral("x' OR '1'='1"), QVariant::fromValue(Money::fromPaise(5)),
         QDateTime(QDate(2023, 12, 31), QTime(18, 45, 10))},
        {QStringLiteral("C3"), QVariant(QMetaType(QMetaType::QString)),
         QVariant::fromValue(Money::fromPaise(0)), QVariant(QMetaType(QMetaType::QDateTime))}};
    for (const QVariantList& row : rows)
        c.execute(QStringLiteral("INSERT INTO ITEMS (FCODE, FNAME, FAMT, FDATE) VALUES (?, ?, ?, ?)"), row);
}

// Turns each row into one line joined with "|", so a whole table can be compared with QCOMPARE.
// The ORDER BY keeps the result independent of how the rows are stored, and a null name is written
// as <null> so that it differs from an empty one.
QStringList itemRows(Connection& c)
{
    Recordset rs = c.query(QStringLiteral("SELECT FCODE, FNAME, FAMT, FDATE FROM ITEMS ORDER BY FCODE"));
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        rows << QStringList{rs.text("FCODE"),
                            rs.isNull("FNAME") ? QStringLiteral("<null>") : rs.text("FNAME"),
                            rs.money("FAMT").toString(), rs.dateTime("FDATE").toString(Qt::ISODate)}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// Makes one change of each kind, so a restore has to undo them all: the codes go from A1, B2, C3
// to A1, C3, D4, and A1 has a new name. The table LATER shows up a restore that puts back the old
// tables but leaves newer ones standing.
void changeEverything(Connection& c)
{
    c.execute(QStringLiteral("UPDATE ITEMS SET FNAME = ? WHERE FCODE = ?"),
              {QStringLiteral("CHANGED"), "A1"});
    c.execute(QStringLiteral("DELETE FROM ITEMS WHERE FCODE = ?"), {QStringLiteral("B2")});
    c.execute(QStringLiteral("INSERT INTO ITEMS (FCODE) VALUES (?)"), {QStringLiteral("D4")});
    c.execute(c.dialect().createTable(QStringLiteral("LATER"), {ColumnDef::parse("FX VARCHAR(2)")}));
}

bool tableExists(Connection& c, const QString& table)
{
    return !c.query(c.dialect().tableExists(), {table}).isEmpty();
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller must
// check for content before comparing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover temporary file would make the comparison fail. A
// folder that does not exist gives an empty list.
QStringList backupFolder(const TestEnv& env)
{
    return QDir(env.file("Bkp")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Puts a pg_dump first on the search path that writes part of a file and fails.
class BrokenDumpOnPath
{
public:
    // The old path is saved before PATH is changed and stays behind the new folder, so other
    // programs are still found. The change holds for the whole process until this object is
    // destroyed.
    explicit BrokenDumpOnPath(const QString& folder) : m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(folder);
        QFile script(folder + QStringLiteral("/pg_dump"));
        if (script.open(QIODevice::WriteOnly)) {
            // For an argument such as --file=/tmp/a the script cuts off the prefix and writes
            // "partial" to /tmp/a. It then reports an error on stderr and exits with 1, like a
            // dump broken off halfway.
            script.write("#!/bin/sh\n"
                         "for a in \"$@\"; do case \"$a\" in --file=*) printf 'partial' > \"${a#--file=}\";; "
                         "esac; done\n"
                         "echo 'pg_dump: error: connection to server lost' >&2\n"
                         "exit 1\n");
            // Without the execute permission the search would pass over this script and go on to a
            // real pg_dump.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", folder.toLocal8Bit() + ':' + m_oldPath);
    }
    ~BrokenDumpOnPath() { qputenv("PATH", m_oldPath); }

private:
    QByteArray m_oldPath;
};

} // namespace

class tst_backup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the _data slot first and then runs the test of the same name once for each row
    // it added.
    void restoreGivesBackTheBackedUpDatabase_data() { TestDatabase::addBackendRows(); }
    void restoreGivesBackTheBackedUpDatabase()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        const QString file = env.file("Bkp/KZ415032024.bak");
        QDir().mkpath(env.file("Bkp"));
        QStringList original;
        {
            // This connection lives only to the end of the block, because a restore is refused
            // while the database is in use.
            auto c = Connection::open(settings);
            createItems(*c);
            original = itemRows(*c);
            DatabaseBackup::backup(*c, file);
            changeEverything(*c);
            QVERIFY(itemRows(*c) != original);
        }
        QCOMPARE(backupFolder(env), QStringList({"KZ415032024.bak"}));

        DatabaseBackup::restore(settings, file);

        auto c = Connection::open(settings);
        QCOMPARE(itemRows(*c), original);
        QVERIFY(!tableExists(*c, QStringLiteral("LATER")));
        // The unique index came back with the table.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute(QStringLiteral("INSERT INTO ITEMS (FCODE) VALUES (?)"), {"A1"}));
        DatabaseBackup::reindexTable(*c, QStringLiteral("ITEMS"));
    }

    // Two rows for each available backend: a good backup with the database still open, and a
    // closed database with a file that is no backup. Each row therefore has a single reason to be
    // refused.
    void restoreRefusesWhatWouldLoseData_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("inUse");
        for (Backend b : TestDatabase::availableBackends()) {
            QTest::newRow(QByteArray(TestDatabase::backendName(b)) + " database in use") << b << true;
            QTest::newRow(QByteArray(TestDatabase::backendName(b)) + " not a backup") << b << false;
        }
    }
    void restoreRefusesWhatWouldLoseData()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, inUse);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        const QString file = env.file("KZ4backup.bak");
        auto c = Connection::open(settings);
        createItems(*c);
        if (inUse) {
            DatabaseBackup::backup(*c, file);
        } else {
            QFile foreign(file);
            QVERIFY(foreign.open(QIODevice::WriteOnly));
            // The length is given because the text holds a zero byte, at which a plain write would
            // stop after 15 characters. The 33 bytes begin with the 16-byte SQLite header, so
            // looking at the header alone does not show that the file is no database.
            foreign.write("SQLite format 3\0 but nothing more", 33);
        }
        changeEverything(*c);
        const QStringList current = itemRows(*c);
        if (!inUse)
            c.reset();

        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::restore(settings, file));

        // Only the "not a backup" rows closed the connection. The "in use" rows go on with the old
        // one, which shows that it still works after the refusal.
        if (!c)
            c = Connection::open(settings);
        QCOMPARE(itemRows(*c), current);
        QVERIFY(tableExists(*c, QStringLiteral("LATER")));
        // A refused restore must not leave a working copy beside the database, such as a name with
        // something added after ".db".
        QCOMPARE(QDir(env.folder()).entryList({"*.db.*"}, QDir::Files), QStringList());
    }

    void reindexTakesOnlyATableOfTheDatabase_data()
    {
        // As SQL, the second name would drop the table and the third would mean the existing table
        // ITEMS. Both must be refused like an unknown name, so the text has to match a table's
        // name exactly.
        QTest::addColumn<QString>("table");
        QTest::newRow("unknown") << "NOPE";
        QTest::newRow("statement") << "ITEMS; DROP TABLE ITEMS";
        QTest::newRow("quoted") << "\"ITEMS\"";
    }
    void reindexTakesOnlyATableOfTheDatabase()
    {
        QFETCH(QString, table);
        TestEnv env;
        auto c = TestDatabase::fresh(Backend::Sqlite, env.folder());
        createItems(*c);
        // A plain try block is used because the error's number is checked as well as its type.
        // QFAIL records the failure and returns from the test.
        try {
            DatabaseBackup::reindexTable(*c, table);
            QFAIL("reindexed a table that is not one");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::StatementError);
        }
        QVERIFY(tableExists(*c, QStringLiteral("ITEMS")));
    }

    void backupMenuKeepsOneFileADay_data() { TestDatabase::addBackendRows(); }
    void backupMenuKeepsOneFileADay()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        DbConnection->execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME) VALUES (?)"),
                              {QStringLiteral("ADMIN")});
        MdiMainMenu* main = f.showMainWindow();
        QAction* backup = main->menuItem(QStringLiteral("N47"));

        backup->trigger();
        // The name is KZ4 followed by day, month and year: 15 March 2024 gives KZ415032024.bak.
        QCOMPARE(backupFolder(f.env), QStringList({"KZ415032024.bak"}));
        // The change between two backups of one day lets the restore at the end tell which of them
        // was kept.
        DbConnection->execute(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?"),
                              {QStringLiteral("Renamed")});
        backup->trigger();
        QCOMPARE(backupFolder(f.env), QStringList({"KZ415032024.bak"}));
        f.env.setNow(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
        backup->trigger();
        QCOMPARE(backupFolder(f.env), QStringList({"KZ415032024.bak", "KZ416032024.bak"}));

        QCOMPARE(f.env.messageTexts(), QStringList(3, QStringLiteral("Backup Taken Successfully")));
        QCOMPARE(f.env.messages()[0].icon, Icon::Information);
        QCOMPARE(f.env.messages()[0].caption, Messages::programTitle());

        // The day's second backup replaced the first: it holds the renamed shop.
        const ConnectionSettings settings = DbConnection->settings();
        // The shared connection has to be given up before the restore, and its settings are copied
        // first because they are needed again to reopen it.
        ownDbConnection(nullptr);
        DatabaseBackup::restore(settings, BackupFilePath(QDate(2024, 3, 15)));
        ownDbConnection(Connection::open(settings));
        QCOMPARE(DbConnection->scalar(QStringLiteral("SELECT FUNIVNAME FROM CONTROL")).toString(),
                 QStringLiteral("Renamed"));
    }

    void failingBackupKeepsTheDaysEarlierFile_data() { TestDatabase::addBackendRows(); }
    void failingBackupKeepsTheDaysEarlierFile()
    {
        QFETCH(Backend, backend);
        MainWindowFixture f(backend);
        f.addControlRow(QStringLiteral("Zenthrope"));
        DbConnection->execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME) VALUES (?)"),
                              {QStringLiteral("ADMIN")});
        MdiMainMenu* main = f.showMainWindow();
        QAction* backup = main->menuItem(QStringLiteral("N47"));
        backup->trigger();
        const QString file = BackupFilePath(QDate(2024, 3, 15));
        const QByteArray earlier = contents(file);
        // Without this check, two failed reads would compare as equal further down and the test
        // would pass for nothing.
        QVERIFY(!earlier.isEmpty());
        f.env.clearMessages();

        // On Postgres the dump is made by a separate program, so the failure comes from a false
        // pg_dump on the path. On SQLite it comes from the injector below, which fails statements
        // starting with VACUUM and lets the others run.
        std::unique_ptr<BrokenDumpOnPath> brokenDump;
        if (backend == Backend::Postgres)
            brokenDump = std::make_unique<BrokenDumpOnPath>(f.env.file("fakebin"));
        DbConnection->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QStringLiteral("VACUUM")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk I/O error"));
            return std::nullopt;
        });
        backup->trigger();

        QCOMPARE(f.env.messages().size(), 1);
        QVERIFY(f.env.lastMessage() != QStringLiteral("Backup Taken Successfully"));
        QVERIFY(f.env.lastMessage().contains(backend == Backend::Postgres ? "connection to server lost"
                                                                          : "disk I/O"));
        QCOMPARE(f.env.messages()[0].caption, QStringLiteral("Message"));
        QCOMPARE(f.env.messages()[0].icon, Icon::Exclamation);
        // The earlier file must be the same byte for byte, and the folder must hold nothing else,
        // so the partial output may neither replace it nor stay beside it.
        QCOMPARE(contents(file), earlier);
        QCOMPARE(backupFolder(f.env), QStringList({"KZ415032024.bak"}));
    }

    // A backup while the server is down is told in words (the server's tool's own text goes to the
    // program's output only) and writes nothing; once the server is up again the backup is taken.
    void backupWhileTheServerIsDownIsToldInWords()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        DatabaseOutage outage(Backend::Postgres);
        QVERIFY(outage.ready());
        const std::unique_ptr<ScreenFixture> f = outage.fixture();
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        QAction* backup = main->menuItem(QStringLiteral("N47"));
        // The outage starts only after the main window is up, so the backup is the step that meets
        // the missing server.
        QVERIFY(outage.begin());
        backup->trigger();
        QCOMPARE(f->env.messageTexts(), QStringList{DatabaseBackup::ServerUnreachableText});
        QCOMPARE(f->env.messages()[0].caption, QStringLiteral("Message"));
        QCOMPARE(f->env.messages()[0].icon, Icon::Exclamation);
        QCOMPARE(backupFolder(f->env), QStringList());

        QVERIFY(outage.end());
        f->env.clearMessages();
        // The same window and menu action are used again, so the backup must recover without the
        // program being restarted.
        backup->trigger();
        QCOMPARE(f->env.messageTexts(), QStringList{"Backup Taken Successfully"});
        QCOMPARE(backupFolder(f->env).size(), 1);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it; otherwise the meta-object code would be missing when linking.
QTEST_MAIN(tst_backup)
#include "tst_backup.moc"
