// The program's own session on the server speaks through the client library, not the Qt driver: each value
// it reads must be what the driver would have given (type and value), so that every reader of rows sees one
// thing; a statement's "?" placeholders are numbered outside quotes and comments only; and statements sent
// together cost one exchange with the server, each standing on its own outside a transaction, and cross the
// line together.

#include "FarServer.h"
#include "PlaceholderText.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "Exchange.h"
#include "ServerTls.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimeZone>

#include <libpq-fe.h>

class tst_serversession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeholdersAreNumberedOutsideQuotesAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << "SELECT ? FROM T WHERE A = ? AND B = ?"
                               << "SELECT $1 FROM T WHERE A = $2 AND B = $3" << 3;
        QTest::newRow("quoted") << "SELECT '?', ? FROM T WHERE A = 'it''s ?'"
                                << "SELECT '?', $1 FROM T WHERE A = 'it''s ?'" << 1;
        QTest::newRow("quoted name") << "SELECT \"A?\" FROM T WHERE B = ?"
                                     << "SELECT \"A?\" FROM T WHERE B = $1" << 1;
        QTest::newRow("comments") << "SELECT ? -- why?\nFROM T /* or? */ WHERE A = ?"
                                  << "SELECT $1 -- why?\nFROM T /* or? */ WHERE A = $2" << 2;
        QTest::newRow("none") << "SELECT 1"
                              << "SELECT 1" << 0;
    }
    void placeholdersAreNumberedOutsideQuotesAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QFETCH(int, count);
        const NumberedStatement result = numberPlaceholders(sql);
        QCOMPARE(QString::fromUtf8(result.text), numbered);
        QCOMPARE(result.placeholders, count);
    }

    // Each expression read through the program's connection and through the Qt driver on its own session, in
    // a local time zone other than the server session's UTC.
    void valuesReadAsTheDriverReadsThem()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        qputenv("TZ", "Asia/Kolkata");
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(Backend::Postgres, env.folder());
        const auto db = Connection::open(settings);
        QSqlDatabase driver = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("driver"));
        driver.setHostName(settings.host);
        driver.setPort(settings.port);
        driver.setDatabaseName(settings.databaseName);
        driver.setUserName(settings.user);
        driver.setPassword(settings.password);
        QVERIFY(driver.open());
        const QStringList expressions{"true",
                                      "CAST(5 AS BIGINT)",
                                      "CAST(-5 AS BIGINT)",
                                      "CAST(7 AS SMALLINT)",
                                      "42",
                                      "CAST(12.50 AS DECIMAL(12,2))",
                                      "CAST(0.1 AS DOUBLE PRECISION)",
                                      "'O''BRIEN ?'",
                                      "CAST('ab' AS VARCHAR(5))",
                                      "CAST('c' AS CHAR(3))",
                                      "CAST('2024-03-15' AS DATE)",
                                      "CAST('2024-03-15 10:11:12' AS TIMESTAMP)",
                                      "CAST('2024-03-15 10:11:12.5' AS TIMESTAMP)",
                                      "CAST('2024-03-15 10:11:12+00' AS TIMESTAMPTZ)",
                                      "CAST('10:11:12' AS TIME)",
                                      "CAST('\\x41ff00' AS BYTEA)",
                                      "CAST(NULL AS DATE)",
                                      "CAST(NULL AS INTEGER)",
                                      "CAST(NULL AS TEXT)",
                                      "CAST(NULL AS DECIMAL(12,2))",
                                      "CAST(NULL AS TIMESTAMP)",
                                      "COUNT(*)",
                                      "SUM(CAST(1.5 AS DECIMAL))",
                                      "'' || 'éà\u200f'"};
        for (const QString& expression : expressions) {
            const QString sql = QStringLiteral("SELECT %1 AS V").arg(expression);
            QSqlQuery q(driver);
            QVERIFY2(q.exec(sql), qPrintable(expression));
            QVERIFY(q.next());
            const QVariant expected = q.value(0);
            const QVariant actual = db->scalar(sql);
            QVERIFY2(actual.metaType() == expected.metaType(),
                     qPrintable(expression + ": " + actual.metaType().name() + " for " +
                                expected.metaType().name()));
            QCOMPARE(actual.isNull(), expected.isNull());
            QVERIFY2(actual == expected,
                     qPrintable(expression + ": " + actual.toString() + " for " + expected.toString()));
        }
        driver.close();
        driver = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("driver"));
        qunsetenv("TZ");
    }

    // Values bound as parameters reach the server as the stored form says, and come back alike.
    void boundValuesRoundTrip()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        TestEnv env;
        const auto db = TestDatabase::fresh(Backend::Postgres, env.folder());
        db->execute("CREATE TABLE T (A VARCHAR(20), B DECIMAL(12,2), C TIMESTAMP, D INTEGER, E BYTEA)");
        db->execute("INSERT INTO T (A, B, C, D, E) VALUES (?, ?, ?, ?, ?)",
                    {QStringLiteral("x' OR '1'='1"), QVariant::fromValue(Money::fromPaise(1234)),
                     QDateTime(QDate(2024, 3, 15), QTime(10, 11, 12)), 7, QByteArray("\0\x01z", 3)});
        db->execute("INSERT INTO T (A) VALUES (?)", {QVariant()});
        const Recordset rows = db->query("SELECT A, B, C, D, E FROM T ORDER BY D NULLS LAST");
        QCOMPARE(rows.text("A"), QStringLiteral("x' OR '1'='1"));
        QCOMPARE(rows.money("B"), Money::fromPaise(1234));
        QCOMPARE(rows.dateTime("C"), QDateTime(QDate(2024, 3, 15), QTime(10, 11, 12)));
        QCOMPARE(rows.integer("D"), 7);
        QCOMPARE(rows.value("E").toByteArray(), QByteArray("\0\x01z", 3));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T WHERE A IS NULL").toInt(), 1);
    }

    // Statements sent together are one exchange; outside a transaction one that fails leaves the others to
    // run and says so; inside one the first failure dooms the transaction.
    void statementsSentTogether()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        TestEnv env;
        const auto db = TestDatabase::fresh(Backend::Postgres, env.folder());
        db->execute("CREATE TABLE T (A VARCHAR(3))");
        const qint64 before = db->serverExchanges();
        Exchange together(*db);
        const Exchange::Count inserted = together.execute("INSERT INTO T (A) VALUES (?), (?)", {"X", "Y"});
        const Exchange::Rows counted = together.query("SELECT COUNT(*) FROM T");
        together.send();
        QCOMPARE(db->serverExchanges() - before, 1);
        QCOMPARE(*inserted, 2);
        QCOMPARE(counted.scalar().toInt(), 2);

        {
            Transaction t(*db);
            db->executeLater("INSERT INTO T (A) VALUES (?)", {"Z"});
            db->executeLater("INSERT INTO T (A) VALUES (?)", {"TOO LONG"});
            QVERIFY_THROWS_EXCEPTION(DbError, db->query("SELECT COUNT(*) FROM T"));
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
        {
            const qint64 start = db->serverExchanges();
            Transaction t(*db);
            db->executeLater("INSERT INTO T (A) VALUES (?)", {"Z"});
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 3); // the write went first
            db->executeLater("DELETE FROM T WHERE A = ?", {"X"});
            QCOMPARE(t.commit(), Transaction::Committed::Answered);
            QCOMPARE(db->serverExchanges() - start, 2);
        }
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    }

    // Many statements sent together cross the line together: the server, however near, has not begun to
    // answer the first before the last is on its way, so a relay counting the exchanges counts one.
    void manyStatementsCrossTheLineTogether()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        const auto db = Connection::open(far.freshDatabase());
        db->execute("CREATE TABLE T (A INTEGER)");
        for (int attempt = 0; attempt < 5; ++attempt) {
            far.roundTrips();
            Exchange together(*db);
            std::vector<Exchange::Rows> read;
            for (int i = 0; i < 300; ++i)
                read.push_back(together.query("SELECT ? + 1", {i}));
            together.send();
            QCOMPARE(far.roundTrips(), 1);
            QCOMPARE(read.back().scalar().toInt(), 300);
        }
    }

    // A session costs the protocol's own opening (TLS, the password's exchange) and one exchange of the
    // program's set-up, counted against the client library's bare opening of the same session: the least
    // of a few openings each, and a turn more allowed, which the relay counts now and then in the TLS
    // handshake of one opening and not of another. The stream's session alike (without the library's
    // goodbye, which the bare opening says). Under the settings the values are read in.
    void openingSendsOnlyTheProgramsSetUp()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        const ConnectionSettings settings = far.freshDatabase();
        Connection::open(settings); // made, so that the openings below find it
        const qint64 bare = far.fewestRoundTrips([&settings] {
            const QByteArray text = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 %6")
                                        .arg(settings.host)
                                        .arg(settings.port)
                                        .arg(settings.databaseName, settings.user, settings.password,
                                             ServerTls::connectOptions(settings).replace(';', ' '))
                                        .toUtf8();
            PGconn* session = PQconnectdb(text.constData());
            QCOMPARE(PQstatus(session), CONNECTION_OK);
            PQfinish(session);
        });
        QVERIFY(bare >= 3);
        const qint64 opened = far.fewestRoundTrips([&settings] { Connection::open(settings); });
        qInfo("a connection: %lld round trips, the bare session %lld", opened, bare);
        QVERIFY2(opened <= bare + 2,
                 qPrintable(QStringLiteral("%1 round trips for %2").arg(opened).arg(bare)));
        const auto db = Connection::open(settings);
        const auto streamed = [&far, &db] {
            far.roundTrips();
            RowStream rows = db->stream("SELECT 1", {});
            while (rows.next()) {
            }
            return far.roundTrips();
        };
        const qint64 firstStream = streamed();
        const qint64 nextStream = streamed();
        qInfo("the first stream: %lld round trips, the next %lld", firstStream, nextStream);
        QCOMPARE(nextStream, 1);
        QVERIFY2(firstStream <= bare + 1 + nextStream,
                 qPrintable(QStringLiteral("%1 round trips for the first stream").arg(firstStream)));

        const Recordset shown =
            db->query("SELECT current_setting('DateStyle'), current_setting('client_encoding'), "
                      "current_setting('bytea_output')");
        QCOMPARE(shown.value(0).toString().left(4), QStringLiteral("ISO,"));
        QCOMPARE(shown.value(1).toString(), QStringLiteral("UTF8"));
        QCOMPARE(shown.value(2).toString(), QStringLiteral("escape"));
    }
};

QTEST_MAIN(tst_serversession)
#include "tst_serversession.moc"
