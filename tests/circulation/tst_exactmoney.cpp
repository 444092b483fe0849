// Every save that writes money stores the exact paise figure (to the paisa, ROUND(x, 2) = x, also on the
// embedded database's binary doubles), and rows that older data stored a hair off their paisa are matched
// to the paisa by the saves' checks and the open items: on both backends.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "IssueDocument.h"
#include "ReturnReceiptSave.h"
#include "SingleReturn.h"
#include "SqlValue.h"
#include "AdvanceReceipts.h"
#include "BalanceCollection.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

namespace
{

const QDate Today(2024, 3, 15);
const QDateTime Issued(QDate(2024, 3, 12), QTime(0, 0));

// The amounts the arithmetic of binary doubles gets wrong: 30.299999999999997, 0.30000000000000004 and
// 1.1102230246251565e-16 where 30.30, 0.30 and 0 are meant.
const Money TenTenThrice = Money::fromPaise(1010) * 3;
const Money TenthPlusFifth = Money::fromPaise(10) + Money::fromPaise(20);
const Money NothingLeft = Money::fromPaise(110) - Money::fromPaise(100) - Money::fromPaise(10);

// The figures older data holds for 30.30 and 0.30 on the embedded database (the server keeps its
// decimals and stores them exactly).
const char* const OlderCharge = "30.299999999999997";
const char* const OlderPaid = "0.30000000000000004";

// Member 0001 with an employee and three discs; counters at 41.
std::unique_ptr<Connection> shop(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    insertDefaultControlRow(*db);
    db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = '41', FDOCNO = '41'"));
    db->execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
    db->execute(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('E1', 'Ravi')"));
    db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME) VALUES "
                               "('D', 'DK1', 'ALPHA'), ('D', 'DK2', 'BETA'), ('D', 'DK3', 'GAMMA')"));
    return db;
}

// The money columns of the rows a save writes.
const QList<QPair<QString, QStringList>> MoneyColumns{
    {QStringLiteral("RECDETL"),
     {QStringLiteral("FAMOUNT"), QStringLiteral("FPAYABLE"), QStringLiteral("FDISCOUNT"),
      QStringLiteral("FPAID"), QStringLiteral("FBALANCE")}},
    {QStringLiteral("CIRCULATE"),
     {QStringLiteral("FRENT"), QStringLiteral("FFINE"), QStringLiteral("FMISCFINE"), QStringLiteral("FPAID"),
      QStringLiteral("FADJUSTAMT")}}};

// "TABLE.COLUMN" of every money value not exact to the paisa, once per row.
QStringList inexactValues(Connection& db)
{
    QStringList found;
    for (const auto& [table, columns] : MoneyColumns) {
        for (const QString& column : columns) {
            const int rows =
                db.scalar(
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ROUND(%2, 2) <> %2").arg(table, column))
                    .toInt();
            for (int i = 0; i < rows; ++i)
                found << table + QLatin1Char('.') + column;
        }
    }
    return found;
}

// One ledger row's amounts as "amount/payable/discount/paid/balance", each read to the paisa.
QString ledgerRow(Connection& db, const QString& receiptNo, const QString& mediaCode)
{
    const Recordset rs = db.query(QStringLiteral("SELECT FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE FROM "
                                                 "RECDETL WHERE FRECNO = ? AND FMEDIACODE = ?"),
                                  {receiptNo, mediaCode});
    if (rs.recordCount() != 1)
        return QStringLiteral("%1 rows").arg(rs.recordCount());
    QStringList amounts;
    for (const char* column : {"FAMOUNT", "FPAYABLE", "FDISCOUNT", "FPAID", "FBALANCE"})
        amounts << rs.money(QString::fromLatin1(column)).toString();
    return amounts.join(QLatin1Char('/'));
}

ReceiptHeader header(const QString& receiptNo = {})
{
    return {receiptNo, Today, QStringLiteral("0001"), QStringLiteral("CLERK")};
}

// Ledger rows as older data wrote them, one group of values each, whose "?" is the receipt date (today),
// %1 the charge of 30.30 and %2 the payment of 0.30 as that data stored them.
void olderLedgerRows(Connection& db, const QStringList& groups)
{
    const QVariantList dates(groups.size(), SqlValue::date(Today));
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                       "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES ") +
            QString(groups.join(QLatin1String(", ")))
                .replace(QLatin1String("%1"), QLatin1String(OlderCharge))
                .replace(QLatin1String("%2"), QLatin1String(OlderPaid)),
        dates);
}

// A closed loan of DK1 under document 00007 returned on receipt 00009, with its "D" row as older data
// stored it: a charge of 30.30 with 0.30 paid.
void olderReturn(Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                              "FRENT, FFINE, FDAYS) VALUES ('00007', '0001', 'D', 'DK1', ?, ?, 10.1, %1, 3)")
                   .arg(QString::fromLatin1(OlderCharge)),
               {Issued, QDateTime(Today, QTime(0, 0))});
    olderLedgerRows(
        db, {QStringLiteral("('00009', ?, '00007', '0001', 'D', 'DK1', %1, %1, 0, %2, 30, 'D', 'CLERK')")});
}

template <typename Save> auto committed(Connection& db, Save save)
{
    Transaction t(db);
    const auto outcome = save(t);
    t.commit();
    return outcome;
}

} // namespace

class tst_exactmoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void issueAndReturn_data() { TestDatabase::addBackendRows(); }
    void issueAndReturn();
    void returnChange_data() { TestDatabase::addBackendRows(); }
    void returnChange();
    void singleReturn_data() { TestDatabase::addBackendRows(); }
    void singleReturn();
    void advance_data() { TestDatabase::addBackendRows(); }
    void advance();
    void olderChargeCollectedInTwoBalanceReceipts_data() { TestDatabase::addBackendRows(); }
    void olderChargeCollectedInTwoBalanceReceipts();
    void balanceChange_data() { TestDatabase::addBackendRows(); }
    void balanceChange();
};

// An issue at rents of 10.10, 0.10 + 0.20 and 1.10 - 1.00 - 0.10, then their return after three days.
void tst_exactmoney::issueAndReturn()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    IssueDocument document{{QString(), Today.addDays(-3), QStringLiteral("0001"), QStringLiteral("E1")}, {}};
    const QList<Money> rents{Money::fromPaise(1010), TenthPlusFifth, NothingLeft};
    for (int i = 0; i < 3; ++i)
        document.lines << IssueLine{i + 1,       QStringLiteral("D"), QStringLiteral("DK%1").arg(i + 1),
                                    rents.at(i), QString(),           QStringLiteral("A"),
                                    false};
    const IssueSaveOutcome issued = committed(*db, [&](Transaction& t) {
        return IssueDocuments::save(t, document, true, QStringLiteral("ADMIN"));
    });
    QVERIFY(issued.kind == IssueSaveOutcome::Kind::Saved);
    QCOMPARE(inexactValues(*db), QStringList());

    QList<ReturnLine> lines;
    for (int i = 0; i < 3; ++i)
        lines << ReturnLine{issued.documentNumber,
                            QStringLiteral("D"),
                            QStringLiteral("DK%1").arg(i + 1),
                            3,
                            rents.at(i) * 3,
                            true,
                            NothingLeft,
                            Money(),
                            0,
                            {}};
    lines[0].paid = TenthPlusFifth;
    lines[1].discount = TenthPlusFifth * 3;
    const ReturnReceiptSave::Outcome returned =
        committed(*db, [&](Transaction& t) { return ReturnReceiptSave::add(t, header(), lines); });
    QVERIFY(returned.saved());
    QCOMPARE(inexactValues(*db), QStringList());
    QCOMPARE(ledgerRow(*db, returned.receiptNo, QStringLiteral("DK1")),
             QStringLiteral("30.30/30.30/0.00/0.30/30.00"));
    QCOMPARE(ledgerRow(*db, returned.receiptNo, QStringLiteral("DK2")),
             QStringLiteral("0.90/0.90/0.90/0.00/0.00"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FFINE = ?"),
                        {QVariant::fromValue(TenTenThrice)})
                 .toInt(),
             1);
}

// A saved return receipt whose row older data stored a hair off its paisa is changed all the same, and
// its balance is worked out in paise.
void tst_exactmoney::returnChange()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    olderReturn(*db);
    ReturnLine line{QStringLiteral("00007"),
                    QStringLiteral("D"),
                    QStringLiteral("DK1"),
                    3,
                    TenTenThrice,
                    true,
                    TenTenThrice - TenthPlusFifth,
                    TenthPlusFifth,
                    0,
                    {}};
    line.loaded = {TenthPlusFifth, Money(), true};
    const ReturnReceiptSave::ChangeOutcome changed = committed(*db, [&](Transaction& t) {
        return ReturnReceiptSave::change(t, header(QStringLiteral("00009")), {line});
    });
    QCOMPARE(changed.message(), QString());
    QCOMPARE(ledgerRow(*db, QStringLiteral("00009"), QStringLiteral("DK1")),
             QStringLiteral("30.30/30.30/0.30/30.00/0.00"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FBALANCE = 0")).toInt(), 1);
    // Only the charge older data wrote stays as it was.
    QCOMPARE(inexactValues(*db).filter(QStringLiteral("FBALANCE")), QStringList());
    QCOMPARE(inexactValues(*db).filter(QStringLiteral("FPAID")), QStringList());
    QCOMPARE(inexactValues(*db).filter(QStringLiteral("FDISCOUNT")), QStringList());
}

// A disc taken back at the single-return counter at 10.10 a day for three days, with 0.10 + 0.20 paid and
// the rest written off; the payment edited afterwards.
void tst_exactmoney::singleReturn()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    db->execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                       "VALUES ('00007', '0001', 'D', 'DK1', ?, 10.1)"),
        {Issued});
    SingleReturnSave request;
    request.loan = {QStringLiteral("00007"),
                    QStringLiteral("0001"),
                    QStringLiteral("D"),
                    QStringLiteral("DK1"),
                    Issued,
                    QDateTime()};
    request.receivedOn = Today;
    request.days = 3;
    request.amount = SingleReturnCharge::of(Issued.date(), Today, Money::fromPaise(1010)).amount;
    request.paid = TenthPlusFifth;
    request.writeOff = request.amount - request.paid;
    QCOMPARE(request.amount, TenTenThrice);
    QVERIFY(committed(*db, [&](Transaction& t) { return SingleReturn::save(t, request); }) ==
            SingleReturn::Outcome::Saved);
    QCOMPARE(inexactValues(*db), QStringList());

    request.mode = SingleReturnSave::Mode::Edit;
    request.loan.returned = QDateTime(Today, QTime(0, 0));
    request.paid = TenTenThrice - NothingLeft;
    request.writeOff.reset();
    QVERIFY(committed(*db, [&](Transaction& t) { return SingleReturn::save(t, request); }) ==
            SingleReturn::Outcome::Saved);
    QCOMPARE(inexactValues(*db), QStringList());
    const Recordset loan = db->query(QStringLiteral("SELECT FFINE, FPAID, FADJUSTAMT FROM CIRCULATE"));
    QCOMPARE(loan.money(QStringLiteral("FFINE")), TenTenThrice);
    QCOMPARE(loan.money(QStringLiteral("FPAID")), TenTenThrice);
    QCOMPARE(loan.money(QStringLiteral("FADJUSTAMT")), Money::fromPaise(3000));
}

// An advance of 10.10 x 3, and an advance older data stored a hair off its paisa changed to 0.10 + 0.20.
void tst_exactmoney::advance()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    const QString added =
        committed(*db, [&](Transaction& t) { return AdvanceReceipts::add(t, header(), TenTenThrice); });
    QCOMPARE(ledgerRow(*db, added, QStringLiteral("X")), QStringLiteral("30.30/30.30/0.00/30.30/0.00"));
    QCOMPARE(inexactValues(*db), QStringList());

    olderLedgerRows(
        *db, {QStringLiteral("('00009', ?, 'XXXX', '0001', 'X', 'X', %1, %1, 0, %1, 0, 'A', 'CLERK')")});
    const LoadedAdvance loaded{QStringLiteral("00009"), QStringLiteral("0001"), TenTenThrice};
    QVERIFY(
        committed(*db, [&](Transaction& t) { return AdvanceReceipts::change(t, loaded, TenthPlusFifth); }));
    QCOMPARE(ledgerRow(*db, QStringLiteral("00009"), QStringLiteral("X")),
             QStringLiteral("0.30/0.30/0.00/0.30/0.00"));
    QCOMPARE(inexactValues(*db), QStringList());
}

// A charge older data stored as 30.299999999999997 is one open item of 30.30: paid 30 on one balance
// receipt and 0.30 on the next, with no second item and no refusal, and then closed.
void tst_exactmoney::olderChargeCollectedInTwoBalanceReceipts()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    olderLedgerRows(
        *db, {QStringLiteral("('00009', ?, '00007', '0001', 'D', 'DK1', %1, %1, 0, 0, %1, 'D', 'CLERK')")});
    const auto collect = [&](Money paid) {
        QList<CollectionLine> lines = BalanceCollection::openLines(*db, QStringLiteral("0001"));
        if (lines.size() != 1)
            return QStringLiteral("%1 open items").arg(lines.size());
        lines[0].paid = paid;
        CollectionSave request;
        request.header = header();
        request.lines = lines;
        const CollectionSaveResult result = BalanceCollection::save(*db, request);
        if (result.outcome != CollectionSaveResult::Outcome::Saved)
            return QStringLiteral("refused");
        return ledgerRow(*db, result.receiptNo, QStringLiteral("DK1"));
    };

    QCOMPARE(collect(Money::fromPaise(3000)), QStringLiteral("30.30/30.30/0.00/30.00/0.30"));
    // The "D" row as older data wrote it; the new row is exact.
    const QStringList olderRow{"RECDETL.FAMOUNT", "RECDETL.FPAYABLE", "RECDETL.FBALANCE"};
    QCOMPARE(inexactValues(*db), backend == Backend::Sqlite ? olderRow : QStringList());
    QCOMPARE(collect(TenthPlusFifth), QStringLiteral("30.30/0.30/0.00/0.30/0.00"));
    QCOMPARE(BalanceCollection::openLines(*db, QStringLiteral("0001")).size(), 0);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST WHERE ") +
                        openItemMembersCondition(db->dialect()))
                 .toInt(),
             0);
}

// A balance receipt whose row older data stored a hair off its paisa is changed all the same.
void tst_exactmoney::balanceChange()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env);
    olderLedgerRows(
        *db, {QStringLiteral("('00009', ?, '00007', '0001', 'D', 'DK1', %1, %1, 0, 0, %1, 'D', 'CLERK')"),
              QStringLiteral("('00010', ?, '00007', '0001', 'D', 'DK1', %1, %1, 0, %2, 30, 'B', 'CLERK')")});
    const BalanceReceipt receipt = BalanceCollection::loadReceipt(*db, QStringLiteral("00010"));
    QCOMPARE(receipt.lines.size(), 1);
    CollectionSave request;
    request.mode = CollectionSave::Mode::Change;
    request.header = header(QStringLiteral("00010"));
    request.loaded = receipt.lines;
    request.lines = receipt.lines;
    request.lines[0].paid = TenTenThrice - TenthPlusFifth;
    request.lines[0].discount = TenthPlusFifth - NothingLeft;
    QVERIFY(BalanceCollection::save(*db, request).outcome == CollectionSaveResult::Outcome::Saved);
    QCOMPARE(ledgerRow(*db, QStringLiteral("00010"), QStringLiteral("DK1")),
             QStringLiteral("30.30/30.30/0.30/30.00/0.00"));
    QCOMPARE(inexactValues(*db).size(),
             backend == Backend::Sqlite ? 3 : 0); // the "D" row as older data wrote it
    QCOMPARE(BalanceCollection::openLines(*db, QStringLiteral("0001")).size(), 0);
}

QTEST_MAIN(tst_exactmoney)
#include "tst_exactmoney.moc"
