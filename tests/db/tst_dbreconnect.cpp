// A server connection that the server dropped (a session ended by an administrator, a server restarted):
// opened again by the next statement that finds it broken, with the settings of the session; a statement
// outside a transaction then runs as if nothing had happened, a transaction cut by it is gone whole and
// never run again, and a server that is still down is told in words.

#include "DbErrorOf.h"
#include "OwnServer.h"
#include "PostgresDialect.h"
#include "RawSession.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{

// How the server drops the program's sessions: an administrator ends them, the server restarts, or a
// session left idle (outside a transaction, or in one) runs out of its time.
enum class Drop { Terminate, Restart, IdleTimeout };

// What the program does next, and what that must leave in the table T (which holds 'A' before).
struct NextStep {
    std::function<QString(Connection&)> run; // answers what it read
    QString read;
    int rows; // rows of T afterwards
};

// A database with the table T holding 'A', on the suite's server or on a server of the test's own.
struct ServerDatabase {
    std::unique_ptr<OwnServer> own;
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;

    bool open(Drop drop, const QString& folder)
    {
        if (drop == Drop::Restart) {
            own = std::make_unique<OwnServer>();
            if (!own->started())
                return false;
            settings = own->freshDatabase();
        } else {
            settings = TestDatabase::freshSettings(Backend::Postgres, folder);
        }
        db = Connection::open(settings);
        db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
        db->execute("INSERT INTO T (FCODE) VALUES ('A')");
        return true;
    }
    // Before the next statement; for a time-out the session's limit must have been set beforehand.
    bool drop(Drop how)
    {
        switch (how) {
        case Drop::Restart:
            return own->restart();
        case Drop::IdleTimeout:
            QThread::msleep(10 * IdleLimitMs);
            return true;
        case Drop::Terminate:
            break;
        }
        return ServerSessions::terminateAll(settings) > 0;
    }
    static constexpr int IdleLimitMs = 50;
    // The limit of the program's own session: outside a transaction, or inside one.
    void limitIdleTime(bool inTransaction)
    {
        db->execute(QStringLiteral("SET %1 = %2")
                        .arg(inTransaction ? "idle_in_transaction_session_timeout" : "idle_session_timeout")
                        .arg(IdleLimitMs));
    }
    int rows() { return db->scalar("SELECT COUNT(*) FROM T").toInt(); }
};

QString streamed(Connection& db, const QString& sql)
{
    QStringList values;
    RowStream rows = db.stream(sql);
    while (rows.next())
        for (int i = 0; i < rows.fieldNames().size(); ++i)
            values << rows.text(i);
    return values.join(' ');
}

// What the program runs outside a transaction as the connection drops under it; `read` is what a
// statement that runs to its end answers.
struct CutStatement {
    std::function<QString(Connection&)> run;
    bool onlyReads;
    QString read;
    int rows; // rows of T at the end, once a statement that failed has been run again by the program
};

// The set-up of a new session waits, as an administrator ends it: the collation it makes where it is missing
// is being made, uncommitted, by a session that holds it. A thread of its own ends the first session of the
// database found waiting for it, then the holder, so that the next session is set up without a wait.
class SetUpCut
{
public:
    explicit SetUpCut(const ConnectionSettings& settings) : m_settings(settings)
    {
        RawSession admin(settings);
        admin.exec(QStringLiteral("DROP COLLATION %1").arg(PostgresDialect::CaseInsensitiveCollation));
        m_holder = std::make_unique<RawSession>(settings);
        m_holder->exec(QStringLiteral("BEGIN"));
        m_holder->exec(QStringLiteral("CREATE COLLATION %1 (provider = icu, locale = 'und-u-ks-level2', "
                                      "deterministic = false)")
                           .arg(PostgresDialect::CaseInsensitiveCollation));
        m_holderPid = m_holder->exec(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        m_ender = std::thread([this] { endTheWaitingSession(); });
    }
    ~SetUpCut() { ended(); }
    // How many waiting sessions were ended, once the thread has ended.
    int ended()
    {
        if (m_ender.joinable())
            m_ender.join();
        return m_ended;
    }

private:
    void endTheWaitingSession()
    {
        RawSession admin(m_settings);
        QElapsedTimer waited;
        waited.start();
        while (m_ended == 0 && waited.elapsed() < 10'000) {
            m_ended =
                admin
                    .exec(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND wait_event_type = "
                                         "'Lock' AND pid <> ?"),
                          {m_holderPid})
                    .toInt();
            QThread::msleep(10);
        }
        admin.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {m_holderPid});
    }

    ConnectionSettings m_settings;
    std::unique_ptr<RawSession> m_holder;
    qint64 m_holderPid = 0;
    std::atomic<int> m_ended = 0;
    std::thread m_ender;
};

} // namespace

Q_DECLARE_METATYPE(Drop)
Q_DECLARE_METATYPE(NextStep)
Q_DECLARE_METATYPE(CutStatement)

class tst_dbreconnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
    }

    // Between two reads, and between two saves, the server drops every session of the program (its own
    // and the report stream's): the next statement runs, once, on sessions set up as before.
    void theNextStatementRunsAsIfNothingHappened_data()
    {
        QTest::addColumn<Drop>("drop");
        QTest::addColumn<NextStep>("next");
        const QList<QPair<const char*, NextStep>> steps{
            {"read", {[](Connection& db) { return db.query("SELECT FCODE FROM T").text("FCODE"); }, "A", 1}},
            {"single value",
             {[](Connection& db) { return db.scalar("SELECT MAX(FCODE) FROM T").toString(); }, "A", 1}},
            {"report", {[](Connection& db) { return streamed(db, "SELECT FCODE FROM T"); }, "A", 1}},
            {"statement",
             {[](Connection& db) {
                  return QString::number(db.execute("INSERT INTO T (FCODE) VALUES ('B')"));
              },
              "1", 2}},
            {"save",
             {[](Connection& db) {
                  Transaction t(db);
                  db.execute("INSERT INTO T (FCODE) VALUES ('B')");
                  db.execute("UPDATE T SET FCODE = 'C' WHERE FCODE = 'B'");
                  t.commit();
                  return db.scalar("SELECT COUNT(*) FROM T WHERE FCODE = 'C'").toString();
              },
              "1", 2}},
        };
        for (const auto& [name, step] : steps) {
            QTest::addRow("session ended, %s", name) << Drop::Terminate << step;
            QTest::addRow("server restarted, %s", name) << Drop::Restart << step;
            QTest::addRow("idle session timed out, %s", name) << Drop::IdleTimeout << step;
        }
    }
    void theNextStatementRunsAsIfNothingHappened()
    {
        QFETCH(Drop, drop);
        QFETCH(NextStep, next);
        TestEnv env;
        ServerDatabase server;
        QVERIFY(server.open(drop, env.folder()));
        Connection& db = *server.db;
        db.setLockWaitLimit(1234);
        QCOMPARE(streamed(db, "SELECT FCODE FROM T"), QString("A")); // the stream's session is open
        if (drop == Drop::IdleTimeout)
            server.limitIdleTime(false);
        QVERIFY(server.drop(drop));

        QCOMPARE(next.run(db), next.read);
        QCOMPARE(server.rows(), next.rows);
        QVERIFY(!db.inTransaction());
        // Both sessions carry the settings the connection gave them when it opened, and the limit set
        // since.
        const QString settings = "SELECT current_setting('lock_timeout'), current_setting('jit')";
        QCOMPARE(db.query(settings).value(0).toString() + ' ' + db.query(settings).value(1).toString(),
                 QString("1234ms off"));
        QCOMPARE(streamed(db, settings), QString("1234ms off"));
    }

    // The server drops the sessions while a save is under way: at one of its statements, or as it
    // commits. Nothing of the save is stored, the rest of it runs nowhere (never on a session opened
    // anew, where it would be stored on its own), the failure says so in the words of a refused save, and
    // the next save is stored once. Nothing is sent to end the transaction once it is gone: a ROLLBACK on
    // the session opened anew would end nothing (the server's log: "there is no transaction in progress").
    void aSaveCutByTheDropIsAbsentAndTheNextIsStoredOnce_data()
    {
        QTest::addColumn<Drop>("drop");
        QTest::addColumn<QString>("cutAt");
        for (const char* at : {"UPDATE", "COMMIT"}) {
            QTest::addRow("session ended at %s", at) << Drop::Terminate << QString(at);
            QTest::addRow("server restarted at %s", at) << Drop::Restart << QString(at);
            QTest::addRow("idle in the transaction too long before %s", at)
                << Drop::IdleTimeout << QString(at);
        }
    }
    void aSaveCutByTheDropIsAbsentAndTheNextIsStoredOnce()
    {
        QFETCH(Drop, drop);
        QFETCH(QString, cutAt);
        TestEnv env;
        ServerDatabase server;
        QVERIFY(server.open(drop, env.folder()));
        Connection& db = *server.db;
        if (drop == Drop::IdleTimeout)
            server.limitIdleTime(true);
        bool dropped = false;
        QStringList endedAfterTheCut;
        db.setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            if (dropped && sql.startsWith("ROLLBACK"))
                endedAfterTheCut << sql;
            if (!dropped && sql.startsWith(cutAt)) {
                dropped = true;
                if (!server.drop(drop))
                    return DbError(0, "the server could not be made to drop the session");
            }
            return std::nullopt;
        });
        std::optional<DbError> error;
        int statementsAfterTheCut = 0;
        {
            Transaction t(db);
            db.execute("INSERT INTO T (FCODE) VALUES ('B')");
            error = errorOf([&] {
                db.execute("UPDATE T SET FCODE = 'C' WHERE FCODE = 'B'");
                ++statementsAfterTheCut;
                db.execute("INSERT INTO T (FCODE) VALUES ('D')");
                ++statementsAfterTheCut;
                t.commit();
            });
            if (cutAt == "UPDATE") {
                // What the save goes on to run fails alike, and runs nowhere.
                QCOMPARE(errorOf([&] { db.execute("INSERT INTO T (FCODE) VALUES ('E')"); })->text(),
                         DbError::ConnectionLostSaveText);
                QCOMPARE(errorOf([&] { t.commit(); })->text(), DbError::ConnectionLostSaveText);
            }
        }
        QVERIFY(dropped);
        QVERIFY(error);
        QCOMPARE(error->text(), DbError::ConnectionLostSaveText);
        QCOMPARE(error->number(), DbErrorNumber::GeneralFailure);
        QCOMPARE(error->cause(), DbError::Cause::ConnectionLost);
        QCOMPARE(statementsAfterTheCut, cutAt == "COMMIT" ? 2 : 0);
        QCOMPARE(endedAfterTheCut, QStringList());
        QVERIFY(!db.inTransaction());
        db.setFailureInjector({});
        QCOMPARE(db.query("SELECT FCODE FROM T ORDER BY FCODE").recordCount(), 1);

        {
            Transaction t(db);
            db.execute("INSERT INTO T (FCODE) VALUES ('B')");
            db.execute("UPDATE T SET FCODE = 'C' WHERE FCODE = 'B'");
            t.commit();
        }
        QCOMPARE(db.query("SELECT FCODE FROM T WHERE FCODE <> 'A'").recordCount(), 1);
        QCOMPARE(server.rows(), 2);
    }

    // The server drops the session as a statement outside a transaction is sent (the session was still
    // open when the statement began): a read runs once more on a new session and answers; a statement
    // that writes may have been carried out before the drop, so it is never run again: it fails in words,
    // and the next one runs once.
    void aStatementCutAsItRunsRunsAgainOnlyWhenItReads_data()
    {
        QTest::addColumn<CutStatement>("statement");
        QTest::newRow("read") << CutStatement{
            [](Connection& db) { return db.query("SELECT FCODE FROM T").text("FCODE"); }, true, "A", 1};
        QTest::newRow("single value") << CutStatement{
            [](Connection& db) { return db.scalar("SELECT COUNT(*) FROM T").toString(); }, true, "1", 1};
        QTest::newRow("insert") << CutStatement{
            [](Connection& db) { return QString::number(db.execute("INSERT INTO T (FCODE) VALUES ('B')")); },
            false, "1", 2};
        QTest::newRow("update") << CutStatement{
            [](Connection& db) { return QString::number(db.execute("UPDATE T SET FCODE = 'B'")); }, false,
            "1", 1};
    }
    void aStatementCutAsItRunsRunsAgainOnlyWhenItReads()
    {
        QFETCH(CutStatement, statement);
        TestEnv env;
        ServerDatabase server;
        QVERIFY(server.open(Drop::Terminate, env.folder()));
        Connection& db = *server.db;
        int runs = 0;
        db.setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            if (!sql.contains("FROM T") && !sql.contains(" T "))
                return std::nullopt;
            if (++runs == 1 && !server.drop(Drop::Terminate))
                return DbError(0, "the server could not be made to drop the session");
            return std::nullopt;
        });
        const std::optional<DbError> error = errorOf([&] { QCOMPARE(statement.run(db), statement.read); });
        if (statement.onlyReads) {
            QVERIFY(!error);
            QCOMPARE(runs, 2);
        } else {
            QVERIFY(error);
            QCOMPARE(error->text(), DbError::ConnectionLostText);
            QCOMPARE(error->cause(), DbError::Cause::ConnectionLost);
            QCOMPARE(runs, 1);
            db.setFailureInjector({});
            QCOMPARE(db.query("SELECT FCODE FROM T").text("FCODE"), QString("A")); // nothing written
            QCOMPARE(statement.run(db), statement.read);
        }
        db.setFailureInjector({});
        QCOMPARE(server.rows(), statement.rows);
    }

    // The server ends a session of the program as it is being set up: a counter that opens its connection,
    // or opens it again after a drop, just as every session is ended. One more session is opened, and the
    // connection works with its settings.
    void aSessionEndedAsItIsSetUpIsOpenedOnceMore_data()
    {
        QTest::addColumn<bool>("reopening");
        QTest::newRow("opening") << false;
        QTest::newRow("opening again after a drop") << true;
    }
    void aSessionEndedAsItIsSetUpIsOpenedOnceMore()
    {
        QFETCH(bool, reopening);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(Backend::Postgres, env.folder());
        std::unique_ptr<Connection> db = Connection::open(settings);
        const qint64 firstSession = db->scalar("SELECT pg_backend_pid()").toLongLong();
        std::optional<DbError> error;
        {
            SetUpCut cut(settings);
            if (reopening) {
                RawSession(settings).exec("SELECT pg_terminate_backend(?)", {firstSession});
                error =
                    errorOf([&] { QCOMPARE(db->scalar("SELECT current_setting('jit')").toString(), "off"); });
            } else {
                db.reset();
                error = errorOf([&] { db = Connection::open(settings); });
            }
            QCOMPARE(cut.ended(), 1);
        }
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        QCOMPARE(db->scalar("SELECT current_setting('lock_timeout')").toString(), QString("15s"));
        QVERIFY(db->scalar("SELECT pg_backend_pid()").toLongLong() != firstSession);
    }

    // While the server is down every statement says so in words (a save as a save does), and nothing is
    // stored; once it is up again, reads, reports and saves run on sessions opened anew.
    void whileTheServerIsDownItIsToldInWords()
    {
        TestEnv env;
        ServerDatabase server;
        QVERIFY(server.open(Drop::Restart, env.folder()));
        Connection& db = *server.db;
        QCOMPARE(streamed(db, "SELECT FCODE FROM T"), QString("A"));
        QVERIFY(server.own->halt());

        const QList<QPair<const char*, std::function<void()>>> reads{
            {"read", [&] { db.query("SELECT FCODE FROM T"); }},
            {"single value", [&] { db.scalar("SELECT COUNT(*) FROM T"); }},
            {"statement", [&] { db.execute("INSERT INTO T (FCODE) VALUES ('B')"); }},
            {"report", [&] { streamed(db, "SELECT FCODE FROM T"); }},
        };
        for (const auto& [name, read] : reads) {
            const std::optional<DbError> error = errorOf(read);
            QVERIFY2(error, name);
            QCOMPARE(error->text(), DbError::ServerUnreachableText);
            QCOMPARE(error->number(), DbErrorNumber::GeneralFailure);
            QCOMPARE(error->cause(), DbError::Cause::ServerUnreachable);
        }
        const std::optional<DbError> saving = errorOf([&] {
            Transaction t(db);
            db.execute("INSERT INTO T (FCODE) VALUES ('B')");
            t.commit();
        });
        QVERIFY(saving);
        QCOMPARE(saving->text(), DbError::ServerUnreachableSaveText);
        QVERIFY(!db.inTransaction());

        QVERIFY(server.own->resume());
        QCOMPARE(db.query("SELECT FCODE FROM T").text("FCODE"), QString("A"));
        QCOMPARE(streamed(db, "SELECT FCODE FROM T"), QString("A"));
        {
            Transaction t(db);
            db.execute("INSERT INTO T (FCODE) VALUES ('B')");
            t.commit();
        }
        QCOMPARE(server.rows(), 2);
    }
};

QTEST_MAIN(tst_dbreconnect)
#include "tst_dbreconnect.moc"
