// Driver errors classified into the numbers the screens branch on, and the shape they are shown in.

#include "Connection.h"
#include "DbErrorOf.h"
#include "FileBytes.h"
#include "ForeignSideFiles.h"
#include "OrdinaryUser.h"
#include "PermissionsEnforced.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTest>

namespace
{

using SqlText = std::function<QString(const Dialect&)>;

} // namespace

Q_DECLARE_METATYPE(SqlText)

class tst_dberrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statementErrors_data();
    void statementErrors();
    void wrongPassword();
    void unreachableServer();
    void unusableDatabaseFile();
    void numberAndTextShape();
    void injectedFailure();
    void fullDisk_data();
    void fullDisk();
    void fullEmbeddedDatabase();
    void readOnly_data();
    void readOnly();
    void readOnlyDatabaseFile();
    void aDatabaseMadeWritableAgainTakesTheNextSave();
    void sideFilesOfAReadOnlyRunBlockNoLaterWriter();
    void sideFilesOfAnotherUserTakeTheSaveOnceGivenBack();
    void readOnlyServer();
    void driverErrorWithoutWords();
};

void tst_dberrors::statementErrors_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<SqlText>("sql");
    QTest::addColumn<long>("number");

    const QList<QPair<const char*, SqlText>> statements{
        {"unknown table", [](const Dialect&) { return QStringLiteral("SELECT * FROM NOPE"); }},
        {"unknown column", [](const Dialect&) { return QStringLiteral("SELECT FNOPE FROM T"); }},
        {"unknown column in an update",
         [](const Dialect&) { return QStringLiteral("UPDATE T SET FNOPE = 1"); }},
        {"duplicate column",
         [](const Dialect& d) { return d.addColumn("T", ColumnDef::parse("fcode VARCHAR(4)")); }},
        {"existing table",
         [](const Dialect& d) { return d.createTable("t", {ColumnDef::parse("FA VARCHAR(1)")}); }},
        {"syntax error", [](const Dialect&) { return QStringLiteral("SELEC FCODE FROM T"); }},
        {"unbalanced quote", [](const Dialect&) { return QStringLiteral("SELECT 'x FROM T"); }},
    };
    for (Backend b : TestDatabase::availableBackends()) {
        for (const auto& [name, sql] : statements)
            QTest::addRow("%s: %s", TestDatabase::backendName(b), name)
                << b << sql << DbErrorNumber::StatementError;
        QTest::addRow("%s: value too long", TestDatabase::backendName(b)) << b << SqlText([](const Dialect&) {
            return QStringLiteral("INSERT INTO T (FCODE) VALUES ('ABCDE')");
        }) << DbErrorNumber::DataTruncated;
    }
}

void tst_dberrors::statementErrors()
{
    QFETCH(Backend, backend);
    QFETCH(SqlText, sql);
    QFETCH(long, number);
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));

    const std::optional<DbError> error = errorOf([&] { db->execute(sql(db->dialect())); });
    QVERIFY(error);
    QCOMPARE(error->number(), number);
    QVERIFY(!error->text().isEmpty());
    // The same statement as a query fails alike, and the connection stays usable.
    QCOMPARE(errorOf([&] { db->query(sql(db->dialect())); })->number(), number);
    QCOMPARE(db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("OK")}), 1);
}

void tst_dberrors::wrongPassword()
{
    if (!TestDatabase::postgresAvailable())
        QSKIP("no server");
    ConnectionSettings settings = TestDatabase::serverSettings("postgres");
    settings.password += "-wrong";
    const std::optional<DbError> error = errorOf([&] { Connection::open(settings); });
    QVERIFY(error);
    QCOMPARE(error->number(), DbErrorNumber::AuthenticationFailed);
    qInfo() << error->numberAndText();
    QVERIFY2(!error->text().contains(settings.password), "the password must not be shown");
}

void tst_dberrors::unreachableServer()
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<DbError> error =
        errorOf([&] { Connection::open(ConnectionSettings::server("127.0.0.1:1", "secret")); });
    QVERIFY(error);
    QCOMPARE(error->number(), DbErrorNumber::GeneralFailure);
    QVERIFY(!error->text().isEmpty());
    QVERIFY(timer.elapsed() < 15000);
}

void tst_dberrors::unusableDatabaseFile()
{
    TestEnv env;
    const std::optional<DbError> error =
        errorOf([&] { Connection::open(ConnectionSettings::embedded(env.file("no such folder/KZ4.db"))); });
    QVERIFY(error);
    QCOMPARE(error->number(), DbErrorNumber::GeneralFailure);
}

void tst_dberrors::numberAndTextShape()
{
    const DbError e(DbErrorNumber::StatementError, "Invalid object name 'NOPE'.");
    QCOMPARE(e.numberAndText(), QString("-2147217900  Invalid object name 'NOPE'."));
    QCOMPARE(QString::fromUtf8(e.what()), e.numberAndText());

    // A driver's text arrives without the driver's own prefixes or line ends.
    for (Backend backend : TestDatabase::availableBackends()) {
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        const std::optional<DbError> error = errorOf([&] { db->execute("SELECT * FROM NOPE"); });
        QVERIFY(error);
        const QString shown = error->numberAndText();
        QVERIFY2(shown.startsWith("-2147217900  ") && shown.size() > 13 && shown[13] != ' ',
                 qPrintable(shown));
        QVERIFY2(!shown.contains('\n') && !shown.contains("ERROR:"), qPrintable(shown));
        QVERIFY2(shown.contains("nope", Qt::CaseInsensitive), qPrintable(shown));
    }

    // The embedded database's failed width check reads as what it means.
    TestEnv env;
    auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
    const std::optional<DbError> error =
        errorOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("ABCDE")}); });
    QVERIFY(error);
    QCOMPARE(error->numberAndText(), QString("-2147217833  Data would be truncated: the value is too long or "
                                             "too large for the column FCODE."));
}

void tst_dberrors::injectedFailure()
{
    TestEnv env;
    auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
    db->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
        if (sql.startsWith("INSERT"))
            return DbError(DbErrorNumber::GeneralFailure, "disk full");
        return std::nullopt;
    });
    QCOMPARE(errorOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")}); })->text(),
             QString("disk full"));
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

// A disk that cannot take the save is told apart from every other failure, on both backends, and reads
// as what the operator can do about it.
void tst_dberrors::fullDisk_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<long>("number");

    QTest::newRow("server: disk full")
        << Backend::Postgres << "53100"
        << "ERROR:  could not extend file \"base/16384/2619\": No space left on device"
        << DbErrorNumber::DiskFull;
    QTest::newRow("server: out of memory") << Backend::Postgres << "53200"
                                           << "ERROR:  out of memory" << DbErrorNumber::GeneralFailure;
    QTest::newRow("server: too many connections")
        << Backend::Postgres << "53300"
        << "FATAL:  sorry, too many clients already" << DbErrorNumber::GeneralFailure;
    QTest::newRow("embedded: disk full") << Backend::Sqlite << "13"
                                         << "database or disk is full" << DbErrorNumber::DiskFull;
    QTest::newRow("embedded: input/output error") << Backend::Sqlite << "10"
                                                  << "disk I/O error" << DbErrorNumber::GeneralFailure;
}

void tst_dberrors::fullDisk()
{
    QFETCH(Backend, backend);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(long, number);
    const DbError error =
        DbError::fromSqlError(QSqlError(QString(), text, QSqlError::StatementError, code), backend);
    QCOMPARE(error.number(), number);
    if (number == DbErrorNumber::DiskFull)
        QCOMPARE(error.text(), QString("The disk holding the database is full. Nothing was saved; free some "
                                       "space and try again."));
    else
        QVERIFY(error.text() != DbError::DiskFullText);
}

// The embedded database grown to the most it may hold fails the statement as a full disk. The database
// undoes the whole transaction then: the rest of it fails alike rather than being stored on its own. Once
// there is room, a new transaction succeeds.
void tst_dberrors::fullEmbeddedDatabase()
{
    TestEnv env;
    auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
    db->execute("CREATE TABLE T (FTEXT VARCHAR(400))");
    db->execute("PRAGMA max_page_count = " + db->scalar("PRAGMA page_count").toString());
    const QString row(400, 'x');
    const auto insert = [&] { db->execute("INSERT INTO T (FTEXT) VALUES (?)", {row}); };
    std::optional<DbError> error;
    {
        Transaction t(*db);
        for (int rows = 0; !error && rows < 1000; ++rows)
            error = errorOf(insert);
        QVERIFY(error);
        QCOMPARE(error->number(), DbErrorNumber::DiskFull);
        QCOMPARE(errorOf(insert)->number(), DbErrorNumber::DiskFull);
        QCOMPARE(errorOf([&] { t.commit(); })->number(), DbErrorNumber::DiskFull);
    }
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 0);

    db->execute("PRAGMA max_page_count = 100000");
    Transaction t(*db);
    insert();
    t.commit();
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

QTEST_MAIN(tst_dberrors)
#include "tst_dberrors.moc"

// A database that may be read but not written is told apart from every other failure, on both backends,
// by every code the embedded database reports it with, and reads as what the operator can do about it.
void tst_dberrors::readOnly_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<long>("number");

    QTest::newRow("embedded: read-only") << Backend::Sqlite << "8"
                                         << "attempt to write a readonly database" << DbErrorNumber::ReadOnly;
    const QList<QPair<const char*, int>> extended{{"recovery", 264},     {"cannot lock", 520},
                                                  {"rollback", 776},     {"moved", 1032},
                                                  {"cannot init", 1288}, {"directory", 1544}};
    for (const auto& [name, code] : extended)
        QTest::addRow("embedded: read-only, %s", name)
            << Backend::Sqlite << QString::number(code) << "attempt to write a readonly database"
            << DbErrorNumber::ReadOnly;
    QTest::newRow("embedded: permission") << Backend::Sqlite << "3"
                                          << "access permission denied" << DbErrorNumber::GeneralFailure;
    QTest::newRow("embedded: cannot open") << Backend::Sqlite << "14"
                                           << "unable to open database file" << DbErrorNumber::GeneralFailure;
    QTest::newRow("server: read-only transaction")
        << Backend::Postgres << "25006"
        << "ERROR:  cannot execute INSERT in a read-only transaction" << DbErrorNumber::ReadOnly;
    QTest::newRow("server: no privilege")
        << Backend::Postgres << "42501"
        << "ERROR:  permission denied for table t" << DbErrorNumber::StatementError;
}

void tst_dberrors::readOnly()
{
    QFETCH(Backend, backend);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(long, number);
    const DbError error =
        DbError::fromSqlError(QSqlError(QString(), text, QSqlError::StatementError, code), backend);
    QCOMPARE(error.number(), number);
    if (number == DbErrorNumber::ReadOnly) {
        QCOMPARE(error.text(), QString("The database cannot be written (it is read-only). Nothing was saved; "
                                       "make it writable and try again."));
        QCOMPARE(error.saveRefusalText(), error.text());
    } else {
        QVERIFY(error.text() != DbError::ReadOnlyText);
        QVERIFY(error.saveRefusalText().isEmpty());
    }
}

// The embedded database's file without write permission, in a folder that may be written: it opens and
// reads; a statement that writes, and a save, are refused as read-only, and the file stays as it was.
void tst_dberrors::readOnlyDatabaseFile()
{
    TestEnv env;
    const QString file = env.file("KZ4.db");
    {
        auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
        db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
        db->execute("INSERT INTO T (FCODE) VALUES ('A')");
    }
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = FileBytes::read(file);
    const PermissionsEnforced enforced;
    std::unique_ptr<Connection> db = Connection::open(ConnectionSettings::embedded(file));
    QCOMPARE(db->scalar("SELECT FCODE FROM T").toString(), QString("A"));
    const std::optional<DbError> statement =
        errorOf([&] { db->execute("INSERT INTO T (FCODE) VALUES ('B')"); });
    QVERIFY(statement);
    QCOMPARE(statement->number(), DbErrorNumber::ReadOnly);
    QCOMPARE(statement->text(), DbError::ReadOnlyText);
    const std::optional<DbError> save = errorOf([&] {
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES ('B')");
        t.commit();
    });
    QVERIFY(save);
    QCOMPARE(save->number(), DbErrorNumber::ReadOnly);
    QVERIFY(!db->inTransaction());
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    db.reset();
    QCOMPARE(FileBytes::read(file), before);
}

namespace
{

constexpr QFile::Permissions ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions WritableFile = ReadOnlyFile | QFile::WriteOwner;

// A database file of one table T with one row, closed; left read-only.
QString readOnlyDatabase(const TestEnv& env)
{
    const QString file = env.file("KZ4.db");
    {
        auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
        db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
        db->execute("INSERT INTO T (FCODE) VALUES ('A')");
    }
    QFile::setPermissions(file, ReadOnlyFile);
    return file;
}

void saveRow(Connection& db, const QString& code)
{
    Transaction t(db);
    db.execute("INSERT INTO T (FCODE) VALUES (?)", {code});
    t.commit();
}

} // namespace

// Doing what the refusal says is enough: once the file is writable again the next save goes through on the
// connection the program has, without a restart.
void tst_dberrors::aDatabaseMadeWritableAgainTakesTheNextSave()
{
    TestEnv env;
    const QString file = readOnlyDatabase(env);
    const PermissionsEnforced enforced;
    auto db = Connection::open(ConnectionSettings::embedded(file));
    QCOMPARE(errorOf([&] { saveRow(*db, "B"); })->number(), DbErrorNumber::ReadOnly);
    QCOMPARE(errorOf([&] { db->execute("INSERT INTO T (FCODE) VALUES ('B')"); })->number(),
             DbErrorNumber::ReadOnly);

    QVERIFY(QFile::setPermissions(file, WritableFile));
    saveRow(*db, "C");
    db->execute("INSERT INTO T (FCODE) VALUES ('D')");
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 3);
    // Another counter opening the database meanwhile writes too.
    auto other = Connection::open(ConnectionSettings::embedded(file));
    saveRow(*other, "E");
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 4);
}

// The side files a run on the read-only file left behind (read-only like the file was) block no later run.
void tst_dberrors::sideFilesOfAReadOnlyRunBlockNoLaterWriter()
{
    TestEnv env;
    const QString file = readOnlyDatabase(env);
    const PermissionsEnforced enforced;
    {
        auto db = Connection::open(ConnectionSettings::embedded(file));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    }
    QVERIFY(QFile::exists(file + "-shm"));
    QCOMPARE(QFile::permissions(file + "-shm") & WritableFile, ReadOnlyFile);

    QVERIFY(QFile::setPermissions(file, WritableFile));
    auto db = Connection::open(ConnectionSettings::embedded(file));
    saveRow(*db, "B");
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    db.reset();
    auto again = Connection::open(ConnectionSettings::embedded(file));
    QCOMPARE(again->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
}

// The side files another user's run left beside the database (his own, read-only): the clerk's program
// reads, its save is refused as read-only and the side files are left as they were; once they are given
// to the clerk, the next save goes through on the connection the program has, without a restart. Run as
// an ordinary user beside root's files.
void tst_dberrors::sideFilesOfAnotherUserTakeTheSaveOnceGivenBack()
{
    if (!OrdinaryUser::available())
        QSKIP("needs root, to run as an ordinary user beside another user's files");
    TestEnv env;
    const QString file = env.file("KZ4.db");
    {
        auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
        db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
        db->execute("INSERT INTO T (FCODE) VALUES ('A')");
    }
    QVERIFY(ForeignSideFiles::leave(file));
    const QStringList sides = ForeignSideFiles::of(file);
    const QByteArray walBefore = FileBytes::read(sides[0]);
    const QByteArray shmBefore = FileBytes::read(sides[1]);

    std::unique_ptr<Connection> db;
    {
        const OrdinaryUser clerk;
        QVERIFY(clerk.active());
        db = Connection::open(ConnectionSettings::embedded(file));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
        QCOMPARE(errorOf([&] { saveRow(*db, "B"); })->number(), DbErrorNumber::ReadOnly);
        QCOMPARE(errorOf([&] { db->execute("INSERT INTO T (FCODE) VALUES ('B')"); })->number(),
                 DbErrorNumber::ReadOnly);
    }
    for (const QString& side : sides) {
        QCOMPARE(QFileInfo(side).ownerId(), 0u);
        QCOMPARE(QFile::permissions(side) & WritableFile, ReadOnlyFile);
    }
    QCOMPARE(FileBytes::read(sides[0]), walBefore);
    QCOMPARE(FileBytes::read(sides[1]), shmBefore);

    QVERIFY(ForeignSideFiles::giveBack(file));
    {
        const OrdinaryUser clerk;
        saveRow(*db, "C");
        db->execute("INSERT INTO T (FCODE) VALUES ('D')");
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 3);
        db.reset();
        auto again = Connection::open(ConnectionSettings::embedded(file));
        QCOMPARE(again->scalar("SELECT COUNT(*) FROM T").toInt(), 3);
    }
}

// A server that takes no writes (here a session set read-only) refuses a write alike.
void tst_dberrors::readOnlyServer()
{
    if (!TestDatabase::postgresAvailable())
        QSKIP("no server");
    TestEnv env;
    auto db = TestDatabase::fresh(Backend::Postgres, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
    db->execute("SET default_transaction_read_only = on");
    const std::optional<DbError> error = errorOf([&] {
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES ('B')");
        t.commit();
    });
    QVERIFY(error);
    QCOMPARE(error->number(), DbErrorNumber::ReadOnly);
    QCOMPARE(error->text(), DbError::ReadOnlyText);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

// A driver's failure that comes without any words still reads as a failure, never as an empty text.
void tst_dberrors::driverErrorWithoutWords()
{
    for (Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        const DbError error = DbError::fromSqlError(QSqlError(), backend);
        QCOMPARE(error.text(), QString("Unspecified error"));
        QCOMPARE(error.numberAndText(), QString("-2147467259  Unspecified error"));
    }
}
