// The soak's closing checks on a small ledger and hand-written worker logs, on both backends: a sound
// state counts no violation, and each kind of damage or unlogged money is counted where it belongs.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "soak/SoakChecks.h"
#include "startup/SchemaBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace
{

// Member 0001 took disc M001 on document 00001 and brought it back on return receipt 00001, charged 20
// and paying 10; balance receipt 00002 then paid 15 on it, 5 more than was open, on purpose.
std::unique_ptr<Connection> soakDatabase(Backend backend, const QString& folder)
{
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    // The rows below are inserted directly, so the counters are set by hand to the last numbers
    // they use: document 1, receipt 2, member 1.
    db->execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = '1', FRECNO = '2', FCUSTCODE = '1'"));
    db->execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
    db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME) VALUES "
                               "('V', 'M001', 'SHOLAY')"));
    // Two days at a rent of 10 make the charge of 20 that the return receipt repeats.
    db->execute(QStringLiteral(
        "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FFINE, FDOCNO, "
        "FUSERISS) VALUES ('0001', 'V', 'M001', '2024-03-01', '2024-03-03', 2, 10, 20, '00001', 'SOAK')"));
    // Each FBALANCE is FPAYABLE less FDISCOUNT and FPAID: 20 - 0 - 10 = 10 on the first row, which
    // becomes the FPAYABLE of the second, and 10 - 0 - 15 = -5 there.
    db->execute(QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, "
        "FPAYABLE, "
        "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
        "('00001', '2024-03-03', '00001', '0001', 'V', 'M001', 20, 20, 0, 10, 10, 'D', 'SOAK'), "
        "('00002', '2024-03-04', '00001', '0001', 'V', 'M001', 20, 10, 0, 15, -5, 'B', 'SOAK')"));
    return db;
}

// The logs of the fixture as its workers wrote them.
const QString Document = QStringLiteral("P DOC 00001 0001 M001\nC 00001\n");
// Logged money is in paise, so 1000 is the FPAID of 10. A P line announces a save; the C line
// after it reports the save committed, with its number.
const QString Return = QStringLiteral("P REC 00001 D 0001 1000\nC 00001\n");
// The number is still "-" on the P line and first appears on the C line. The O line declares the
// 500 paise paid beyond the charge; without it the over-payment counts as a violation.
const QString OverPaid = QStringLiteral("P REC - B 0001 1500\nO 00001 V M001 500\nC 00002\n");

// These texts are compared as whole strings with the invariant of each SoakChecks::Result, so they
// must match the checks' own wording letter for letter.
const char* const Overpaid = "item paid beyond its charge other than by a deliberate over-payment";
const char* const ReceiptMoney = "receipt money differs from what its counter took";
const char* const DocumentLines = "document lines differ from what its counter saved";
const char* const ReturnedTwice = "loan returned twice";
const char* const DRow = "returned loan without exactly one \"D\" row of its charge";
const char* const Inexact = "money value not exact to the paisa";

} // namespace

class TestSoakChecks : public QObject
{
    Q_OBJECT

private slots:
    void countsWhatIsWrong_data();
    void countsWhatIsWrong();

private:
    // One fixture per backend, made at its first row; each row's damage is rolled back after it.
    Connection& database(Backend backend);

    // Declared before the connections and so destroyed after them: the databases are closed before
    // their folder is removed.
    QTemporaryDir m_folder;
    std::map<Backend, std::unique_ptr<Connection>> m_databases;
};

Connection& TestSoakChecks::database(Backend backend)
{
    // operator[] puts a null pointer in the map at a backend's first use; through the reference
    // the new connection is stored in that same place.
    std::unique_ptr<Connection>& db = m_databases[backend];
    if (!db)
        db = soakDatabase(backend, m_folder.path());
    return *db;
}

void TestSoakChecks::countsWhatIsWrong_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("logs");
    QTest::addColumn<QString>("damage"); // a statement run on the fixture first, or nothing
    QTest::addColumn<QStringList>("broken");
    QTest::addColumn<qint64>("lost"); // saves the logs report done that the database does not hold

    // Repeats the return with FPAID 0, so the receipt money still agrees with the log and only the
    // two checks on returned loans count it.
    const QString secondReturn = QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, "
        "FPAYABLE, "
        "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
        "('00001', '2024-03-05', '00001', '0001', 'V', 'M001', 20, 20, 0, 0, 20, 'D', 'SOAK')");
    // 12 paid and 3 discount still settle 15, so the over-payment stays the 5 that the O line
    // declares and only the money taken changes.
    const QString changed =
        QStringLiteral("UPDATE RECDETL SET FPAID = 12, FDISCOUNT = 3 WHERE FRECNO = '00002'");
    const QString change = QStringLiteral("P CHG 00002 1200\n");
    struct Case {
        const char* name;
        QStringList logs;
        QString damage;
        QStringList broken;
        qint64 lost = 0;
    };
    // A save with a C line must be in the database, or it is a violation and a lost save. One with
    // only its P line may have been kept or not, so both states are sound, but other money is not:
    // 1400 pending does not explain 1500 booked, and its O line then excuses nothing. An R line
    // says that the change was refused, so finding its 12 in the database is a violation. Money
    // booked without a log is a violation but no lost save.
    const QList<Case> cases{
        {"sound", {Document + Return, OverPaid}, {}, {}},
        {"over-payment not logged",
         {Document + Return, QStringLiteral("P REC - B 0001 1500\nC 00002\n")},
         {},
         {Overpaid}},
        {"receipt money not as logged",
         {Document + QStringLiteral("P REC 00001 D 0001 900\nC 00001\n"), OverPaid},
         {},
         {ReceiptMoney}},
        {"receipt booked unseen", {Document + Return}, {}, {ReceiptMoney, Overpaid}},
        {"committed receipt missing",
         {Document + Return, OverPaid + QStringLiteral("P REC 00003 A 0001 500\nC 00003\n")},
         {},
         {ReceiptMoney},
         1},
        {"killed before its number was logged, stood",
         {Document + Return, QString(OverPaid).remove("C 00002\n")},
         {},
         {}},
        {"killed before its number was logged, other money",
         {Document + Return, QStringLiteral("P REC - B 0001 1400\nO 00001 V M001 500\n")},
         {},
         {ReceiptMoney, Overpaid}},
        {"killed before an advance was committed",
         {Document + Return, OverPaid + "P REC 00003 A 0001 500\n"},
         {},
         {}},
        {"change committed", {Document + Return, OverPaid + change + "C 00002\n"}, changed, {}},
        {"change logged but not kept",
         {Document + Return, OverPaid + change + "C 00002\n"},
         {},
         {ReceiptMoney},
         1},
        {"change logged, a later one pending and kept",
         {Document + Return, OverPaid + "P CHG 00002 1400\nC 00002\n" + change},
         changed,
         {}},
        {"killed during a change, kept", {Document + Return, OverPaid + change}, changed, {}},
        {"killed during a change, not kept", {Document + Return, OverPaid + change}, {}, {}},
        {"change refused", {Document + Return, OverPaid + change + "R\n"}, changed, {ReceiptMoney}},
        {"document line missing",
         {QStringLiteral("P DOC 00001 0001 M001 M002\nC 00001\n") + Return, OverPaid},
         {},
         {DocumentLines},
         1},
        {"document of another member under its number",
         {QStringLiteral("P DOC 00001 0002 M001\nC 00001\n") + Return, OverPaid},
         {},
         {DocumentLines},
         1},
        {"loan returned twice", {Document + Return, OverPaid}, secondReturn, {ReturnedTwice, DRow}},
        {"disc held by blanks is in the shop",
         {Document + Return, OverPaid},
         QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '  '"),
         {}},
    };
    for (Backend backend : TestDatabase::availableBackends()) {
        for (const Case& c : cases)
            QTest::newRow(
                qPrintable(QStringLiteral("%1: %2").arg(TestDatabase::backendName(backend), c.name)))
                << backend << c.logs << c.damage << c.broken << c.lost;
        // A charge stored a hair off its paisa still matches its loan and its item; only the embedded
        // database can hold such a value (the server keeps two decimals).
        QTest::newRow(
            qPrintable(QStringLiteral("%1: charge off its paisa").arg(TestDatabase::backendName(backend))))
            << backend << QStringList{Document + Return, OverPaid}
            << QStringLiteral("UPDATE RECDETL SET FAMOUNT = 19.999999999999996 WHERE FRECNO = '00001'")
            << (backend == Backend::Sqlite ? QStringList{Inexact} : QStringList()) << qint64(0);
    }
}

void TestSoakChecks::countsWhatIsWrong()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, logs);
    QFETCH(QString, damage);
    QFETCH(QStringList, broken);
    QFETCH(qint64, lost);

    TestEnv env;
    Connection& db = database(backend);
    // Never committed, so the damage is undone however the function ends, also when a failed
    // QCOMPARE returns early. The checks see the damage because they read through the same
    // connection.
    Transaction damaged(db);
    if (!damage.isEmpty())
        db.execute(damage);
    QStringList files;
    for (const QString& log : std::as_const(logs)) {
        // The count of files so far numbers the logs: worker-0.log, worker-1.log. Each file is
        // closed at the end of its turn, so its text is written out before the checks read it.
        QFile file(env.file(QStringLiteral("worker-%1.log").arg(files.size())));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(log.toUtf8());
        files << file.fileName();
    }

    QStringList found;
    for (const SoakChecks::Result& result : SoakChecks::check(db, files)) {
        if (result.violations != 0)
            found << result.invariant;
    }
    // Both lists are sorted because the order of the checks is not under test; the rows name their
    // violations in free order.
    found.sort();
    broken.sort();
    QCOMPARE(found, broken);
    QCOMPARE(SoakChecks::lostSaves(db, files), lost);
}

QTEST_GUILESS_MAIN(TestSoakChecks)
#include "tst_soakchecks.moc"
