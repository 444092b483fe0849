#include "CatalogueReaders.h"
#include "CatalogueSchema.h"
#include "CatalogueShop.h"
#include "DatabaseBackup.h"
#include "RawSession.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

// The catalogue's login on the server (discovane-shop-server --catalogue-login, which the test server runs)
// reads the catalogue's views and nothing else: each way to a member, a loan's member, a receipt, a password
// or a setting is refused by the server itself, also after the login switches its sessions' read-only
// default off, and so is every way to make an object of its own that could be handed what a view holds back.
// Skipped without the test server's catalogue login.
namespace
{

using namespace CatalogueShop;

struct ServerShop {
    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>(QDateTime(Today, QTime(10, 30)));
    std::unique_ptr<Connection> counter;

    ServerShop() : counter(TestDatabase::fresh(Backend::Postgres, env->folder()))
    {
        build(*counter);
        Connection& db = *counter;
        insert(db, QStringLiteral("MASUSER"), {"FUSERNAME", "FPASSWD"}, {"ADMIN", "hash"});
        insert(db, QStringLiteral("RECDETL"), {"FRECNO", "FCUSTCODE", "FMEDIACODE", "FENTMODE", "FAMOUNT"},
               {"1", MemberCodes[0], "D0001", "D", 30});
        insert(db, QStringLiteral("SMSLOG"), {"FCUSTCODE", "FCUSTNAME", "FMESSAGE"},
               {MemberCodes[0], MemberNames[0], "Your disc is ready"});
        db.execute(QStringLiteral("UPDATE CONTROL SET FSMSPASSWD = ?"), {"sms-secret"});
        db.execute(QStringLiteral("ANALYZE MASMEDIA"));
    }

    ConnectionSettings catalogue() const { return CatalogueReaders::settingsFor(*counter).connection; }
};

void skipWithoutLogin()
{
    if (!TestDatabase::postgresAvailable() || !CatalogueReaders::catalogueLoginAvailable())
        QSKIP("no PostgreSQL test server with the catalogue's login");
}

} // namespace

class tst_cataloguelogin : public QObject
{
    Q_OBJECT
    // The shop the refusals and reads share: none of them changes it.
    std::unique_ptr<ServerShop> m_shop;

    ServerShop& shared()
    {
        if (!m_shop)
            m_shop = std::make_unique<ServerShop>();
        return *m_shop;
    }

private Q_SLOTS:
    void init() { skipWithoutLogin(); }
    void cleanupTestCase() { m_shop.reset(); }

    void refused_data()
    {
        QTest::addColumn<QString>("statement");
        const QList<std::pair<const char*, const char*>> cases{
            {"a member", "SELECT FCUSTNAME FROM MASCUST"},
            {"a loan's member", "SELECT FCUSTCODE FROM CIRCULATE"},
            {"a receipt", "SELECT FCUSTCODE, FAMOUNT FROM RECDETL"},
            {"a member's charges", "SELECT * FROM FEEBALV"},
            {"a password", "SELECT FPASSWD FROM MASUSER"},
            {"a setting", "SELECT FSMSPASSWD FROM CONTROL"},
            {"a reservation's member", "SELECT FCUSTCODE FROM RESERVE"},
            {"the reservations counted", "SELECT COUNT(*) FROM RESERVE"},
            {"a disc's holder", "SELECT FTAKEN FROM MASMEDIA"},
            {"the discs' table", "SELECT FMEDIANAME FROM MASMEDIA"},
            {"a code table", "SELECT FLANGCODE FROM MASLANG"},
            {"a message sent", "SELECT FMESSAGE FROM SMSLOG"},
            {"a message queued", "SELECT * FROM TMPSENDSMS"},
            {"a copy of the members", "COPY MASCUST TO STDOUT"},
            {"the server's passwords", "SELECT rolpassword FROM pg_authid"},
            {"a file of the server", "SELECT pg_read_file('PG_VERSION')"},
            {"the counters' login", "SET ROLE \"SA\""},
            {"a temporary table", "CREATE TEMPORARY TABLE KZ_MINE (A INTEGER)"},
            {"a temporary function", "CREATE FUNCTION pg_temp.kz_mine(t text) RETURNS boolean LANGUAGE sql "
                                     "COST 0.0001 AS 'SELECT true'"},
            {"a table", "CREATE TABLE public.KZ_MINE (A INTEGER)"},
            {"a function", "CREATE FUNCTION public.kz_mine() RETURNS integer LANGUAGE sql AS 'SELECT 1'"},
            {"a change through a view", "UPDATE WEBDISCV SET FLOCATION = 'GONE'"},
            {"a deletion through a view", "DELETE FROM WEBLANGV"},
            {"more connections", "ALTER ROLE \"CATALOGUE\" CONNECTION LIMIT -1"},
        };
        for (const auto& [name, statement] : cases)
            QTest::newRow(name) << QString::fromUtf8(statement);
    }
    void refused()
    {
        QFETCH(QString, statement);
        RawSession login(shared().catalogue());
        login.exec(QStringLiteral("SET default_transaction_read_only = off"));
        try {
            login.exec(statement);
            QFAIL("the server carried it out");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("permission denied"), Qt::CaseInsensitive),
                     qPrintable(e.text()));
        }
    }

    // What it may read: the views, which hold no member, no holder, no money; the two that leave rows out
    // are barriers. It sees no statistics of the tables behind them.
    void reads()
    {
        ServerShop& shop = shared();
        RawSession login(shop.catalogue());
        const QStringList forbidden{"FCUSTCODE", "FCUSTNAME", "FTAKEN",  "FISSUED",  "FPRICE",  "FPASSWD",
                                    "FUSERNAME", "FREMARKS",  "FAMOUNT", "FRENTDVD", "FRENTVCD"};
        for (const CatalogueSchema::View& view : CatalogueSchema::views(shop.counter->dialect())) {
            login.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(view.name));
            Recordset columns = shop.counter->query(
                QStringLiteral("SELECT upper(column_name) FROM information_schema.columns WHERE table_name = "
                               "lower(?)"),
                {view.name});
            QVERIFY(!columns.isEmpty());
            for (; !columns.eof(); columns.moveNext())
                QVERIFY2(!forbidden.contains(columns.value(0).toString()),
                         qPrintable(view.name + QLatin1Char('.') + columns.value(0).toString()));
            const bool barrier =
                shop.counter
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = lower(?) AND "
                                            "'security_barrier=true' = ANY(reloptions)"),
                             {view.name})
                    .toInt() == 1;
            QCOMPARE(barrier, view.barrier);
        }
        QCOMPARE(login.exec(QStringLiteral("SELECT COUNT(*) FROM WEBDISCV")).toInt(), 11);
        QCOMPARE(
            login.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE schemaname = 'public'")).toInt(),
            0);
        QVERIFY(
            shop.counter->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE schemaname = 'public'"))
                .toInt() > 0);
    }

    // It connects to the shop's database alone: the server's own databases refuse it (and it cannot list
    // the server's databases' contents from them); the counters' login still reaches them.
    void otherDatabasesRefuseIt()
    {
        ServerShop& shop = shared();
        for (const char* database : {"postgres", "template1"}) {
            ConnectionSettings elsewhere = shop.catalogue();
            elsewhere.databaseName = QLatin1String(database);
            try {
                RawSession login(elsewhere);
                QFAIL(qPrintable(
                    QStringLiteral("the catalogue's login reached %1").arg(elsewhere.databaseName)));
            } catch (const DbError& e) {
                // Refused by the server's rules for logins, whatever the password.
                QVERIFY2(e.text().contains(QStringLiteral("rejects connection")),
                         qPrintable(e.numberAndText()));
            }
        }
        QCOMPARE(
            RawSession(TestDatabase::serverSettings(QStringLiteral("postgres"))).exec("SELECT 1").toInt(), 1);
    }

    // The catalogue reads through it; a wrong password is the server's refusal of the login.
    void catalogueSignsIn()
    {
        ServerShop& shop = shared();
        const std::unique_ptr<CatalogueReader> reader = openCatalogueReader({shop.catalogue()});
        QCOMPARE(reader->search({}).size(), 7);
        QCOMPARE(reader->mostAskedFor(30, 10).size(), 4);
        ConnectionSettings wrong = shop.catalogue();
        wrong.password += QLatin1Char('x');
        try {
            openCatalogueReader({wrong});
            QFAIL("signed in with a wrong password");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::AuthenticationFailed);
        }
    }

    // A backup is restored without the rights it held: the restore gives the login its own again, and
    // takes temporary objects from it again.
    void restoredShop()
    {
        m_shop.reset();
        ServerShop shop;
        const ConnectionSettings counter = shop.counter->settings();
        const QString file = shop.env->file(QStringLiteral("KZ4.bak"));
        DatabaseBackup::backup(*shop.counter, file);
        shop.counter->execute(QStringLiteral("DELETE FROM MASMEDIA"));
        const ConnectionSettings catalogue = shop.catalogue();
        shop.counter.reset();
        DatabaseBackup::restore(counter, file);
        RawSession login(catalogue);
        QCOMPARE(login.exec(QStringLiteral("SELECT COUNT(*) FROM WEBDISCV")).toInt(), 11);
        login.exec(QStringLiteral("SET default_transaction_read_only = off"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 login.exec(QStringLiteral("CREATE TEMPORARY TABLE KZ_MINE (A INTEGER)")));
    }
};

QTEST_MAIN(tst_cataloguelogin)
#include "tst_cataloguelogin.moc"
