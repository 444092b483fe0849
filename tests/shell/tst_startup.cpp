#include "Delay.h"
#include "FarServer.h"
#include "FileBytes.h"
#include "FolderLock.h"
#include "FrmSignUp.h"
#include "GlanceScreens.h"
#include "OrdinaryUser.h"
#include "Passwords.h"
#include "PermissionsEnforced.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "RawSession.h"
#include "ReservationScreens.h"
#include "SchemaList.h"
#include "SignedInTasks.h"
#include "StartupSequence.h"
#include "TestAuthority.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"
#include "startup/SchemaBuilder.h"
#include "startup/SettingsFile.h"
#include "startup/ShopUpgrade.h"
#include "startup/StartupChecks.h"
#include "startup/StartupHooks.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <QTimer>
#include <algorithm>
#include <limits>
#include <thread>

namespace
{

const QString Restart = QStringLiteral("Database modified successfully. Restart the Application");

// One start of the program on a workstation whose clock shows the real date: the settings file, the modal
// windows replaced by recording stubs, and a second connection to look at the database.
class Start
{
public:
    explicit Start(const QDateTime& now = QDateTime::currentDateTime()) : env(now)
    {
        StartupHooks::setConnectionDialog([this] {
            ++dialogs;
            ProgramEnd::request(); // the dialog always ends the program
        });
        StartupHooks::setAdminPasswordPrompt([this]() -> std::optional<QString> {
            ++passwordPrompts;
            return QString("secret1");
        });
        StartupHooks::setSignIn([this] { ++signIns; });
    }
    ~Start() { StartupHooks::reset(); }

    void writeSettings(const QString& type, const QString& server = {}, const QString& password = {})
    {
        ProfileFile ini(env.file("Quellbar.INI"));
        QVERIFY(ini.write("APATH", "DBASEPATH", type));
        if (!server.isEmpty())
            QVERIFY(ini.write("APATH", "SERVERNAME", server));
        QVERIFY(ini.write("APATH", "PASSWORD", password));
    }

    // Points the settings at an empty database of the backend; returns its settings.
    ConnectionSettings useFreshDatabase(Backend backend)
    {
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        if (backend == Backend::Sqlite) {
            writeSettings("ACCESS");
        } else {
            writeSettings("SQLSRVR", qEnvironmentVariable("KZ4_TEST_PG_SERVER"),
                          qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
            StartupHooks::setServerDatabaseName(settings.databaseName);
        }
        m_settings = settings;
        return settings;
    }
    Connection& db()
    {
        if (!m_inspector)
            m_inspector = Connection::open(m_settings);
        return *m_inspector;
    }
    void closeDb() { m_inspector.reset(); }
    // A database built by this program at the given version, with its first user.
    void useBuiltDatabase(Backend backend, const QVariant& version = programVersionText())
    {
        useFreshDatabase(backend);
        buildSchema(db());
        QVERIFY(createAdminUser(db(), "secret1"));
        db().execute("INSERT INTO CONTROL (FUNIVNAME, FVERSION) VALUES (?, ?)",
                     {"Zenthrope Videos", version});
    }

    // Runs the start-up again, as the next start of the program.
    void run()
    {
        env.clearMessages();
        env.clearProgramEnded();
        dialogs = passwordPrompts = signIns = 0;
        resetProgramState();
        runStartupSequence();
    }

    bool wentThrough() const { return signIns == 1 && !env.programEnded() && env.messages().isEmpty(); }

    TestEnv env;
    int dialogs = 0;
    int passwordPrompts = 0;
    int signIns = 0;

private:
    ConnectionSettings m_settings;
    std::unique_ptr<Connection> m_inspector;
};

bool exists(Connection& c, const QString& table)
{
    return !c.query(c.dialect().tableExists(), {table}).isEmpty();
}

// Statements run on a database through the driver alone, as another program would run them: nothing of the
// program's own preparation of a database it opens.
void runAsAnotherProgram(const ConnectionSettings& settings, const QStringList& statements)
{
    const QString name = QStringLiteral("another-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            settings.backend == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        if (settings.backend == Backend::Sqlite) {
            db.setDatabaseName(settings.sqliteFile);
        } else {
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.databaseName);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
        }
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(statement + ": " + q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Everything the database is: the embedded file's folder as the names and bytes of its files (the journal
// mode is in the file's header, a write-ahead log or shared-memory file is a file of the folder); the
// server's database as its whole dump, definitions and rows.
QByteArray contentsOf(const ConnectionSettings& settings)
{
    QByteArray contents;
    if (settings.backend == Backend::Sqlite) {
        const QDir folder = QFileInfo(settings.sqliteFile).dir();
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return "unreadable " + name.toUtf8();
            contents += name.toUtf8() + ' ' +
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex() + '\n';
        }
        return contents;
    }
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), settings.password);
    dump.setProcessEnvironment(environment);
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("--host=") + settings.host,
                QStringLiteral("--port=") + QString::number(settings.port),
                QStringLiteral("--username=") + settings.user, QStringLiteral("--no-password"),
                QStringLiteral("--dbname=") + settings.databaseName});
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return "no dump: " + dump.readAllStandardError();
    // Without the key the dump draws anew each time to guard its own script.
    for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("\\restrict ") && !line.startsWith("\\unrestrict "))
            contents += line + '\n';
    }
    return contents;
}

void addCases(const std::function<void(Backend, const QString&)>& add)
{
    for (Backend b : TestDatabase::availableBackends())
        add(b, QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(':'));
}

} // namespace

class tst_startup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noSettingsFileOpensTheDialogFirst()
    {
        Start s;
        s.run();
        QCOMPARE(s.dialogs, 1);
        QVERIFY(s.env.programEnded());
        QVERIFY(s.env.messages().isEmpty());
        QCOMPARE(s.signIns, 0);
        QVERIFY(!DbConnection);
        QVERIFY(!QFile::exists(s.env.file("KZ4.db")));
        QCOMPARE(SettingsFile, s.env.file("Quellbar.INI"));
    }

    void missingDatabaseTypeAsks_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<bool>("yes");
        QTest::newRow("no key, No") << "[APATH]\r\nSERVERNAME=HOST\r\n" << false;
        QTest::newRow("blank value, No") << "[APATH]\r\nDBASEPATH=   \r\n" << false;
        QTest::newRow("no key, Yes") << "[OTHER]\r\nDBASEPATH=ACCESS\r\n" << true;
    }
    void missingDatabaseTypeAsks()
    {
        QFETCH(QString, fileText);
        QFETCH(bool, yes);
        Start s;
        QFile file(s.env.file("Quellbar.INI"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText.toUtf8());
        file.close();
        s.env.answer(yes ? Messages::Answer::Yes : Messages::Answer::No);
        s.run();
        QCOMPARE(s.env.messages().size(), 1);
        const Messages::Message asked = s.env.messages()[0];
        QCOMPARE(asked.text, QString("Database type not specified. Define database type?"));
        QCOMPARE(asked.caption, QString("Trading"));
        QCOMPARE(asked.icon, Messages::Icon::Question);
        QCOMPARE(asked.buttons, Messages::Buttons::YesNo);
        QCOMPARE(s.dialogs, yes ? 1 : 0);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.signIns, 0);
    }

    // A new database: created, built, first user, version stamped, restart; the next start goes through.
    void newDatabaseIsBuiltThenUsed_data() { TestDatabase::addBackendRows(); }
    void newDatabaseIsBuiltThenUsed()
    {
        QFETCH(Backend, backend);
        Start s;
        s.useFreshDatabase(backend);
        s.run();

        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Information);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QVERIFY(s.env.programRestarts());
        QCOMPARE(s.signIns, 0);
        QCOMPARE(s.passwordPrompts, 1);
        if (backend == Backend::Sqlite)
            QVERIFY(QFile::exists(s.env.file("KZ4.db")));

        Connection& db = s.db();
        for (const SchemaEntry& e : SchemaList())
            QCOMPARE(exists(db, e.table), e.definitions.size() >= 2);
        QVERIFY(exists(db, "FEEBALV"));
        const Recordset control = db.query("SELECT FUNIVNAME, FVERSION, FCUSTCODE FROM CONTROL");
        QCOMPARE(control.recordCount(), 1);
        QCOMPARE(control.text("FUNIVNAME"), QString("Quorvel"));
        QCOMPARE(control.text("FVERSION"), programVersionText());
        const Recordset users = db.query("SELECT FUSERNAME, FPASSWD FROM MASUSER");
        QCOMPARE(users.recordCount(), 1);
        QCOMPARE(users.text("FUSERNAME"), QString("ADMIN"));
        QVERIFY(PasswordHash::matchesEncoded(users.text("FPASSWD"), EncodePassword("SECRET1")));

        s.run();
        QVERIFY(s.wentThrough());
        QCOMPARE(s.passwordPrompts, 0);
        QCOMPARE(DbType, backend == Backend::Sqlite ? QString("ACCESS") : QString("SQLSRVR"));
        QVERIFY(DbConnection);
        QCOMPARE(ServerDate, StartupChecks::dateText(QDate::currentDate()));
        QCOMPARE(ControlRecordset.recordCount(), 1);
        QCOMPARE(ControlRecordset.text("FUNIVNAME"), QString("Quorvel"));
        QVERIFY(ControlRecordset.hasField("FSERVERDATE"));
        QCOMPARE(db.query("SELECT FUNIVNAME FROM CONTROL").recordCount(), 1);
    }

    // The first user's password is asked before the build's transaction opens: while the dialog stands,
    // a second session reads CONTROL and a second counter starting meanwhile takes the control row's
    // write lock, each without waiting; the build and the first user then land in one transaction.
    void firstUsersPasswordIsAskedWithNoLockHeld_data() { TestDatabase::addBackendRows(); }
    void firstUsersPasswordIsAskedWithNoLockHeld()
    {
        QFETCH(Backend, backend);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(backend);
        QStringList whileAsked;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            ++s.passwordPrompts;
            auto other = Connection::open(settings);
            other->setLockWaitLimit(2000);
            QElapsedTimer clock;
            clock.start();
            try {
                whileAsked << other->scalar("SELECT FUNIVNAME FROM CONTROL").toString();
                whileAsked << (insertDefaultControlRow(*other) ? "inserted" : "a row there already");
            } catch (const DbError& error) {
                whileAsked << error.text();
            }
            if (clock.elapsed() > 1000)
                whileAsked << QStringLiteral("waited %1 ms").arg(clock.elapsed());
            return QString("secret1");
        });
        s.run();
        QCOMPARE(whileAsked, QStringList({"Quorvel", "a row there already"}));
        QCOMPARE(s.passwordPrompts, 1);
        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        QCOMPARE(s.db().scalar("SELECT FVERSION FROM CONTROL").toString(), programVersionText());
        QCOMPARE(s.db().scalar("SELECT FUSERNAME FROM MASUSER").toString(), QString("ADMIN"));
    }

    // Two counters start on a new shop at once, and each asks for the administrator's password: while this
    // counter's dialog waits, the other's operator types hers and sets the shop up. The password typed here
    // afterwards is not kept, and not told as kept: this counter says that the shop was set up meanwhile and
    // whose password holds, and starts again at the sign-in. One ADMIN, with the first counter's password.
    void secondFirstStartKeepsNoPasswordItDrops_data() { TestDatabase::addBackendRows(); }
    void secondFirstStartKeepsNoPasswordItDrops()
    {
        QFETCH(Backend, backend);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(backend);
        std::optional<ShopUpgrade::Outcome> other;
        int otherPrompts = 0;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            ++s.passwordPrompts;
            auto otherCounter = Connection::open(settings);
            other = ShopUpgrade::run(*otherCounter, [&]() -> std::optional<QString> {
                        ++otherPrompts;
                        return QString("FIRST1");
                    }).outcome;
            return QString("OTHER22");
        });
        s.run();
        QCOMPARE(other, std::optional(ShopUpgrade::Outcome::Upgraded));
        QCOMPARE(otherPrompts, 1);
        QCOMPARE(s.passwordPrompts, 1);
        QCOMPARE(s.env.messageTexts(),
                 QStringList{"Another counter set up the shop while the password was being typed here. The "
                             "password typed here was not kept: sign in as ADMIN with the password given at "
                             "that counter."});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(s.env.programRestarts());
        QCOMPARE(s.signIns, 0);
        const Recordset users = s.db().query("SELECT FUSERNAME, FPASSWD FROM MASUSER");
        QCOMPARE(users.recordCount(), 1);
        QCOMPARE(users.text("FUSERNAME"), QString("ADMIN"));
        QVERIFY(PasswordHash::matchesEncoded(users.text("FPASSWD"), EncodePassword("FIRST1")));
        QVERIFY(!PasswordHash::matchesEncoded(users.text("FPASSWD"), EncodePassword("OTHER22")));
        QCOMPARE(s.db().scalar("SELECT FVERSION FROM CONTROL").toString(), programVersionText());

        // Started again, it goes to the sign-in and asks for nothing.
        s.run();
        QVERIFY(s.wentThrough());
        QCOMPARE(s.passwordPrompts, 0);
    }

    // Two starts of a new embedded shop at once (a double double-click): the one that makes the shop holds
    // the folder's lock from its first look until its builder is done, the password's question included;
    // the other, finding the shop unmade and the lock held, says so in words and ends, the file untouched
    // by it. A start once the shop is made goes on normally whoever holds the lock.
    void aSecondStartOfANewShopSaysItIsBeingSetUp_data()
    {
        QTest::addColumn<QString>("state"); // of the file the other start finds
        QTest::newRow("no file yet") << "none";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("a control table without its version") << "control";
        QTest::newRow("a control row awaiting its build") << "awaiting";
    }
    void aSecondStartOfANewShopSaysItIsBeingSetUp()
    {
        QFETCH(QString, state);
        Start s;
        s.useFreshDatabase(Backend::Sqlite);
        if (state != QLatin1String("none"))
            QVERIFY(s.db().query(s.db().dialect().tableExists(), {"CONTROL"}).isEmpty());
        if (state == QLatin1String("control") || state == QLatin1String("awaiting"))
            QVERIFY(createControlTableIfMissing(s.db()));
        if (state == QLatin1String("awaiting")) {
            addVersionColumn(s.db());
            QVERIFY(insertDefaultControlRow(s.db(), ControlRowVersion::AwaitingBuild));
        }
        s.closeDb();
        const QByteArray before = FileBytes::read(s.env.file("KZ4.db"));
        {
            const std::optional<FolderLock> first = FolderLock::tryTake(s.env.folder());
            QVERIFY(first && first->held());
            s.run();
            QCOMPARE(s.env.messageTexts(), QStringList{"The shop is being set up on this computer. Start the "
                                                       "program again in a moment."});
            QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
            QVERIFY(s.env.programEnded());
            QCOMPARE(s.env.exitCode(), 1);
            QVERIFY(!s.env.programRestarts());
            QCOMPARE(s.passwordPrompts, 0);
            QCOMPARE(s.signIns, 0);
            resetProgramState();
            QCOMPARE(QFile::exists(s.env.file("KZ4.db")), state != QLatin1String("none"));
            QCOMPARE(FileBytes::read(s.env.file("KZ4.db")), before);
        }

        // The lock let go: this start makes the shop, holding the lock while it asks and builds.
        std::optional<bool> heldWhileAsked;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            ++s.passwordPrompts;
            heldWhileAsked = !FolderLock::tryTake(s.env.folder()).has_value();
            return QString("secret1");
        });
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        QCOMPARE(heldWhileAsked, std::optional(true));
        QVERIFY(FolderLock::tryTake(s.env.folder()).has_value());

        // A made shop starts whoever holds the lock.
        const std::optional<FolderLock> other = FolderLock::tryTake(s.env.folder());
        QVERIFY(other && other->held());
        s.run();
        QVERIFY(s.wentThrough());
    }

    // A database that holds tables but no CONTROL table belongs to another program: the start-up ends with
    // the database's missing-object error in its general message, and not one byte of the database
    // changes (no journal mode, no log or shared-memory file, no table, no collation).
    void foreignDatabaseIsRefusedUntouched_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QStringList>("statements");
        const QStringList rowsIndexAndView{"CREATE TABLE MEMBERS (CODE VARCHAR(10), NAME VARCHAR(40))",
                                           "INSERT INTO MEMBERS VALUES ('0001', 'A. MEMBER')",
                                           "CREATE INDEX IX_MEMBERS ON MEMBERS (CODE)",
                                           "CREATE VIEW NAMES AS SELECT NAME FROM MEMBERS"};
        addCases([&](Backend b, const QString& p) {
            QTest::newRow(qPrintable(p + "a table"))
                << b << QStringList{"CREATE TABLE foo (x INTEGER, y INTEGER)"};
            QTest::newRow(qPrintable(p + "rows, an index and a view")) << b << rowsIndexAndView;
            QTest::newRow(qPrintable(p + "the shop's tables without CONTROL"))
                << b
                << QStringList{"CREATE TABLE MASCUST (FCUSTCODE VARCHAR(10))",
                               "CREATE TABLE MASUSER (FUSERNAME VARCHAR(10))"};
            if (b == Backend::Sqlite)
                QTest::newRow(qPrintable(p + "a write-ahead log database"))
                    << b << QStringList{"PRAGMA journal_mode=WAL", "CREATE TABLE foo (x INTEGER, y INTEGER)"};
        });
    }
    void foreignDatabaseIsRefusedUntouched()
    {
        QFETCH(Backend, backend);
        QFETCH(QStringList, statements);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(backend);
        runAsAnotherProgram(settings, statements);
        const QByteArray before = contentsOf(settings);
        QVERIFY2(before.contains(backend == Backend::Sqlite ? "KZ4.db " : "CREATE TABLE"),
                 before.constData());

        s.run();

        const QString missingObject = backend == Backend::Sqlite
                                          ? QString("no such table: CONTROL")
                                          : QString("relation \"control\" does not exist");
        QCOMPARE(s.env.messageTexts(), QStringList{"-2147217865  " + missingObject});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::None);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.env.exitCode(), 1);
        QCOMPARE(s.dialogs, 0);
        QCOMPARE(s.passwordPrompts, 0);
        QCOMPARE(s.signIns, 0);
        QVERIFY(!DbConnection);
        QCOMPARE(contentsOf(settings), before);

        // Refused as often as it is started.
        s.run();
        QCOMPARE(s.env.messages().size(), 1);
        QCOMPARE(contentsOf(settings), before);
    }

    // Only an empty database becomes a new shop: no file, an empty file, a file whose tables are gone.
    void emptyDatabaseIsBuilt_data()
    {
        QTest::addColumn<QStringList>("statements"); // run on the file first; none: no file is made
        QTest::addColumn<bool>("makeFile");
        QTest::newRow("no file") << QStringList() << false;
        QTest::newRow("zero-length file") << QStringList() << true;
        QTest::newRow("tables dropped again")
            << QStringList{"CREATE TABLE foo (x INTEGER)", "DROP TABLE foo"} << true;
    }
    void emptyDatabaseIsBuilt()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, makeFile);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(Backend::Sqlite);
        if (makeFile) {
            QFile file(settings.sqliteFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (!statements.isEmpty())
            runAsAnotherProgram(settings, statements);
        QCOMPARE(QFile::exists(settings.sqliteFile), makeFile);
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        QCOMPARE(s.passwordPrompts, 1);
        QVERIFY(exists(s.db(), "MASCUST"));
        s.run();
        QVERIFY(s.wentThrough());
    }

    // A build that fails on a new database stamps nothing, so the next start builds again.
    void failedBuildIsRedoneAtTheNextStart_data() { TestDatabase::addBackendRows(); }
    void failedBuildIsRedoneAtTheNextStart()
    {
        QFETCH(Backend, backend);
        Start s;
        s.useFreshDatabase(backend);
        StartupHooks::setBuilderWindow([](const StartupHooks::Upgrade& upgrade) {
            DbConnection->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith("CREATE TABLE MASCUST"))
                    return DbError(-2147217887, "Multiple-step operation generated errors.");
                return std::nullopt;
            });
            upgrade({});
        });
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{"-2147217887 Multiple-step operation generated errors."});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.passwordPrompts, 1); // asked before the build began
        const Recordset control = s.db().query("SELECT FUNIVNAME, FVERSION FROM CONTROL");
        QCOMPARE(control.recordCount(), 1);
        QCOMPARE(control.text("FUNIVNAME"), QString("Quorvel"));
        QVERIFY(control.isNull("FVERSION"));

        StartupHooks::setBuilderWindow(nullptr);
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        QVERIFY(exists(s.db(), "MASCUST"));
        QCOMPARE(s.passwordPrompts, 1);
        s.run();
        QVERIFY(s.wentThrough());
    }

    void versionDecides_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QVariant>("stored"); // invalid: CONTROL has no row
        QTest::addColumn<QString>("outcome");
        // Relative to the program's version, whatever it is.
        const QStringList program = programVersionText().split('.');
        const auto shifted = [&](int part, int by) {
            QStringList parts = program;
            parts[part] = QString::number(parts[part].toInt() + by);
            return parts.join('.');
        };
        addCases([&](Backend b, const QString& p) {
            QTest::newRow(qPrintable(p + "same")) << b << QVariant(programVersionText()) << "sign-in";
            QTest::newRow(qPrintable(p + "1.1.1")) << b << QVariant("1.1.1") << "builder";
            QTest::newRow(qPrintable(p + "1.0.9")) << b << QVariant("1.0.9") << "builder";
            QTest::newRow(qPrintable(p + "unreadable")) << b << QVariant("1.1.x") << "builder";
            QTest::newRow(qPrintable(p + "null"))
                << b << QVariant(QMetaType::fromType<QString>()) << "builder";
            QTest::newRow(qPrintable(p + "no row")) << b << QVariant() << "builder";
            QTest::newRow(qPrintable(p + "next revision")) << b << QVariant(shifted(2, 1)) << "mismatch";
            QTest::newRow(qPrintable(p + "revision +10")) << b << QVariant(shifted(2, 10)) << "mismatch";
            QTest::newRow(qPrintable(p + "next minor")) << b << QVariant(shifted(1, 1)) << "mismatch";
            QTest::newRow(qPrintable(p + "next major")) << b << QVariant(shifted(0, 1)) << "mismatch";
        });
    }
    void versionDecides()
    {
        QFETCH(Backend, backend);
        QFETCH(QVariant, stored);
        QFETCH(QString, outcome);
        Start s;
        s.useBuiltDatabase(backend, stored);
        if (!stored.isValid())
            s.db().execute("DELETE FROM CONTROL");
        s.run();

        const Recordset control = s.db().query("SELECT FUNIVNAME, FVERSION FROM CONTROL");
        QCOMPARE(control.recordCount(), 1);
        if (outcome == "sign-in") {
            QVERIFY(s.wentThrough());
        } else if (outcome == "builder") {
            QCOMPARE(s.env.messageTexts(), QStringList{Restart});
            QVERIFY(s.env.programRestarts());
            QCOMPARE(s.signIns, 0);
            QCOMPARE(control.text("FVERSION"), programVersionText());
            QCOMPARE(control.text("FUNIVNAME"),
                     stored.isValid() ? QString("Zenthrope Videos") : QString("Quorvel"));
            QCOMPARE(s.passwordPrompts, 0);
        } else {
            QCOMPARE(s.env.messageTexts(),
                     QStringList{"Version Mismatch, Install latest exe or call Dorvik Technologies"});
            QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Critical);
            QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
            QVERIFY(s.env.programEnded());
            QVERIFY(!s.env.programRestarts());
            QCOMPARE(s.env.exitCode(), 1);
            QCOMPARE(s.signIns, 0);
            QCOMPARE(control.text("FVERSION"), stored.toString());
        }
    }

    // Two counters making one new shop's control table at the same moment (on the server, or the embedded
    // database opened by two programs) take turns: the one that comes second finds the table, and then its
    // version column, made, and goes on without an error. Here the first holds its turn open, with the
    // table made and not yet committed, while the second's steps start from another connection.
    void twoStartsMakeTheControlTableInTurn_data() { TestDatabase::addBackendRows(); }
    void twoStartsMakeTheControlTableInTurn()
    {
        QFETCH(Backend, backend);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(backend);
        Connection& first = s.db();
        std::optional<Transaction> turn(std::in_place, first);
        const QString lock = first.dialect().lockShopSetUp();
        if (!lock.isEmpty())
            first.query(lock);
        QVERIFY(createControlTableIfMissing(first));
        addVersionColumn(first);

        QStringList second;
        std::thread other([&] {
            try {
                std::unique_ptr<Connection> connection = Connection::open(settings);
                connection->setLockWaitLimit(10000);
                second << (createControlTableIfMissing(*connection) ? "made the table" : "found the table");
                addVersionColumn(*connection);
                second << connection->scalar(QLatin1String(StartupChecks::VersionQuery)).toString();
            } catch (const DbError& error) {
                second << error.numberAndText();
            }
        });
        QTest::qWait(300);
        first.execute("INSERT INTO CONTROL (FUNIVNAME, FVERSION) VALUES ('Quorvel', 'made first')");
        turn->commit();
        turn.reset();
        other.join();
        QCOMPARE(second, (QStringList{"found the table", "made first"}));
        QCOMPARE(first.query("SELECT FUNIVNAME FROM CONTROL").recordCount(), 1);
    }

    void controlWithoutVersionIsRepaired_data() { TestDatabase::addBackendRows(); }
    void controlWithoutVersionIsRepaired()
    {
        QFETCH(Backend, backend);
        Start s;
        s.useFreshDatabase(backend);
        QVERIFY(createControlTableIfMissing(s.db()));
        s.db().execute("INSERT INTO CONTROL (FUNIVNAME, FCUSTCODE) VALUES (?, ?)",
                       {"Zenthrope Videos", "17"});
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{Restart});
        const Recordset control = s.db().query("SELECT FUNIVNAME, FCUSTCODE, FVERSION FROM CONTROL");
        QCOMPARE(control.recordCount(), 1);
        QCOMPARE(control.text("FCUSTCODE"), QString("17"));
        QCOMPARE(control.text("FVERSION"), programVersionText());
    }

    // The repair itself fails (CONTROL is a view): its error is shown and the program ends.
    void failedRepairEnds_data() { TestDatabase::addBackendRows(); }
    void failedRepairEnds()
    {
        QFETCH(Backend, backend);
        Start s;
        s.useFreshDatabase(backend);
        s.db().execute("CREATE VIEW CONTROL AS SELECT 'Zenthrope' AS FUNIVNAME");
        s.run();
        QCOMPARE(s.env.messages().size(), 1);
        QVERIFY2(s.env.lastMessage().startsWith(QString::number(DbErrorNumber::StatementError) + "  "),
                 qPrintable(s.env.lastMessage()));
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::None);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.env.exitCode(), 1);
        QCOMPARE(s.dialogs, 0);
        QCOMPARE(s.signIns, 0);
    }

    void workstationDateMustMatchTheServer_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("daysOff");
        QTest::addColumn<QTime>("time");
        addCases([](Backend b, const QString& p) {
            QTest::newRow(qPrintable(p + "a day ahead")) << b << 1 << QTime(10, 0);
            QTest::newRow(qPrintable(p + "a day behind")) << b << -1 << QTime(10, 0);
            QTest::newRow(qPrintable(p + "same day, late")) << b << 0 << QTime(23, 59, 59);
            QTest::newRow(qPrintable(p + "same day, early")) << b << 0 << QTime(0, 0, 1);
        });
    }
    void workstationDateMustMatchTheServer()
    {
        QFETCH(Backend, backend);
        QFETCH(int, daysOff);
        QFETCH(QTime, time);
        Start s;
        s.useBuiltDatabase(backend);
        s.env.setNow(QDateTime(QDate::currentDate().addDays(daysOff), time));
        s.run();
        if (daysOff == 0) {
            QVERIFY(s.wentThrough());
            return;
        }
        QCOMPARE(s.env.messageTexts(), QStringList{"System Date is not Matching with the Server Date"});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Exclamation);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.env.exitCode(), 1);
        QCOMPARE(s.signIns, 0);
        QVERIFY(ServerDate.isEmpty());
    }

    void unreachableServerAsksForTheConnection()
    {
        Start s;
        s.writeSettings("SQLSRVR", "127.0.0.1:1", "x");
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{"Change the Connection String"});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Information);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QCOMPARE(s.dialogs, 1);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.signIns, 0);
    }

    // A database file that cannot be read as one asks for the connection, as an unreachable server does.
    void unreadableDatabaseFileAsksForTheConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a shop's database cut short
        QTest::newRow("a text file") << QByteArray("this is not a database\r\n").repeated(200);
        QByteArray noise(8192, Qt::Uninitialized);
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("a shop's database cut short") << QByteArray();
    }
    void unreadableDatabaseFileAsksForTheConnection()
    {
        QFETCH(QByteArray, bytes);
        Start s;
        const ConnectionSettings settings = s.useFreshDatabase(Backend::Sqlite);
        if (bytes.isEmpty()) {
            {
                auto shop = Connection::open(settings);
                buildSchema(*shop);
                shop->execute("PRAGMA wal_checkpoint(TRUNCATE)");
            }
            QFile file(settings.sqliteFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 20 * 4096);
            QVERIFY(file.resize(4 * 4096));
        } else {
            QFile file(settings.sqliteFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{"Change the Connection String"});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::Information);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QCOMPARE(s.dialogs, 1);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.signIns, 0);
        QCOMPARE(s.passwordPrompts, 0);
    }

    // A program folder that cannot be written is named as what must be writable; the database file itself
    // can be. Once the folder is writable the program starts.
    void aReadOnlyProgramFolderIsNamed()
    {
        Start s;
        s.useBuiltDatabase(Backend::Sqlite);
        s.closeDb();
        const QFile::Permissions writable = QFile::permissions(s.env.folder());
        QVERIFY(QFile::setPermissions(s.env.folder(), QFile::ReadOwner | QFile::ExeOwner));
        {
            const PermissionsEnforced enforced;
            s.run();
        }
        QVERIFY(QFile::setPermissions(s.env.folder(), writable));
        QCOMPARE(
            s.env.messageTexts(),
            QStringList{QStringLiteral("-2147024891  The program folder must be writable: %1 cannot be "
                                       "written (it is read-only). Make it writable and start the program "
                                       "again.")
                            .arg(s.env.folder())});
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.signIns, 0);
        QCOMPARE(s.dialogs, 0);

        ownDbConnection(nullptr);
        s.run();
        QVERIFY(s.wentThrough());
    }

    // A shop's folder that its user may not write, holding the shop's settings file, its database or both:
    // the program names the folder as what must be writable and ends, before any dialog of a new shop. On
    // the server the folder holds the settings file alone and the shop starts. Run as an ordinary user.
    void aReadOnlyShopFolderIsNamedBeforeAnyDialog_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<bool>("settingsFile");
        QTest::addColumn<bool>("database");
        QTest::newRow("settings file and database") << int(Backend::Sqlite) << true << true;
        QTest::newRow("settings file only") << int(Backend::Sqlite) << true << false;
        QTest::newRow("database only") << int(Backend::Sqlite) << false << true;
        QTest::newRow("server: settings file only") << int(Backend::Postgres) << true << false;
    }
    void aReadOnlyShopFolderIsNamedBeforeAnyDialog()
    {
        QFETCH(int, backend);
        QFETCH(bool, settingsFile);
        QFETCH(bool, database);
        if (!OrdinaryUser::available())
            QSKIP("needs root, to run as an ordinary user");
        if (Backend(backend) == Backend::Postgres && !TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        Start s;
        s.useBuiltDatabase(Backend(backend));
        s.closeDb();
        if (!settingsFile)
            QVERIFY(QFile::remove(s.env.file("Quellbar.INI")));
        if (Backend(backend) == Backend::Sqlite && !database)
            QVERIFY(QFile::remove(s.env.file("KZ4.db")));
        for (const QString& name : QDir(s.env.folder()).entryList(QDir::Files))
            QVERIFY(OrdinaryUser::give(s.env.file(name)));
        QVERIFY(OrdinaryUser::give(s.env.folder()));
        QVERIFY(QFile::setPermissions(s.env.folder(), QFile::ReadOwner | QFile::ExeOwner));
        {
            const OrdinaryUser clerk;
            QVERIFY(clerk.active());
            s.run();
            ownDbConnection(nullptr);
        }
        QVERIFY(
            QFile::setPermissions(s.env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(s.dialogs, 0);
        QCOMPARE(s.passwordPrompts, 0);
        if (Backend(backend) == Backend::Postgres) {
            QVERIFY(s.wentThrough());
            return;
        }
        QCOMPARE(
            s.env.messageTexts(),
            QStringList{QStringLiteral("-2147024891  The program folder must be writable: %1 cannot be "
                                       "written (it is read-only). Make it writable and start the program "
                                       "again.")
                            .arg(s.env.folder())});
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.env.exitCode(), 1);
        QCOMPARE(s.signIns, 0);
        QCOMPARE(QDir(s.env.folder()).entryList(QDir::Files).size(), int(settingsFile) + int(database));
    }

    void wrongServerPasswordEnds()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        Start s;
        s.useBuiltDatabase(Backend::Postgres);
        s.writeSettings("SQLSRVR", qEnvironmentVariable("KZ4_TEST_PG_SERVER"), "wrong-password");
        s.run();
        QCOMPARE(s.env.messages().size(), 1);
        QVERIFY2(s.env.lastMessage().startsWith("-2147217843  "), qPrintable(s.env.lastMessage()));
        QVERIFY(s.env.lastMessage().size() > 13);
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::None);
        QCOMPARE(s.env.messages()[0].caption, Messages::programTitle());
        QVERIFY(!s.env.lastMessage().contains("wrong-password"));
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.env.exitCode(), 1);
        QCOMPARE(s.dialogs, 0);
    }

    // With the shop's certificate authority named (beside the settings file), the counter reaches its
    // server verified; another authority's file is refused in words that name the server and the file,
    // before anything is sent, and the connection dialog follows.
    void serverVerifiedWithTheShopsAuthority_data()
    {
        QTest::addColumn<bool>("shops");
        QTest::newRow("the shop's authority") << true;
        QTest::newRow("another authority") << false;
    }
    void serverVerifiedWithTheShopsAuthority()
    {
        QFETCH(bool, shops);
        if (!TestDatabase::postgresAvailable() || TestAuthority::serverAuthority().isEmpty())
            QSKIP("no server with the test's own certificate authority");
        Start s;
        s.useBuiltDatabase(Backend::Postgres);
        const QString authority = s.env.file("Server CA.pem");
        QVERIFY(shops ? QFile::copy(TestAuthority::serverAuthority(), authority)
                      : TestAuthority::makeOther(authority));
        QVERIFY(ProfileFile(s.env.file("Quellbar.INI")).write("APATH", "SERVERCA", "Server CA.pem"));
        s.run();
        if (shops) {
            QVERIFY2(s.wentThrough(), qPrintable(s.env.messageTexts().join('|')));
            QCOMPARE(DbConnection->settings().serverAuthority, authority);
            return;
        }
        QCOMPARE(
            s.env.messageTexts(),
            QStringList{QStringLiteral("-2147467259  The database server %1 could not be verified with the "
                                       "shop's certificate authority %2: its certificate was not signed by "
                                       "that authority, or has expired. Nothing was sent to it; check "
                                       "SERVERNAME and SERVERCA in the settings file.")
                            .arg(qEnvironmentVariable("KZ4_TEST_PG_SERVER"), authority)});
        QCOMPARE(s.dialogs, 1);
        QCOMPARE(s.signIns, 0);
    }

    // A counter far from its server signs in with few round trips once its connection is open: the
    // start-up's reads of the control table, the sign-in dialog's users, the password and the rights, and
    // the tasks that run once a user has signed in, at most 4 in all. The connection itself (its login and
    // the look at what the database is) is counted on its own, opened as the start-up opens it.
    void signInAfterTheConnectionOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        FarServer far;
        Start s;
        s.useBuiltDatabase(Backend::Postgres);
        s.db().execute("INSERT INTO MASUSER (FUSERNAME, FPASSWD, FPERMISSION) VALUES (?, ?, ?)",
                       {"CLERK", PasswordHash::hashEncoded(EncodePassword("abc")), "N2N21N22"});
        s.closeDb();
        const QString server = QStringLiteral("127.0.0.1:%1").arg(far.relay().port());
        s.writeSettings("SQLSRVR", server, qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
        // The tasks the program runs once a user has signed in (the glance's warming up is not the
        // clerk's: it needs the right to the charts).
        registerReservationScreens();
        registerGlanceScreens();

        // The connection's own count differs by one now and then from one opening to the next: the most of
        // a few openings is taken off.
        qint64 connecting = 0;
        for (int opening = 0; opening < 3; ++opening) {
            far.roundTrips();
            StartupChecks::openConnection(
                "SQLSRVR", {"SQLSRVR", server, qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"), {}},
                StartupHooks::serverDatabaseName());
            connecting = std::max(connecting, far.roundTrips());
        }
        QVERIFY(connecting > 0);

        bool signedIn = false;
        StartupHooks::setSignIn([&signedIn] {
            FrmSignUp dialog;
            QTimer::singleShot(0, &dialog, [&dialog] {
                dialog.CmbUser->setCurrentIndex(dialog.CmbUser->findText("CLERK"));
                QTest::keyClick(dialog.CmbUser, Qt::Key_Return);
                QTest::keyClicks(dialog.Txtpass, "abc");
                QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
                if (dialog.isVisible())
                    dialog.done(-1);
            });
            signedIn = dialog.exec() == QDialog::Accepted;
        });
        s.run();
        const qint64 afterTheConnection = far.roundTrips() - connecting;
        MdiMainMenu::unload();
        ScreenRegistry::clear();
        SignedInTasks::clear();
        QVERIFY2(signedIn, qPrintable(s.env.messageTexts().join('|')));
        QCOMPARE(CurrentUser, QStringLiteral("CLERK"));
        QVERIFY2(afterTheConnection <= 4,
                 qPrintable(QStringLiteral("%1 round trips after the connection (%2 for "
                                           "the connection)")
                                .arg(afterTheConnection)
                                .arg(connecting)));
    }

    // The start opens one connection to the server: its look at what the database is (a shop's, an empty
    // one, another program's) goes with the connection's own set-up, in one exchange, rather than through a
    // session of its own. Counted against a bare session of the driver, the least of a few openings each:
    // one exchange more, and a turn the relay counts more now and then over TLS on a busy machine.
    void theStartOpensOneConnection()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        FarServer far;
        Start s;
        s.useBuiltDatabase(Backend::Postgres);
        s.closeDb();
        const QString server = QStringLiteral("127.0.0.1:%1").arg(far.relay().port());
        const QString password = qEnvironmentVariable("KZ4_TEST_PG_PASSWORD");
        ConnectionSettings bare = ConnectionSettings::server(server, password);
        bare.databaseName = StartupHooks::serverDatabaseName();
        const qint64 session = far.fewestRoundTrips([&bare] { RawSession opened(bare); });
        const qint64 connection = far.fewestRoundTrips([&] {
            StartupChecks::openConnection("SQLSRVR", {"SQLSRVR", server, password, {}},
                                          StartupHooks::serverDatabaseName());
        });
        qInfo("the start's connection: %lld round trips, a bare session %lld", connection, session);
        QVERIFY2(connection <= session + 2,
                 qPrintable(QStringLiteral("%1 round trips to connect, %2 for a bare session")
                                .arg(connection)
                                .arg(session)));
    }

    // The server is reached while the splash waits its second, by design, rather than after it: its
    // connection is open before the second is over, and the start goes on once it is, as before.
    void theServerIsReachedWhileTheSplashWaits()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("the server is not available");
        FarServer far;
        Start s;
        s.useBuiltDatabase(Backend::Postgres);
        s.closeDb();
        s.writeSettings("SQLSRVR", QStringLiteral("127.0.0.1:%1").arg(far.relay().port()),
                        qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
        Delay::setEnabled(true);
        const auto noWaits = qScopeGuard([] { Delay::setEnabled(false); });
        qint64 connectionsWithinTheSecond = -1;
        QTimer::singleShot(500, [&] { connectionsWithinTheSecond = far.relay().connectionsTaken(); });
        s.run();
        QVERIFY2(s.wentThrough(), qPrintable(s.env.messageTexts().join('|')));
        QCOMPARE(connectionsWithinTheSecond, 1);
        QCOMPARE(far.relay().connectionsTaken(), 1);
        QCOMPARE(DbType, QStringLiteral("SQLSRVR"));
        QVERIFY(!ServerDate.isEmpty());
    }

    // A server that cannot be reached is found out within the splash's second and told after it, on the
    // program's own thread, in the same words, the connection dialog following.
    void anUnreachableServerIsToldAfterTheSplashsSecond()
    {
        Start s;
        s.writeSettings("SQLSRVR", "127.0.0.1:1", "x");
        bool dialogOnTheProgramsThread = false;
        StartupHooks::setConnectionDialog([&s, &dialogOnTheProgramsThread] {
            ++s.dialogs;
            dialogOnTheProgramsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            ProgramEnd::request();
        });
        Delay::setEnabled(true);
        const auto noWaits = qScopeGuard([] { Delay::setEnabled(false); });
        qsizetype toldWithinTheSecond = -1;
        QTimer::singleShot(500, [&] { toldWithinTheSecond = s.env.messages().size() + s.dialogs; });
        s.run();
        QCOMPARE(toldWithinTheSecond, 0);
        QCOMPARE(s.env.messageTexts(), QStringList{"Change the Connection String"});
        QCOMPARE(s.dialogs, 1);
        QVERIFY(dialogOnTheProgramsThread);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.signIns, 0);
        QVERIFY(!DbConnection);
    }

    // A type without a driver here (written by hand, or by an earlier version's dialog) says so and offers
    // the connection dialog again, rather than ending every start; a text that names no type ends.
    void typesWithoutAConnection_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("ORACLE") << "ORACLE"
                                << "3706  Provider cannot be found: no database driver is available for the "
                                   "database type ORACLE."
                                << 1;
        QTest::newRow("unknown") << " FOXPRO "
                                 << "3704  Operation is not allowed when the object is closed." << 0;
    }
    void typesWithoutAConnection()
    {
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        Start s;
        s.writeSettings(type, "ORCL");
        s.run();
        QCOMPARE(s.env.messageTexts(), QStringList{message});
        QCOMPARE(s.env.messages()[0].icon, Messages::Icon::None);
        QVERIFY(s.env.programEnded());
        QCOMPARE(s.dialogs, dialogs);
        QCOMPARE(s.env.exitCode(), dialogs == 0 ? 1 : 0);
        QCOMPARE(DbType, type.trimmed());
    }

    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("verdict");
        using V = StartupChecks::VersionVerdict;
        QTest::newRow("empty") << "" << int(V::Older);
        QTest::newRow("unreadable") << "abc" << int(V::Older);
        QTest::newRow("a part unreadable") << "1.x.9" << int(V::Older);
        QTest::newRow("blank after") << "1.1.9 " << int(V::Older);
        QTest::newRow("1.1.8") << "1.1.8" << int(V::Older);
        QTest::newRow("1.1") << "1.1" << int(V::Older);
        QTest::newRow("0.9.99") << "0.9.99" << int(V::Older);
        QTest::newRow("1.1.9") << "1.1.9" << int(V::Same);
        QTest::newRow("leading zero") << "1.1.09" << int(V::Same);
        QTest::newRow("fourth part 0") << "1.1.9.0" << int(V::Same);
        QTest::newRow("1.1.10") << "1.1.10" << int(V::Newer);
        QTest::newRow("1.1.9.1") << "1.1.9.1" << int(V::Newer);
        QTest::newRow("1.2") << "1.2" << int(V::Newer);
        QTest::newRow("10.0.0") << "10.0.0" << int(V::Newer);
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, database);
        QFETCH(int, verdict);
        QCOMPARE(int(StartupChecks::compareVersions(database, "1.1.9")), verdict);
    }

    // The one version of the build: the project's, on the splash, the status bar and in the database.
    void versionIsTheProjects() { QCOMPARE(programVersionText(), QStringLiteral(KZ_PROJECT_VERSION)); }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
