// Transactions and counters: what is not committed is gone, one transaction at a time per connection,
// writers wait for each other, and two workstations drawing the same counter never get the same number.

#include "Connection.h"
#include "DbErrorOf.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <latch>
#include <set>
#include <thread>

namespace
{

// Counts what the given connection can see, so the same call answers differently per connection:
// the writer sees its own uncommitted rows, a second connection does not.
int countRows(Connection& db)
{
    return db.scalar("SELECT COUNT(*) FROM T").toInt();
}

// The width of FCODE matters to the callers: one-letter codes fit into four characters, while "TOO
// LONG" has eight and is the statement they use to provoke a failure. The caller owns the
// connection and declares its TestEnv first, so the connection is destroyed before the environment
// whose folder it was given.
std::unique_ptr<Connection> freshWithTable(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
    return db;
}

// The two empty members are the condition and its bound values, filled in further down for PFX.
// Without them the draw names no particular row, so the tests put a single row into CTRL, or none.
const CounterRef RecNo{"CTRL", "FRECNO", {}, {}};

} // namespace

// Qt Test runs a slot once per row of its _data twin, and QFETCH reads that row. Slots without a
// twin run once and choose their backend themselves. Each test builds its own database, so none
// depends on what another left behind or on the order of the slots.
class tst_dbtransactions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rollbackOnScopeExit_data() { TestDatabase::addBackendRows(); }
    void rollbackOnScopeExit();
    void commitKeeps_data() { TestDatabase::addBackendRows(); }
    void commitKeeps();
    void failedStatementLeavesNothing_data() { TestDatabase::addBackendRows(); }
    void failedStatementLeavesNothing();
    void failedStatementUndoesOnlyItself_data() { TestDatabase::addBackendRows(); }
    void failedStatementUndoesOnlyItself();
    void aFailureDoomsAWholeOrNothingTransaction_data() { TestDatabase::addBackendRows(); }
    void aFailureDoomsAWholeOrNothingTransaction();
    void serverStatementsRunOnAfterAnotherCounterChangedTheirTable();
    void serverSessionHoldsABoundedNumberOfPreparedStatements();
    void nestedTransactionRefused_data() { TestDatabase::addBackendRows(); }
    void nestedTransactionRefused();
    void sqliteWriterWaitsForTheOpenTransaction();
    void sqliteCommitsAreOnTheDiskWhenTheyReturn();

    void textCounter_data();
    void textCounter();
    void decimalCounterWithCondition_data() { TestDatabase::addBackendRows(); }
    void decimalCounterWithCondition();
    void counterWithoutRow_data() { TestDatabase::addBackendRows(); }
    void counterWithoutRow();
    void twoWorkstationsNeverDrawTheSameNumber_data() { TestDatabase::addBackendRows(); }
    void twoWorkstationsNeverDrawTheSameNumber();
    void workstationsStartingAtOnceOnANewDatabase_data() { TestDatabase::addBackendRows(); }
    void workstationsStartingAtOnceOnANewDatabase();
};

void tst_dbtransactions::rollbackOnScopeExit()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    {
        // The inner braces are part of the test: the destructor of t runs at the closing one, and
        // the checks after it see the state left by a transaction that was neither committed nor
        // rolled back by hand.
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
        QVERIFY(db->inTransaction());
        QCOMPARE(countRows(*db), 1); // visible inside
    }
    QVERIFY(!db->inTransaction());
    QCOMPARE(countRows(*db), 0);

    {
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
        t.rollback();
        QVERIFY(!db->inTransaction());
        // Must neither throw nor bring the row back: an error here would leave the test function,
        // and the count below has to stay 0.
        t.commit(); // nothing left to commit
    }
    QCOMPARE(countRows(*db), 0);
}

void tst_dbtransactions::commitKeeps()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    // Opened before the transaction begins, so the one session reads before and after the commit.
    // Its count going from 0 to 1 also shows that the earlier read did not pin it to an old view.
    auto other = Connection::open(db->settings());
    {
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
        QCOMPARE(countRows(*other), 0); // not seen by another connection before the commit
        t.commit();
        QVERIFY(!db->inTransaction());
    }
    QCOMPARE(countRows(*db), 1);
    QCOMPARE(countRows(*other), 1);
    // The next transaction may begin at once.
    Transaction next(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")});
    next.commit();
    QCOMPARE(countRows(*other), 2);
}

void tst_dbtransactions::failedStatementLeavesNothing()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    // The second insert throws, so the commit is never reached and t is destroyed while the
    // exception leaves the lambda. errorNumberOf hands back the number of that error, and the
    // connection can then be examined.
    const long error = errorNumberOf([&] {
        Transaction t(*db);
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("TOO LONG")});
        t.commit();
    });
    // SQLite does not enforce the length in VARCHAR(4) on its own, yet the same error number is
    // expected from it as from the server.
    QCOMPARE(error, DbErrorNumber::DataTruncated);
    QVERIFY(!db->inTransaction());
    QCOMPARE(countRows(*db), 0);
    // The connection is fit for the next save.
    Transaction t(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")});
    t.commit();
    QCOMPARE(countRows(*db), 1);
}

// PostgreSQL by itself refuses further statements in a transaction once one has failed, until a
// rollback. Passing here therefore takes a recovery around the single statement, which callers of
// execute and query do not see.
void tst_dbtransactions::failedStatementUndoesOnlyItself()
{
    // A handler that catches a statement's error may go on and commit the rest, on either backend.
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    Transaction t(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
    QCOMPARE(errorNumberOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("TOO LONG")}); }),
             DbErrorNumber::DataTruncated);
    // A failing read has to be as harmless as a failing write: T has no column FNOPE, and the
    // transaction must still be usable afterwards.
    QCOMPARE(errorNumberOf([&] { db->query("SELECT FNOPE FROM T"); }), DbErrorNumber::StatementError);
    // The returned number of changed rows is the check: 1 means that "A" outlived both failures
    // and that the overlong row left nothing behind.
    QCOMPARE(db->execute("UPDATE T SET FCODE = ?", {QString("B")}), 1);
    t.commit();
    const Recordset rs = db->query("SELECT FCODE FROM T");
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text("FCODE"), QString("B"));
}

void tst_dbtransactions::aFailureDoomsAWholeOrNothingTransaction()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    {
        Transaction t(*db);
        // Set before the first statement, so a failure anywhere in the transaction counts. It
        // belongs to this transaction and not to the connection, as the second half of the test
        // shows.
        t.undoWholeOnFailure();
        db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
        QCOMPARE(
            errorNumberOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("TOO LONG")}); }),
            DbErrorNumber::DataTruncated);
        // A handler that catches the error cannot go on: every further statement and the commit fail alike.
        QCOMPARE(errorNumberOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")}); }),
                 DbErrorNumber::DataTruncated);
        // "B" would have fitted, so the error it got can only be the first one, kept and reported
        // again. The commit reports it too and ends the transaction itself: inTransaction is
        // already false while t is still in scope.
        QCOMPARE(errorNumberOf([&] { t.commit(); }), DbErrorNumber::DataTruncated);
        QVERIFY(!db->inTransaction());
    }
    QCOMPARE(countRows(*db), 0);

    // The next transaction is an ordinary one again: a failed statement undoes only itself.
    Transaction t(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("C")});
    QCOMPARE(errorNumberOf([&] { db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("TOO LONG")}); }),
             DbErrorNumber::DataTruncated);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("D")});
    t.commit();
    // "C" and "D" are kept and the overlong row between them is not: 2 rows.
    QCOMPARE(countRows(*db), 2);
}

void tst_dbtransactions::serverStatementsRunOnAfterAnotherCounterChangedTheirTable()
{
    // A counter upgraded to a newer version adds a column while the others run: a statement they ran before
    // (kept prepared on their sessions) reads the table as it now is, inside a transaction and outside one.
    if (!TestDatabase::postgresAvailable())
        QSKIP("no server");
    TestEnv env;
    const ConnectionSettings settings = TestDatabase::freshSettings(Backend::Postgres, env.folder());
    auto db = Connection::open(settings);
    db->execute(db->dialect().createTable("T", {ColumnDef::parse("FCODE VARCHAR(4)")}));
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
    // The star is essential. PostgreSQL refuses to run a prepared statement whose result columns
    // have changed, and only a query that does not name its columns changes shape when one is
    // added.
    const QString everything = "SELECT * FROM T WHERE FCODE = ?";
    QCOMPARE(db->query(everything, {QString("A")}).fieldNames().size(), 1);

    auto other = Connection::open(settings);
    other->execute(other->dialect().addColumn("T", ColumnDef::parse("FNAME VARCHAR(10)")));
    // The text is the same as before the change, but the answer must now have two columns. No
    // transaction is open here, so a retry has nothing to preserve.
    QCOMPARE(db->query(everything, {QString("A")}).fieldNames().size(), 2);

    other->execute(other->dialect().addColumn("T", ColumnDef::parse("FDAYS DECIMAL(4)")));
    Transaction t(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")});
    // The harder case: "B" is already inserted but not committed, so recovering from the outdated
    // statement must not cost the open transaction. The final count of 3 is "A", "B" and "C".
    QCOMPARE(db->query(everything, {QString("A")}).fieldNames().size(), 3);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("C")});
    t.commit();
    QCOMPARE(countRows(*db), 3);
}

void tst_dbtransactions::serverSessionHoldsABoundedNumberOfPreparedStatements()
{
    // A counter open all day runs thousands of different statements: the session keeps the lately run
    // ones prepared, not all of them, and a failed one is not kept.
    if (!TestDatabase::postgresAvailable())
        QSKIP("no server");
    TestEnv env;
    auto db = freshWithTable(Backend::Postgres, env);
    // The view lists the statements of the asking session only, so the question has to go through
    // db itself. The exact 1 expected below also means that this count must not add an entry of
    // its own.
    const auto preparedOnSession = [&db] {
        return db->scalar("SELECT COUNT(*) FROM pg_prepared_statements").toInt();
    };
    // Three runs of one text must share one prepared statement, hence 1 and not 3.
    for (int i = 0; i < 3; ++i)
        db->query("SELECT FCODE FROM T WHERE FCODE = ?", {QString("A")});
    QCOMPARE(preparedOnSession(), 1);
    QCOMPARE(errorNumberOf([&] { db->query("SELECT FNOPE FROM T WHERE FCODE = ?", {QString("A")}); }),
             DbErrorNumber::StatementError);
    QCOMPARE(preparedOnSession(), 1);
    // The number is put into the text and not bound, which makes 300 different statements, from
    // "SELECT 0 FROM T" to "SELECT 299 FROM T". With a bound value it would be one statement run
    // 300 times. T is empty, and the results do not matter.
    for (int i = 0; i < 300; ++i)
        db->scalar(QString("SELECT %1 FROM T WHERE FCODE = ?").arg(i), {QString("A")});
    const int kept = preparedOnSession();
    // Both bounds count: more than 1 shows that statements are still being kept, at most 100 that
    // older ones are dropped along the way.
    QVERIFY2(kept > 1 && kept <= 100, qPrintable(QString::number(kept)));
}

void tst_dbtransactions::nestedTransactionRefused()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = freshWithTable(backend, env);
    Transaction outer(*db);
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});
    // The constructor of inner throws, so inner never exists and no destructor of it runs that
    // could roll back the work of outer.
    QCOMPARE(errorNumberOf([&] { Transaction inner(*db); }), DbErrorNumber::GeneralFailure);
    // The refused one touched nothing: the outer one is still open and commits its work.
    QVERIFY(db->inTransaction());
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")});
    outer.commit();
    QCOMPARE(countRows(*db), 2);
}

void tst_dbtransactions::sqliteWriterWaitsForTheOpenTransaction()
{
    TestEnv env;
    auto db = freshWithTable(Backend::Sqlite, env);
    const ConnectionSettings settings = db->settings();

    Transaction holding(*db); // begun immediate: holds the write lock from here on
    db->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("A")});

    // Atomic because the main thread polls it while the second one runs. The other two variables
    // are written by the second thread alone and read after the join, so they need no lock. The -1
    // fails the check below if the wait was never measured.
    std::atomic<bool> beginning = false;
    qint64 waited = -1;
    QString failure;
    std::thread second([&] {
        try {
            auto other = Connection::open(settings);
            QElapsedTimer timer;
            // Raised after the connection is open and just before the transaction begins, so that
            // the main thread's pause covers the wait for the lock and not the time taken to
            // connect.
            beginning = true;
            timer.start();
            Transaction t(*other);
            waited = timer.elapsed();
            other->execute("INSERT INTO T (FCODE) VALUES (?)", {QString("B")});
            t.commit();
        } catch (const DbError& e) {
            failure = e.numberAndText();
        }
    });
    while (!beginning)
        QThread::msleep(1);
    QThread::msleep(400);
    // Must come before the join: the second thread cannot begin until this commit releases the
    // write lock, and joining first would leave each waiting for the other.
    holding.commit();
    second.join();

    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The lock is held for at least 400 ms after the flag is seen. Asking for 300 leaves room for
    // a second thread that is scheduled late between raising the flag and starting its timer.
    QVERIFY2(waited >= 300, qPrintable(QString::number(waited)));
    QCOMPARE(db->query("SELECT FCODE FROM T ORDER BY FCODE").recordCount(), 2);
    QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

// A receipt is handed over the moment its save returns: the commit must survive a power cut, not only
// the program's own crash. In WAL mode that takes a sync of the log at every commit.
void tst_dbtransactions::sqliteCommitsAreOnTheDiskWhenTheyReturn()
{
    TestEnv env;
    auto db = freshWithTable(Backend::Sqlite, env);
    QCOMPARE(db->scalar("PRAGMA journal_mode").toString(), QString("wal"));
    constexpr int Full = 2;
    // SQLite keeps this setting per connection and not in the file, unlike WAL mode, so it has to
    // be read on a connection opened the way the program opens its own.
    QCOMPARE(db->scalar("PRAGMA synchronous").toInt(), Full);
}

void tst_dbtransactions::textCounter_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("drawn");
    // Crosses the backends with the stored values, which is why the shared addBackendRows is not
    // enough here. Null and empty both count as nothing drawn yet and give 1. The padded "0099" is
    // read as the number 99 and gives 100. The last value grows from nine digits to ten, the full
    // width of FRECNO.
    for (Backend b : TestDatabase::availableBackends()) {
        const char* name = TestDatabase::backendName(b);
        QTest::addRow("%s: null", name) << b << QVariant() << qint64(1);
        QTest::addRow("%s: empty", name) << b << QVariant(QString("")) << qint64(1);
        QTest::addRow("%s: 11", name) << b << QVariant(QString("11")) << qint64(12);
        QTest::addRow("%s: padded 0099", name) << b << QVariant(QString("0099")) << qint64(100);
        QTest::addRow("%s: 999999999", name) << b << QVariant(QString("999999999")) << qint64(1000000000);
    }
}

void tst_dbtransactions::textCounter()
{
    QFETCH(Backend, backend);
    QFETCH(QVariant, stored);
    QFETCH(qint64, drawn);
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable(
        "CTRL", {ColumnDef::parse("FRECNO VARCHAR(10)"), ColumnDef::parse("FDOCNO VARCHAR(10)")}));
    db->execute("INSERT INTO CTRL (FRECNO, FDOCNO) VALUES (?, ?)", {stored, QString("5")});

    {
        Transaction t(*db);
        QCOMPARE(drawCounter(t, RecNo), drawn);
        t.commit();
    }
    // Written back unpadded, as text; the other counter of the row is untouched.
    const Recordset row = db->query("SELECT FRECNO, FDOCNO FROM CTRL");
    QCOMPARE(row.value("FRECNO").toString(), QString::number(drawn));
    QCOMPARE(row.text("FDOCNO"), QString("5"));

    // A draw that is not committed is given out again.
    {
        Transaction t(*db);
        QCOMPARE(drawCounter(t, RecNo), drawn + 1);
    }
    Transaction t(*db);
    QCOMPARE(drawCounter(t, RecNo), drawn + 1);
    // The counter stores the last number used, not the next one. For the row "11": 12 is
    // committed, 13 is drawn and dropped, 13 is drawn again, 22 is written, and the next draw
    // gives 23.
    writeCounter(t, RecNo, drawn + 10); // numbers already taken are skipped
    QCOMPARE(drawCounter(t, RecNo), drawn + 11);
    t.commit();
    QCOMPARE(db->scalar("SELECT FRECNO FROM CTRL").toString(), QString::number(drawn + 11));
}

void tst_dbtransactions::decimalCounterWithCondition()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable("PFX", {ColumnDef::parse("FPREFIX VARCHAR(2)"),
                                                  ColumnDef::parse("FCATPREFIX VARCHAR(2)"),
                                                  ColumnDef::parse("FLASTNO DECIMAL(12,2)")}));
    db->execute("INSERT INTO PFX (FPREFIX, FCATPREFIX, FLASTNO) VALUES (?, ?, ?)",
                {QString("EN"), QString("D"), 41});
    db->execute("INSERT INTO PFX (FPREFIX, FCATPREFIX, FLASTNO) VALUES (?, ?, ?)",
                {QString("EN"), QString("V"), 7});
    db->execute("INSERT INTO PFX (FPREFIX, FCATPREFIX, FLASTNO) VALUES (?, ?, ?)",
                {QString("HI"), QString("D"), QVariant()});

    // The condition compares codes as the database does: without regard to case or trailing blanks.
    const CounterRef dvdEnglish{
        "PFX", "FLASTNO", "FPREFIX = ? AND FCATPREFIX = ?", {QString("en"), QString("d ")}};
    const CounterRef dvdHindi{
        "PFX", "FLASTNO", "FPREFIX = ? AND FCATPREFIX = ?", {QString("HI"), QString("D")}};
    // All three draws share one transaction, so the second has to see the uncommitted result of
    // the first: 41 gives 42, then 43. The null in the HI row starts at 1, as with a text counter.
    Transaction t(*db);
    QCOMPARE(drawCounter(t, dvdEnglish), qint64(42));
    QCOMPARE(drawCounter(t, dvdEnglish), qint64(43));
    QCOMPARE(drawCounter(t, dvdHindi), qint64(1));
    t.commit();

    Recordset rs = db->query("SELECT FPREFIX, FCATPREFIX, FLASTNO FROM PFX ORDER BY FPREFIX, FCATPREFIX");
    // The sort puts EN/D first, then EN/V, then HI/D. Read as money, the 43 drawn last is 43.00,
    // or 4300 hundredths, so the decimal column holds exactly the whole number.
    QCOMPARE(rs.money("FLASTNO"), Money::fromPaise(4300));
    rs.moveNext();
    QCOMPARE(rs.integer("FLASTNO"), qint64(7)); // the other row of the same language is untouched
    rs.moveNext();
    QCOMPARE(rs.integer("FLASTNO"), qint64(1));
}

// An existing row with a null counter starts at 1, but a missing row is an error: the draw must
// not invent a number that it has nowhere to store.
void tst_dbtransactions::counterWithoutRow()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable(
        "CTRL", {ColumnDef::parse("FRECNO VARCHAR(10)"), ColumnDef::parse("FDOCNO VARCHAR(10)")}));
    Transaction t(*db);
    QCOMPARE(errorNumberOf([&] { drawCounter(t, RecNo); }), DbErrorNumber::GeneralFailure);
}

void tst_dbtransactions::twoWorkstationsNeverDrawTheSameNumber()
{
    QFETCH(Backend, backend);
    TestEnv env;
    const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
    {
        auto db = Connection::open(settings);
        db->execute(db->dialect().createTable(
            "CTRL", {ColumnDef::parse("FRECNO VARCHAR(10)"), ColumnDef::parse("FDOCNO VARCHAR(10)")}));
        db->execute("INSERT INTO CTRL (FRECNO) VALUES (?)", {QString("")});
    }

    constexpr int DrawsEach = 200;
    std::latch start(2);
    // Each thread writes only to the element of its own index, and the main thread reads both
    // after the joins, so no lock is needed.
    QList<qint64> drawn[2];
    QString failures[2];
    auto workstation = [&](int index) {
        std::unique_ptr<Connection> db;
        try {
            // Each thread owns its connection: opened, used and closed there.
            db = Connection::open(settings);
        } catch (const DbError& e) {
            failures[index] = e.numberAndText();
            // A workstation that could not connect still counts itself off without waiting.
            // Otherwise the other one would wait at the latch for ever and the joins would never
            // return.
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        try {
            for (int i = 0; i < DrawsEach; ++i) {
                Transaction t(*db);
                const qint64 number = drawCounter(t, RecNo);
                t.commit();
                // Recorded only after the commit, because until then the number is not final: a
                // draw that is rolled back is given out again.
                drawn[index] << number;
                std::this_thread::yield();
            }
        } catch (const DbError& e) {
            failures[index] = e.numberAndText();
        }
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();

    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // The set drops duplicates, so 400 entries mean 400 different numbers. With a lowest of 1 and
    // a highest of 400 there can be no gap either.
    std::set<qint64> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    QCOMPARE(int(all.size()), 2 * DrawsEach); // no number twice
    QCOMPARE(*all.begin(), qint64(1));
    QCOMPARE(*all.rbegin(), qint64(2 * DrawsEach));
    auto db = Connection::open(settings);
    QCOMPARE(db->scalar("SELECT FRECNO FROM CTRL").toString(), QString::number(2 * DrawsEach));
}

void tst_dbtransactions::workstationsStartingAtOnceOnANewDatabase()
{
    QFETCH(Backend, backend);
    TestEnv env;
    const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
    constexpr int Workstations = 6;
    std::latch start(Workstations);
    QString failures[Workstations];
    std::vector<std::thread> threads;
    for (int i = 0; i < Workstations; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest is captured by reference and outlives the threads, which are joined before
        // the function ends.
        threads.emplace_back([&, i] {
            // Here the latch comes before the opening, unlike in the test above, so that all six
            // first connections to the new database fall together.
            start.arrive_and_wait();
            try {
                auto db = Connection::open(settings);
                db->scalar("SELECT 1");
            } catch (const DbError& e) {
                failures[i] = e.numberAndText();
            }
        });
    }
    // All threads are joined before the first check: a failing QVERIFY2 returns from the function,
    // and destroying a thread that is still joinable ends the program.
    for (std::thread& t : threads)
        t.join();
    for (const QString& failure : failures)
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(tst_dbtransactions)
#include "tst_dbtransactions.moc"
