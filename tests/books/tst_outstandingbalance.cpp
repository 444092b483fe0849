// The member balance: charges of returned discs, less everything paid and discounted, plus the rent of
// discs still out up to the server's date, in exact paise.

#include "QueryPlan.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "OutstandingBalance.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

namespace
{

// One RECDETL row of a case. The amounts are held as text so that a case can tell a null column (a
// null pointer) from a stored 0.
struct LedgerRow {
    const char* mode;
    const char* amount; // null for a null column
    const char* paid;
    const char* discount;
};

// A loan is dated by its distance from today, so a case holds on whatever day the test runs:
// daysAgo 5 is stored as today minus five days, -2 as the day after tomorrow.
struct Loan {
    int daysAgo; // issue date relative to today; negative for a future date
    const char* rent;
    bool returned;
};

// An empty QVariant binds as NULL. Other text goes to the database as written, without passing
// through a binary fraction that could not hold 0.10 exactly.
QVariant amount(const char* text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

} // namespace

class tst_outstandingbalance : public QObject
{
    Q_OBJECT

private slots:
    void balance_data();
    void balance();
    void onlyTheMembersOwnRowsCount();
    void eachSumIsAnIndexRange();
};

void tst_outstandingbalance::balance_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QList<LedgerRow>>("ledger");
    QTest::addColumn<QList<Loan>>("loans");
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("text");

    // Charges count from mode D alone, while money paid counts from A and B rows too: the second
    // case is 500 - (300 + 100) - 20 = 80, the advance's own amount of 100 left out. Likewise 0.10
    // + 0.20 - 0.30 = 0, the 0.20 on the B row adding nothing. Rent is the rate times the days
    // since issue, with the day of issue itself counted as one: 0 and 1 days both give 10, 5 days
    // give 50, and -2 gives -20.
    const QList<std::tuple<const char*, QList<LedgerRow>, QList<Loan>, qint64, const char*>> cases = {
        {"nothing", {}, {}, 0, "0"},
        {"charges, paid, discount and advance",
         {{"D", "500", "300", "20"}, {"A", "100", "100", "0"}},
         {},
         8000,
         "80"},
        {"rent issued today counts one day", {}, {{0, "10", false}}, 1000, "10"},
        {"rent issued yesterday", {}, {{1, "10", false}}, 1000, "10"},
        {"rent five days out", {}, {{5, "10", false}}, 5000, "50"},
        {"returned discs add nothing", {}, {{5, "10", true}}, 0, "0"},
        {"a future issue date lowers it", {}, {{-2, "10", false}}, -2000, "-20"},
        {"overpaid", {{"A", "20", "20", "0"}}, {}, -2000, "-20"},
        {"null amounts add nothing",
         {{"D", nullptr, nullptr, nullptr}, {"D", "75", nullptr, nullptr}},
         {},
         7500,
         "75"},
        {"exact paise",
         {{"D", "0.10", "0", "0"}, {"D", "0.20", "0", "0"}, {"B", "0.20", "0.30", "0"}},
         {},
         0,
         "0"},
        {"half rupees", {{"D", "112.50", "0", "0"}}, {}, 11250, "112.5"},
    };
    // The cases run once per backend at hand, and the tag starts with the backend's name so that a
    // failure tells which one differs.
    for (Backend backend : TestDatabase::availableBackends())
        for (const auto& [name, ledger, loans, paise, text] : cases)
            QTest::newRow(QStringLiteral("%1 %2").arg(TestDatabase::backendName(backend), name).toUtf8())
                << backend << ledger << loans << paise << QString::fromLatin1(text);
}

void tst_outstandingbalance::balance()
{
    QFETCH(Backend, backend);
    QFETCH(QList<LedgerRow>, ledger);
    QFETCH(QList<Loan>, loans);
    QFETCH(qint64, paise);
    QFETCH(QString, text);

    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    for (const LedgerRow& row : ledger)
        db->execute(
            QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT) "
                           "VALUES ('00001', '0001', ?, ?, ?, ?)"),
            {QString::fromLatin1(row.mode), amount(row.amount), amount(row.paid), amount(row.discount)});
    // The machine's real date is used, since the balance takes rent up to the server's date; with
    // a fixed date here the days out would grow from run to run.
    const QDate today = QDate::currentDate();
    // FDOR stays null while a disc is out; a date in it ends the rent, which is why the returned
    // case comes to 0.
    for (const Loan& loan : loans)
        db->execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FDOI, FDOR, FRENT) "
                                   "VALUES ('00001', '0001', 'DK00001', ?, ?, ?)"),
                    {SqlValue::date(today.addDays(-loan.daysAgo)),
                     loan.returned ? SqlValue::date(today) : QVariant(), amount(loan.rent)});

    // The trailing blank must not matter: the rows are stored under '0001'.
    const Money balance = OutstandingBalance(*db, QStringLiteral("0001 "));
    QCOMPARE(balance.paise(), paise);
    QCOMPARE(balance.plainText(), text);
}

void tst_outstandingbalance::onlyTheMembersOwnRowsCount()
{
    for (Backend backend : TestDatabase::availableBackends()) {
        TestEnv env;
        auto db = TestDatabase::fresh(backend, env.folder());
        buildSchema(*db);
        // Member 0001 owes 15 - 5 = 10 whatever 0002 owes. 0003 has no rows at all, and a sum over
        // no rows must come out as 0 rather than null.
        db->execute(QStringLiteral("INSERT INTO RECDETL (FCUSTCODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT) "
                                   "VALUES ('0002', 'D', 40, 0, 0), ('0001', 'D', 15, 5, 0)"));
        QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")).plainText(), QStringLiteral("10"));
        QCOMPARE(OutstandingBalance(*db, QStringLiteral("0003")).plainText(), QStringLiteral("0"));
    }
}

// On the embedded database every sum searches its index on the member code; no table is read through.
void tst_outstandingbalance::eachSumIsAnIndexRange()
{
    TestEnv env;
    auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
    buildSchema(*db);
    const QString code = QStringLiteral("0001");
    // The statement takes the member code in four places, so the code is bound four times.
    const QStringList steps =
        queryPlan(*db, outstandingBalanceStatement(db->dialect()), {code, code, code, code});
    const QString all = steps.join(QLatin1Char('\n'));
    // The paid and discount sums read an index led by the member code (the item index holds both amounts).
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral(
                 R"(SEARCH RECDETL USING (COVERING )?INDEX IX_RECDETL_\w+ \(FCUSTCODE=\?\))"))),
             qPrintable(all));
    // Either index will do, as both are searched by the member code first. The pattern stops after
    // that condition, so a further one may follow it in the plan.
    QVERIFY2(all.contains(QRegularExpression(QStringLiteral(
                 R"(USING INDEX IX_CIRCULATE_(FCUSTCODE_FDOR|OPEN_FCUSTCODE) \(FCUSTCODE=\?)"))),
             qPrintable(all));
    // SQLite names a read through a whole table or index SCAN, and a lookup by key SEARCH.
    QVERIFY2(!all.contains(QStringLiteral("SCAN RECDETL")), qPrintable(all));
    // Every read of the ledger is a range of one member's rows.
    const QRegularExpression memberRange(
        QStringLiteral(R"(^SEARCH RECDETL USING (COVERING )?INDEX IX_RECDETL_\w+ \(FCUSTCODE=\?)"));
    // The first match above is satisfied by one good step. Here each step that names RECDETL must
    // pass, so a single sum falling back to another kind of read fails the test, with the whole
    // plan as its message.
    for (const QString& step : std::as_const(steps)) {
        if (step.contains(QStringLiteral("RECDETL")))
            QVERIFY2(memberRange.match(step).hasMatch(), qPrintable(all));
    }
    QVERIFY2(!all.contains(QStringLiteral("SCAN CIRCULATE")), qPrintable(all));
}

QTEST_MAIN(tst_outstandingbalance)
#include "tst_outstandingbalance.moc"
