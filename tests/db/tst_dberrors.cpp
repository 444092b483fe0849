// Driver errors classified into the numbers the screens branch on, and the shape they are shown in.

#include "Connection.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>

namespace
{

using SqlText = std::function<QString(const Dialect&)>;

std::optional<DbError> errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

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

QTEST_MAIN(tst_dberrors)
#include "tst_dberrors.moc"
