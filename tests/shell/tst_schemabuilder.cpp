#include "Passwords.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/SchemaBuilder.h"
#include "startup/SchemaList.h"
#include "startup/SchemaUpgrade.h"
#include "startup/StartupHooks.h"

#include <QTest>
#include <QThread>

#include <atomic>

namespace
{

QStringList columnsOf(Connection& c, const QString& table)
{
    Recordset rs = c.query(c.dialect().columnsOfTable(), {table});
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(0).toString().toUpper();
    return names;
}

bool exists(Connection& c, const QString& table)
{
    return !c.query(c.dialect().tableExists(), {table}).isEmpty();
}

QStringList names(const QStringList& definitions)
{
    QStringList result;
    for (const QString& d : definitions)
        result << ColumnDef::parse(d).name;
    return result;
}

// Every row of a table as text, in a fixed order.
QStringList contents(Connection& c, const QString& table, const QString& orderBy)
{
    Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.fieldNames()[i].toUpper() + QLatin1Char('=') + rs.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// CIRCULATE as an older program made it: without FIGNOREBAL and FADJUSTAMT.
void createOldCirculate(Connection& c)
{
    QList<ColumnDef> columns;
    for (const SchemaEntry& e : SchemaList()) {
        if (e.table != QLatin1String("CIRCULATE"))
            continue;
        for (const QString& d : e.definitions) {
            const ColumnDef def = ColumnDef::parse(d);
            if (def.name != QLatin1String("FIGNOREBAL") && def.name != QLatin1String("FADJUSTAMT"))
                columns << def;
        }
    }
    c.execute(c.dialect().createTable(QStringLiteral("CIRCULATE"), columns));
    c.execute(
        QStringLiteral(
            "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIACODE, FDOI, FRENT, FDOCNO) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("C00001"), QStringLiteral("DE0001"), QDate(2024, 3, 1), QStringLiteral("12.50"),
         QStringLiteral("101")});
}

} // namespace

class tst_schemabuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { StartupHooks::reset(); }

    void everyDefinitionReadsBack()
    {
        int definitions = 0;
        for (const QList<SchemaEntry>* list : {&SchemaList(), &PrerequisiteColumns()}) {
            for (const SchemaEntry& e : *list) {
                for (const QString& d : e.definitions) {
                    QCOMPARE(ColumnDef::parse(d).declared(), d);
                    ++definitions;
                }
            }
        }
        QCOMPARE(SchemaList().size(), 20);
        QVERIFY(SchemaList()[9].definitions.isEmpty()); // MAINMEDIA
        QCOMPARE(definitions, 184); // with TMPSENDSMS.FQUEUEOWNER
    }

    void freshDatabaseGetsEveryTableAndObject_data() { TestDatabase::addBackendRows(); }
    void freshDatabaseGetsEveryTableAndObject()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);

        int created = 0;
        for (const SchemaEntry& e : SchemaList()) {
            if (e.definitions.size() < 2) {
                QVERIFY2(!exists(*c, e.table), qPrintable(e.table));
                continue;
            }
            ++created;
            QStringList expected = names(e.definitions);
            for (const SchemaEntry& extra : PrerequisiteColumns()) {
                if (extra.table == e.table)
                    expected += names(extra.definitions);
            }
            QCOMPARE(columnsOf(*c, e.table), expected);
        }
        QCOMPARE(created, 18);
        QVERIFY(columnsOf(*c, "MASMEDIA").contains("FTAKEN"));
        QVERIFY(columnsOf(*c, "MASMEDIA").contains("FPRICE"));
        QVERIFY(columnsOf(*c, "MASPREFIX").contains("FCATPREFIX"));
        QVERIFY(columnsOf(*c, "MASPREFIX").contains("FLASTNO"));

        // The view: the charge of each returned disc, nothing else.
        const QString insert =
            QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FAMOUNT, FENTMODE) VALUES (?, ?, ?, ?)");
        c->execute(insert, {"1", "C00001", "40.00", "D"});
        c->execute(insert, {"1", "C00001", "25.50", "P"});
        c->execute(insert, {"2", "C00002", "10.00", "d"});
        const Recordset fees = c->query("SELECT FCUSTCODE, FAMOUNT FROM FEEBALV ORDER BY FCUSTCODE");
        QCOMPARE(fees.recordCount(), 2);
        QCOMPARE(fees.money("FAMOUNT"), Money::fromPaise(4000));

        // Widths hold; a media code is stored once.
        try {
            c->execute("INSERT INTO MASCUST (FCUSTCODE) VALUES (?)", {"C000001"});
            QFAIL("a seven-character member code was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::DataTruncated);
        }
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        try {
            c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"de0001"});
            QFAIL("a media code was stored twice");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::IntegrityViolation);
        }
        // The widened password column takes a hash.
        QVERIFY(createAdminUser(*c, "secret1"));
    }

    void existingTableGetsMissingColumnsAndKeepsData_data() { TestDatabase::addBackendRows(); }
    void existingTableGetsMissingColumnsAndKeepsData()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        createOldCirculate(*c);
        const QStringList before = contents(*c, "CIRCULATE", "FDOCNO");

        buildSchema(*c);
        const QStringList columns = columnsOf(*c, "CIRCULATE");
        QCOMPARE(columns.mid(columns.size() - 2), QStringList({"FIGNOREBAL", "FADJUSTAMT"}));
        QStringList after = contents(*c, "CIRCULATE", "FDOCNO");
        QCOMPARE(after.size(), 1);
        QVERIFY(after[0].startsWith(before[0] + "|FIGNOREBAL=|FADJUSTAMT="));

        // A second run changes no data and no column.
        c->execute("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FDEPOSIT, FDOM) VALUES (?, ?, ?, ?)",
                   {"C00001", "O'BRIEN", "500.00", QDate(2024, 1, 2)});
        const QStringList members = contents(*c, "MASCUST", "FCUSTCODE");
        buildSchema(*c);
        QCOMPARE(columnsOf(*c, "CIRCULATE"), columns);
        QCOMPARE(contents(*c, "CIRCULATE", "FDOCNO"), after);
        QCOMPARE(contents(*c, "MASCUST", "FCUSTCODE"), members);
    }

    void serverRedefinesColumnsToTheirListedWidth()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("SQLite cannot redefine a column; the server is not available");
        TestEnv env;
        auto c = TestDatabase::fresh(Backend::Postgres, env.folder());
        // A name column too narrow, a code column too wide and holding a longer value.
        c->execute(c->dialect().createTable("MASCUST", {ColumnDef::parse("FCUSTCODE VARCHAR(10)"),
                                                        ColumnDef::parse("FCUSTNAME VARCHAR(50)")}));
        c->execute("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES (?, ?)", {"C000000001", "SHORT"});
        buildSchema(*c);
        c->execute("INSERT INTO MASCUST (FCUSTNAME) VALUES (?)", {QString(100, QLatin1Char('N'))});
        QCOMPARE(c->scalar("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTNAME = ?", {"SHORT"}).toString(),
                 QString("C000000001"));
    }

    void repeatedMediaCodesGetAPlainIndex_data() { TestDatabase::addBackendRows(); }
    void repeatedMediaCodesGetAPlainIndex()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        c->execute(c->dialect().createTable("MASMEDIA", {ColumnDef::parse("FMEDIACODE VARCHAR(10)"),
                                                         ColumnDef::parse("FMEDIANAME VARCHAR(100)")}));
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        buildSchema(*c);
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASMEDIA").toInt(), 3);

        // Once the codes are put right the next build makes the index unique.
        c->execute("DELETE FROM MASMEDIA");
        buildSchema(*c);
        c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"});
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 c->execute("INSERT INTO MASMEDIA (FMEDIACODE) VALUES (?)", {"DE0001"}));
    }

    void expectedFailuresAreSkipped_data() { TestDatabase::addBackendRows(); }
    void expectedFailuresAreSkipped()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        createOldCirculate(*c);
        // The first added column would truncate, the table MASCAT "already exists".
        c->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains("ADD FIGNOREBAL"))
                return DbError(DbErrorNumber::DataTruncated, "String or binary data would be truncated.");
            if (sql.startsWith("CREATE TABLE MASCAT"))
                return DbError(DbErrorNumber::StatementError, "There is already an object named 'MASCAT'.");
            return std::nullopt;
        });
        buildSchema(*c);
        c->setFailureInjector(nullptr);
        QVERIFY(!columnsOf(*c, "CIRCULATE").contains("FIGNOREBAL"));
        QVERIFY(columnsOf(*c, "CIRCULATE").contains("FADJUSTAMT"));
        QVERIFY(!exists(*c, "MASCAT"));
        QVERIFY(exists(*c, "MASPROF")); // the build went on after both
    }

    // The builder window's work, without the window.
    void upgradeStampsOnlyWhenComplete_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("failure"); // "", "error", "cancel"
        for (Backend b : TestDatabase::availableBackends()) {
            const QString name = TestDatabase::backendName(b);
            QTest::newRow(qPrintable(name + ":completes")) << b << "";
            QTest::newRow(qPrintable(name + ":unexpected error")) << b << "error";
            QTest::newRow(qPrintable(name + ":password declined")) << b << "cancel";
        }
    }
    void upgradeStampsOnlyWhenComplete()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, failure);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        createControlTableIfMissing(*c);
        addVersionColumn(*c);
        QVERIFY(insertDefaultControlRow(*c));
        c->execute("UPDATE CONTROL SET FVERSION = NULL");

        int asked = 0;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            ++asked;
            if (failure == "cancel")
                return std::nullopt;
            return QString("Secret1");
        });
        if (failure == "error") {
            c->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith("CREATE TABLE MASCUST"))
                    return DbError(-2147217887, "Multiple-step operation generated errors.");
                return std::nullopt;
            });
        }
        runSchemaUpgrade(*c);
        c->setFailureInjector(nullptr);

        QVERIFY(env.programEnded());
        QCOMPARE(env.messages().size(), 1);
        const Messages::Message shown = env.messages().first();
        QCOMPARE(shown.caption, Messages::programTitle());
        const QVariant version = c->scalar("SELECT FVERSION FROM CONTROL");
        if (failure.isEmpty()) {
            QCOMPARE(shown.text, QString("Database modified successfully. Restart the Application"));
            QCOMPARE(shown.icon, Messages::Icon::Information);
            QCOMPARE(version.toString(), programVersionText());
            QCOMPARE(asked, 1);
            const Recordset users = c->query("SELECT FUSERNAME, FPASSWD FROM MASUSER");
            QCOMPARE(users.recordCount(), 1);
            QCOMPARE(users.text("FUSERNAME"), QString("ADMIN"));
            QVERIFY(PasswordHash::matchesEncoded(users.text("FPASSWD"), EncodePassword("secret1")));
            QVERIFY(!users.text("FPASSWD").contains(EncodePassword("secret1")));
        } else if (failure == "error") {
            QCOMPARE(shown.text, QString("-2147217887 Multiple-step operation generated errors."));
            QCOMPARE(shown.icon, Messages::Icon::Exclamation);
            QVERIFY(version.toString().isEmpty());
            QCOMPARE(asked, 0);
        } else {
            QCOMPARE(shown.icon, Messages::Icon::Exclamation);
            QVERIFY(version.toString().isEmpty());
            QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASUSER").toInt(), 0);
        }
    }

    void existingUsersAreNotAskedFor_data() { TestDatabase::addBackendRows(); }
    void existingUsersAreNotAskedFor()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        insertDefaultControlRow(*c);
        QVERIFY(createAdminUser(*c, "first1"));
        QVERIFY(!createAdminUser(*c, "second2"));
        bool asked = false;
        StartupHooks::setAdminPasswordPrompt([&]() -> std::optional<QString> {
            asked = true;
            return QString("third33");
        });
        runSchemaUpgrade(*c);
        QVERIFY(!asked);
        QCOMPARE(c->scalar("SELECT COUNT(*) FROM MASUSER").toInt(), 1);
        QCOMPARE(env.lastMessage(), QString("Database modified successfully. Restart the Application"));
    }

    void defaultControlRowIsInsertedOnce_data() { TestDatabase::addBackendRows(); }
    void defaultControlRowIsInsertedOnce()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        auto c = Connection::open(settings);
        buildSchema(*c);

        // Workstations starting at the same moment on an empty control table.
        constexpr int Workstations = 6;
        for (int round = 0; round < 5; ++round) {
            c->execute("DELETE FROM CONTROL");
            std::atomic<int> ready{0};
            std::atomic<int> inserted{0};
            std::atomic<int> failed{0};
            QList<QThread*> threads;
            for (int i = 0; i < Workstations; ++i) {
                threads << QThread::create([&] {
                    try {
                        auto own = Connection::open(settings);
                        ++ready;
                        while (ready.load() < Workstations)
                            QThread::yieldCurrentThread();
                        if (insertDefaultControlRow(*own))
                            ++inserted;
                    } catch (const DbError&) {
                        ++failed;
                    }
                });
                threads.last()->start();
            }
            for (QThread* t : threads) {
                t->wait();
                delete t;
            }
            QCOMPARE(failed.load(), 0);
            QCOMPARE(inserted.load(), 1);
            const Recordset rows = c->query("SELECT FUNIVNAME, FVERSION FROM CONTROL");
            QCOMPARE(rows.recordCount(), 1);
            QCOMPARE(rows.text("FUNIVNAME"), QString("Quorvel"));
            QCOMPARE(rows.text("FVERSION"), programVersionText());
        }
        QVERIFY(!insertDefaultControlRow(*c));
    }
};

QTEST_MAIN(tst_schemabuilder)
#include "tst_schemabuilder.moc"
