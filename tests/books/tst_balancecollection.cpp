// The balance collection's statements, arithmetic and save, without the window, on both backends.

#include "TestDatabase.h"
#include "TestEnv.h"
#include "balance/BalanceLists.h"

#include "BalanceCollection.h"
#include "Connection.h"
#include "lookup/LookupQuery.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QTest>

#include <atomic>
#include <thread>

namespace
{

// Runs the balance collection against a small ledger built afresh for each backend row, then
// compares the stored rows, the receipt counter and the blacklist mark with expected text.
// collectionDatabase builds the ledger; a test loads a member's open lines, fills in amounts with
// paying, books them with addReceipt and reads the result back with balanceRows. Change and delete
// start from loadReceipt instead, because the save compares the loaded lines with what is stored.
// Receipts built by header share this fixed date, so expected rows can spell it out. The grid
// arithmetic test needs no database.
const QDate ReceiptDate(2024, 3, 15);

// Goes through the same parser as typed cells, so a test amount and a typed one mean the same
// value. Text without a leading number gives zero.
Money rupees(const char* text)
{
    return Money::leadingNumber(QString::fromLatin1(text));
}

// Member 0001 owes 30 on an item charged 50, 0.30 on one charged 30.30 and 20 on a disc since deleted
// from the catalogue; one item is paid in full and an advance of 300 stands. 0002 owes 60 of 100.
// 0003 is suspended, 0004 blacklisted, 0005 cancelled, 0006 owes nothing.
std::unique_ptr<Connection> collectionDatabase(Backend backend, const QString& folder)
{
    // The order matters: the schema must exist before the control row, and that row before the
    // UPDATE, which would otherwise match nothing and leave the counter unset.
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    // With 41 as the last number drawn, the first receipt a test adds is 00042. The counter itself
    // is kept without padding.
    db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
    // FSUSPEND 'F' on 0002 means not suspended, and 'B' in FDELETED is the blacklist mark. 0002
    // and 0004 carry the mark, so tests can watch it stay or go.
    db->execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND, FCANCEL, FDELETED) VALUES "
                       "('0001', 'ASHA', NULL, NULL, NULL), ('0002', 'RAVI', 'F', NULL, 'B'), "
                       "('0003', 'SUSPENDED', 'T', NULL, NULL), ('0004', 'BLACK', NULL, NULL, 'B'), "
                       "('0005', 'CANCELLED', NULL, 'C', NULL), ('0006', 'PAID UP', NULL, NULL, NULL)"));
    // The padded ' AMITABH ' shows that actors are trimmed on loading, and the NULL factor covers
    // a title without any. M009 is left out on purpose, since a ledger row below refers to it.
    db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR) VALUES "
                               "('V', 'M001', 'SHOLAY', ' AMITABH '), ('V', 'M002', 'DEEWAR', NULL), "
                               "('D', 'M003', 'LAGAAN', 'AAMIR')"));
    // D0002 is inserted ahead of D0001, so the expected order of open lines has to come from
    // sorting and not from insertion. D0007 is closed by a discount: 10 charged, 8 paid and 2
    // allowed leave 0.
    db->execute(QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, "
        "FPAYABLE, "
        "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
        "('00001', '2024-03-01', 'D0002', '0001', 'D', 'M003', 30.30, 30.30, 0, 30, 0.30, 'D', 'CLERK'), "
        "('00001', '2024-03-01', 'D0001', '0001', 'V', 'M001', 50, 50, 0, 20, 30, 'D', 'CLERK'), "
        "('00001', '2024-03-01', 'D0001', '0001', 'V', 'M002', 30, 30, 0, 30, 0, 'D', 'CLERK'), "
        "('00002', '2024-03-02', 'XXXX', '0001', 'X', 'X', 300, 300, 0, 300, 0, 'A', 'CLERK'), "
        "('00003', '2024-03-03', 'D0003', '0001', 'V', 'M009', 20, 20, 0, 0, 20, 'D', 'CLERK'), "
        "('00004', '2024-03-04', 'D0004', '0002', 'V', 'M001', 100, 100, 0, 40, 60, 'D', 'CLERK'), "
        "('00005', '2024-03-05', 'D0005', '0003', 'V', 'M002', 10, 10, 0, 0, 10, 'D', 'CLERK'), "
        "('00006', '2024-03-06', 'D0006', '0004', 'V', 'M002', 10, 10, 0, 0, 10, 'D', 'CLERK'), "
        "('00007', '2024-03-07', 'D0007', '0006', 'V', 'M002', 10, 10, 2, 8, 0, 'D', 'CLERK')"));
    return db;
}

// The number stays empty for a receipt being added, as the save draws it. It is passed in where a
// test has already drawn one and writes the ledger row itself.
ReceiptHeader header(const QString& custCode, const QString& receiptNo = {})
{
    return {receiptNo, ReceiptDate, custCode, QStringLiteral("CLERK")};
}

// Leaves the request's mode at its default, which adds a receipt. With blacklisted true an
// existing mark stays but none is set: 0001 is saved with true and still loads as not blacklisted.
// False clears the mark.
CollectionSaveResult addReceipt(Connection& db, const QString& custCode, const QList<CollectionLine>& lines,
                                bool blacklisted = true)
{
    CollectionSave request;
    request.header = header(custCode);
    request.lines = lines;
    request.blacklisted = blacklisted;
    return BalanceCollection::save(db, request);
}

// Works on its own copy, so the caller's loaded lines keep their amounts and can be reused. Calls
// can be nested to pay several lines. The index must be within the list, and leaving out the
// discount sets it to zero.
QList<CollectionLine> paying(QList<CollectionLine> lines, int index, Money paid, Money discount = {})
{
    lines[index].paid = paid;
    lines[index].discount = discount;
    return lines;
}

// Flattens a line to one string so a mismatch shows every value at once. Amounts come without
// trailing zeros, so 30.30 reads 30.3. The last field is computed by balance(), for example 30
// payable less 20 paid and 2 discount gives 8.
QString lineText(const CollectionLine& line)
{
    return QStringList{line.item.docNo,
                       line.item.mediaType,
                       line.item.mediaCode,
                       line.title,
                       line.actors,
                       line.amount.plainText(),
                       line.payable.plainText(),
                       line.paid.plainText(),
                       line.discount.plainText(),
                       line.balance().plainText()}
        .join(QLatin1Char('|'));
}

// Keeps the order of the lines, so comparing the result also checks how they were sorted.
QStringList linesText(const QList<CollectionLine>& lines)
{
    QStringList texts;
    for (const CollectionLine& line : lines)
        texts << lineText(line);
    return texts;
}

// The "B" rows, as "receipt|date|doc|member|type|code|amount|payable|discount|paid|balance|user".
QStringList balanceRows(Connection& db)
{
    // The fixture holds only 'D' and 'A' rows, so an empty result means that nothing was booked.
    // The ORDER BY makes the rows come back in the same order on both backends.
    Recordset rs = db.query(QStringLiteral(
        "SELECT FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, "
        "FPAID, FBALANCE, FUSERNAME FROM RECDETL WHERE FENTMODE = 'B' ORDER BY FRECNO, FDOCNO, FMEDIACODE"));
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells{rs.text(QStringLiteral("FRECNO")),
                          rs.dateTime(QStringLiteral("FRECDATE")).toString(QStringLiteral("dd/MM/yyyy"))};
        for (const char* field : {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE"})
            cells << rs.text(QString::fromLatin1(field));
        // Reading amounts through Money gives one spelling for both backends, however each stores
        // its decimals.
        for (const char* field : {"FAMOUNT", "FPAYABLE", "FDISCOUNT", "FPAID", "FBALANCE"})
            cells << rs.money(QString::fromLatin1(field)).plainText();
        cells << rs.text(QStringLiteral("FUSERNAME"));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Reads without a WHERE, relying on the single control row the fixture inserts. The value is the
// last number drawn, unpadded: '42' after receipt 00042.
QString counter(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString();
}

// A NULL mark and an empty one both come back as empty text here. Tests that need to know the mark
// became NULL query the column themselves.
QString blacklistMark(Connection& db, const QString& custCode)
{
    return db.scalar(QStringLiteral("SELECT FDELETED FROM MASCUST WHERE FCUSTCODE = ?"), {custCode})
        .toString();
}

} // namespace

// Qt Test calls each slot once per row of its _data function, so a test that takes its rows from
// addBackendRows runs separately on each backend. Each run builds its own database, so no test
// depends on receipts left by another.
class tst_balancecollection : public QObject
{
    Q_OBJECT

private slots:
    void openItemsAndMembers_data() { TestDatabase::addBackendRows(); }
    void openItemsAndMembers();
    void gridArithmetic_data();
    void gridArithmetic();
    void addingBooksOneRowPerItem_data() { TestDatabase::addBackendRows(); }
    void addingBooksOneRowPerItem();
    void adjacentRepeatsAndEmptyLinesAreSkipped_data() { TestDatabase::addBackendRows(); }
    void adjacentRepeatsAndEmptyLinesAreSkipped();
    void aBalanceTakenElsewhereIsRefused_data() { TestDatabase::addBackendRows(); }
    void aBalanceTakenElsewhereIsRefused();
    void aSaveWaitsForAnotherCounterThenIsRefused_data() { TestDatabase::addBackendRows(); }
    void aSaveWaitsForAnotherCounterThenIsRefused();
    void changeRewritesOnlyThisReceipt_data() { TestDatabase::addBackendRows(); }
    void changeRewritesOnlyThisReceipt();
    void deleteAndTheBlacklistMark_data() { TestDatabase::addBackendRows(); }
    void deleteAndTheBlacklistMark();
    void aFailureKeepsNothing_data() { TestDatabase::addBackendRows(); }
    void aFailureKeepsNothing();
    void lookupAgreesWithTheOpenItems_data() { TestDatabase::addBackendRows(); }
    void lookupAgreesWithTheOpenItems();
    void loadingAReceipt_data() { TestDatabase::addBackendRows(); }
    void loadingAReceipt();
};

// Covers the reading side: which lines count as open, which members may be chosen, and what the
// lookup offers.
void tst_balancecollection::openItemsAndMembers()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());

    // The member code is trimmed before it is matched. Of the five rows of 0001, the item paid in
    // full and the advance drop out. M009 has no catalogue entry but is still owed, so its line
    // stays with blank title and actors.
    const QList<CollectionLine> lines = BalanceCollection::openLines(*db, QStringLiteral(" 0001 "));
    QCOMPARE(linesText(lines), (QStringList{QStringLiteral("D0001|V|M001|SHOLAY|AMITABH|50|30|0|0|30"),
                                            QStringLiteral("D0002|D|M003|LAGAAN|AAMIR|30.3|0.3|0|0|0.3"),
                                            QStringLiteral("D0003|V|M009|||20|20|0|0|20")}));
    // 30 + 0.3 + 20 = 50.3, the sum of what is open and not of what was charged.
    QCOMPARE(BalanceCollection::totals(lines).payable.plainText(), QStringLiteral("50.3"));
    // 8 paid and 2 discount cover the 10 charged, so a discount closes an item just as a payment
    // does.
    QVERIFY(BalanceCollection::openLines(*db, QStringLiteral("0006")).isEmpty());

    // Suspended members are refused; cancelled and blacklisted ones are taken.
    QVERIFY(BalanceCollection::member(*db, QStringLiteral("0003")).isEmpty());
    QVERIFY(!BalanceCollection::isBlacklisted(BalanceCollection::member(*db, QStringLiteral("0001"))));
    QVERIFY(BalanceCollection::isBlacklisted(BalanceCollection::member(*db, QStringLiteral("0004"))));
    QCOMPARE(BalanceCollection::member(*db, QStringLiteral("0005")).text(QStringLiteral("FCUSTNAME")),
             QStringLiteral("CANCELLED"));

    // Typed text is only ever a value.
    for (const QString& typed : {QStringLiteral("X' OR '1'='1"), QStringLiteral("O'BRIEN")}) {
        // Pasted into the statement, the first text would make the condition true for every row
        // and the second would end the string early. As bound values both match nothing, so each
        // call gives an empty answer and no error.
        QVERIFY(BalanceCollection::member(*db, typed).isEmpty());
        QVERIFY(BalanceCollection::openLines(*db, typed).isEmpty());
        QVERIFY(!BalanceCollection::balanceReceiptExists(*db, typed));
        QVERIFY(BalanceCollection::loadReceipt(*db, typed).lines.isEmpty());
    }

    // While adding, the lookup offers exactly the members with an open item (the suspended one too).
    QStringList codes;
    for (const LookupRow& row : runLookup(*db, BalanceLists::memberLookup(true, db->dialect())))
        codes << row.code;
    // Sorted here because this check is about which members are offered, not in what order. 0005
    // has no ledger rows and 0006 owes nothing, so neither appears.
    codes.sort();
    QCOMPARE(codes, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                 QStringLiteral("0004")}));
    // Outside adding, the open balance plays no part and all six members are offered.
    QCOMPARE(runLookup(*db, BalanceLists::memberLookup(false, db->dialect())).size(), 6);
    QVERIFY(BalanceCollection::browse().isEmpty());
}

void tst_balancecollection::gridArithmetic_data()
{
    QTest::addColumn<int>("leftColumn");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("recalculates");
    QTest::addColumn<QString>("lineBalance");
    QTest::addColumn<QString>("balanceTotal");

    // Line 2 of three; Payable? 50 on it, "Tot. Amt." 80, the other lines paid 10 and nothing.
    QTest::newRow("paid, to the right") << 8 << 2 << "30"
                                        << "5" << true << "15"
                                        << "35";
    QTest::newRow("discount, down") << 9 << 3 << "30"
                                    << "5" << true << "15"
                                    << "35";
    QTest::newRow("paid, up") << 8 << 1 << "30"
                              << "5" << false << ""
                              << "";
    QTest::newRow("title, right") << 4 << 2 << "30"
                                  << "5" << false << ""
                                  << "";
    // Overpaying is not capped at zero: 50 - 80 = -30 on the line, and 80 - (10 + 80) = -10 in the
    // total.
    QTest::newRow("overpaid") << 8 << 2 << "80"
                              << "" << true << "-30"
                              << "-10";
    // Text without a number counts as nothing paid, so the line stays at 50 and only the other
    // line's 10 comes off the total.
    QTest::newRow("letters") << 8 << 2 << "abc"
                             << "" << true << "50"
                             << "70";
    // Digits before the letters still count: 12 is taken, giving 50 - 12 = 38 and 80 - 22 = 58.
    QTest::newRow("leading number") << 8 << 2 << "12abc"
                                    << "" << true << "38"
                                    << "58";
}

void tst_balancecollection::gridArithmetic()
{
    QFETCH(int, leftColumn);
    QFETCH(int, newRow);
    QFETCH(QString, paid);
    QFETCH(QString, discount);
    QFETCH(bool, recalculates);
    QFETCH(QString, lineBalance);
    QFETCH(QString, balanceTotal);

    // The middle argument is the line being left, fixed at 2, so a newRow of 1 is a move up and 3
    // a move down.
    QCOMPARE(BalanceCollection::recalculates(leftColumn, 2, newRow), recalculates);
    if (!recalculates)
        return;
    const Money payable = rupees("50");
    const Money linePaid = Money::leadingNumber(paid);
    const Money lineDiscount = Money::leadingNumber(discount);
    QCOMPARE((payable - linePaid - lineDiscount).plainText(), lineBalance);
    // columnSum takes the raw cell texts, so unreadable input is dealt with inside the sum and a
    // caller need not clean it first.
    const Money paidTotal = BalanceCollection::columnSum({QStringLiteral("10"), paid, QString()});
    const Money discountTotal = BalanceCollection::columnSum({QString(), discount, QString()});
    // The discount total comes before the paid total in the arguments. Both are subtracted, so a
    // swap would not show in the result.
    QCOMPARE(BalanceCollection::balanceTotal(rupees("80"), discountTotal, paidTotal).plainText(),
             balanceTotal);
    // Neither 10.1 nor 20.2 has an exact binary fraction; the sum must still come out as exactly
    // 30.3.
    QCOMPARE(BalanceCollection::columnSum({QStringLiteral("10.1"), QStringLiteral("20.2")}).plainText(),
             QStringLiteral("30.3"));
}

// Follows two receipts in a row, so that numbering, carried balances and the closing of items are
// checked together.
void tst_balancecollection::addingBooksOneRowPerItem()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());

    // 100 charged, 40 paid at the return: Paid 50 and Disc. 10 close it.
    const QList<CollectionLine> ravi = BalanceCollection::openLines(*db, QStringLiteral("0002"));
    // The trailing space in the member code must not reach the ledger: the booked row holds plain
    // 0002.
    const CollectionSaveResult first =
        addReceipt(*db, QStringLiteral("0002 "), paying(ravi, 0, rupees("50"), rupees("10")));
    QCOMPARE(first.outcome, CollectionSaveResult::Outcome::Saved);
    QCOMPARE(first.receiptNo, QStringLiteral("00042"));
    QCOMPARE(counter(*db), QStringLiteral("42"));
    // FAMOUNT repeats the original charge of 100, while FPAYABLE holds the 60 open before this
    // receipt. 60 - 50 - 10 leaves the balance of 0.
    QCOMPARE(balanceRows(*db),
             QStringList{QStringLiteral("00042|15/03/2024|D0004|0002|V|M001|100|60|10|50|0|CLERK")});
    QVERIFY(BalanceCollection::openLines(*db, QStringLiteral("0002")).isEmpty());
    QCOMPARE(blacklistMark(*db, QStringLiteral("0002")), QStringLiteral("B")); // the box was ticked

    // Paid 1 on the 0.30 still open closes it at -0.7; the other lines are booked with nothing paid.
    const QList<CollectionLine> asha = BalanceCollection::openLines(*db, QStringLiteral("0001"));
    // Index 1 is D0002, because the open lines are sorted by document number.
    QCOMPARE(addReceipt(*db, QStringLiteral("0001"), paying(asha, 1, rupees("1"))).receiptNo,
             QStringLiteral("00043"));
    // mid(1) skips the row of receipt 00042 that was checked above.
    QCOMPARE(balanceRows(*db).mid(1),
             (QStringList{QStringLiteral("00043|15/03/2024|D0001|0001|V|M001|50|30|0|0|30|CLERK"),
                          QStringLiteral("00043|15/03/2024|D0002|0001|D|M003|30.3|0.3|0|1|-0.7|CLERK"),
                          QStringLiteral("00043|15/03/2024|D0003|0001|V|M009|20|20|0|0|20|CLERK")}));
    // The overpaid item is gone from the open lines, since a negative balance counts as closed.
    // The rows booked with nothing paid leave D0001 at 30 and D0003 at 20.
    QCOMPARE(linesText(BalanceCollection::openLines(*db, QStringLiteral("0001"))),
             (QStringList{QStringLiteral("D0001|V|M001|SHOLAY|AMITABH|50|30|0|0|30"),
                          QStringLiteral("D0003|V|M009|||20|20|0|0|20")}));
    QCOMPARE(counter(*db), QStringLiteral("43"));
}

// Shows which grid lines the save passes over, and that hasItemLine judges a line by its item
// code.
void tst_balancecollection::adjacentRepeatsAndEmptyLinesAreSkipped()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    QList<CollectionLine> lines = BalanceCollection::openLines(*db, QStringLiteral("0001"));
    lines.insert(1, lines.at(0)); // the same item twice in a row
    // A copy of the D0002 line that keeps its open amount but has a blank code, so the code alone
    // decides that it is skipped. The list is now D0001, D0001, the blank line, D0002, D0003, and
    // three rows are booked from it.
    CollectionLine empty = lines.at(2);
    empty.item.mediaCode = QStringLiteral("  ");
    lines.insert(2, empty);
    QCOMPARE(addReceipt(*db, QStringLiteral("0001"), lines).outcome, CollectionSaveResult::Outcome::Saved);
    QCOMPARE(balanceRows(*db).size(), 3);
    QVERIFY(BalanceCollection::hasItemLine(lines));
    QVERIFY(!BalanceCollection::hasItemLine({empty}));
    QVERIFY(!BalanceCollection::hasItemLine({}));
}

// Two connections load the same open 60 before either saves. The later save must notice that its
// payable is out of date, or the item would be paid twice.
void tst_balancecollection::aBalanceTakenElsewhereIsRefused()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = collectionDatabase(backend, env.folder());
    // Opened from the first connection's settings, so both work on the same database.
    auto second = Connection::open(first->settings());

    const QList<CollectionLine> firstLines = BalanceCollection::openLines(*first, QStringLiteral("0002"));
    const QList<CollectionLine> secondLines = BalanceCollection::openLines(*second, QStringLiteral("0002"));
    QCOMPARE(addReceipt(*second, QStringLiteral("0002"), paying(secondLines, 0, rupees("30"))).outcome,
             CollectionSaveResult::Outcome::Saved);

    // The other receipt left 30 open, so paying against the loaded 60 is refused with an outcome
    // and not an exception. Passing false also asks for the mark to be cleared, which lets the
    // checks below show that a refused save changes nothing at all: no row, no number, no mark.
    QCOMPARE(addReceipt(*first, QStringLiteral("0002"), paying(firstLines, 0, rupees("60")), false).outcome,
             CollectionSaveResult::Outcome::BalanceChanged);
    QCOMPARE(balanceRows(*first),
             QStringList{QStringLiteral("00042|15/03/2024|D0004|0002|V|M001|100|60|0|30|30|CLERK")});
    QCOMPARE(counter(*first), QStringLiteral("42"));
    QCOMPARE(blacklistMark(*first, QStringLiteral("0002")), QStringLiteral("B"));

    // Loaded again, the open 30 is taken.
    const QList<CollectionLine> again = BalanceCollection::openLines(*first, QStringLiteral("0002"));
    QCOMPARE(addReceipt(*first, QStringLiteral("0002"), paying(again, 0, rupees("30"))).outcome,
             CollectionSaveResult::Outcome::Saved);
}

// Here the competing receipt is not yet committed when the save starts. The save has to wait for
// it and then compare balances; reading too early would still show 60 open and book a second
// payment.
void tst_balancecollection::aSaveWaitsForAnotherCounterThenIsRefused()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = collectionDatabase(backend, env.folder());
    auto other = Connection::open(first->settings());
    const QList<CollectionLine> lines = BalanceCollection::openLines(*first, QStringLiteral("0002"));

    // Another counter is in the middle of booking the same item.
    Transaction saving(*other);
    const QString number = drawReceiptNumber(saving);
    insertLedgerRow(saving,
                    LedgerRow::balancePayment(header(QStringLiteral("0002"), number), lines.at(0).item,
                                              lines.at(0).amount, lines.at(0).payable, rupees("10"), {}));

    // These locals are shared with the thread by reference. The outcome and the error text are
    // read after join(), and the atomic flag is the one value looked at while the thread may still
    // be running.
    CollectionSaveResult result;
    QString failure;
    std::atomic<bool> done = false;
    std::thread counter2([&] {
        try {
            // The thread opens its own connection, as the one on the main thread must not be used
            // from two threads at once.
            auto connection = Connection::open(first->settings());
            result = addReceipt(*connection, QStringLiteral("0002"), paying(lines, 0, rupees("60")));
        } catch (const DbError& e) {
            // An exception leaving the thread function would end the whole process, so the text is
            // kept and checked on the main thread.
            failure = e.numberAndText();
        }
        done = true;
    });
    // Gives the save time to reach the lock. If it finishes within these 300 ms, it did not wait.
    QTest::qWait(300);
    QVERIFY2(!done, "the save did not wait for the other counter");
    // Releases the lock. The waiting save now finds 60 - 10 = 50 open where its line says 60, and
    // is refused.
    saving.commit();
    counter2.join();
    // Empty text means the wait ended in a normal outcome and not in a database error such as a
    // lock timeout.
    QCOMPARE(failure, QString());
    QCOMPARE(result.outcome, CollectionSaveResult::Outcome::BalanceChanged);
    QCOMPARE(balanceRows(*first).size(), 1);
    // 42 was drawn by the other counter; the refused save used up no number of its own.
    QCOMPARE(counter(*first), QStringLiteral("42"));
}

// Books two receipts on the same items, changes the earlier one and checks that the later one, the
// original charge and the counter stay as they were.
void tst_balancecollection::changeRewritesOnlyThisReceipt()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    const QList<CollectionLine> open = BalanceCollection::openLines(*db, QStringLiteral("0001"));
    addReceipt(*db, QStringLiteral("0001"), paying(open, 0, rupees("10"))); // 00042
    addReceipt(*db, QStringLiteral("0001"),
               paying(BalanceCollection::openLines(*db, QStringLiteral("0001")), 0,
                      rupees("5"))); // 00043

    const BalanceReceipt loaded = BalanceCollection::loadReceipt(*db, QStringLiteral("00042"));
    CollectionSave request;
    request.mode = CollectionSave::Mode::Change;
    // The date and user differ from the stored ones on purpose. The rows below still show
    // 15/03/2024 and CLERK, so a change keeps both from the first booking.
    request.header = {loaded.receiptNo, QDate(2024, 4, 1), loaded.custCode, QStringLiteral("ADMIN")};
    // What the editor saw when loading. The save compares it with the stored rows to detect a
    // change made in between.
    request.loaded = loaded.lines;
    request.lines = paying(loaded.lines, 0, rupees("12"), rupees("3"));
    request.blacklisted = true;
    QCOMPARE(BalanceCollection::save(*db, request).outcome, CollectionSaveResult::Outcome::Saved);
    // The changed line becomes 30 - 12 - 3 = 15. Receipt 00043 keeps its payable of 20, the amount
    // open when it was booked, and is not recalculated from the new figures.
    QCOMPARE(balanceRows(*db),
             (QStringList{QStringLiteral("00042|15/03/2024|D0001|0001|V|M001|50|30|3|12|15|CLERK"),
                          QStringLiteral("00042|15/03/2024|D0002|0001|D|M003|30.3|0.3|0|0|0.3|CLERK"),
                          QStringLiteral("00042|15/03/2024|D0003|0001|V|M009|20|20|0|0|20|CLERK"),
                          QStringLiteral("00043|15/03/2024|D0001|0001|V|M001|50|20|0|5|15|CLERK"),
                          QStringLiteral("00043|15/03/2024|D0002|0001|D|M003|30.3|0.3|0|0|0.3|CLERK"),
                          QStringLiteral("00043|15/03/2024|D0003|0001|V|M009|20|20|0|0|20|CLERK")}));
    QCOMPARE(db->scalar(QStringLiteral("SELECT FPAID FROM RECDETL WHERE FENTMODE = 'D' AND FDOCNO = 'D0001' "
                                       "AND FMEDIACODE = 'M001'"))
                 .toInt(),
             20);
    QCOMPARE(counter(*db), QStringLiteral("43"));

    // The same stale load saved again: the first line no longer stands as loaded.
    request.lines = paying(loaded.lines, 0, rupees("1"));
    // The request still carries a loaded payment of 10, while the row now holds 12 and a discount
    // of 3. The mismatch refuses the save and the row keeps those values.
    QCOMPARE(BalanceCollection::save(*db, request).outcome, CollectionSaveResult::Outcome::ReceiptChanged);
    QCOMPARE(balanceRows(*db).constFirst(),
             QStringLiteral("00042|15/03/2024|D0001|0001|V|M001|50|30|3|12|15|CLERK"));
}

// Deletes the same receipt twice, with the box ticked and then unticked, to separate what happens
// to the mark from what happens to the ledger.
void tst_balancecollection::deleteAndTheBlacklistMark()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    addReceipt(*db, QStringLiteral("0004"), BalanceCollection::openLines(*db, QStringLiteral("0004")), true);
    QCOMPARE(blacklistMark(*db, QStringLiteral("0004")), QStringLiteral("B"));

    const BalanceReceipt loaded = BalanceCollection::loadReceipt(*db, QStringLiteral("00042"));
    QVERIFY(loaded.blacklisted);
    CollectionSave request;
    request.mode = CollectionSave::Mode::Delete;
    request.header = {loaded.receiptNo, loaded.receiptDate, loaded.custCode, QStringLiteral("CLERK")};
    request.lines = loaded.lines;
    request.loaded = loaded.lines;
    request.blacklisted = true;
    QCOMPARE(BalanceCollection::save(*db, request).outcome, CollectionSaveResult::Outcome::Saved);
    // A ticked box leaves the mark in place in delete mode too.
    QCOMPARE(blacklistMark(*db, QStringLiteral("0004")), QStringLiteral("B"));
    request.blacklisted = false;
    QCOMPARE(BalanceCollection::save(*db, request).outcome, CollectionSaveResult::Outcome::Saved);
    // Asked of the database directly, because blacklistMark could not tell NULL from an empty
    // text.
    QVERIFY(db->scalar(QStringLiteral("SELECT FDELETED FROM MASCUST WHERE FCUSTCODE = '0004'")).isNull());
    // The ledger row of 00042 is still there after both saves in delete mode, and the counter has
    // not moved. The effect seen here is on the mark.
    QCOMPARE(balanceRows(*db).size(), 1);
    QCOMPARE(counter(*db), QStringLiteral("42"));

    // Unticked while adding: the mark goes with the receipt.
    addReceipt(*db, QStringLiteral("0002"), BalanceCollection::openLines(*db, QStringLiteral("0002")), false);
    QVERIFY(db->scalar(QStringLiteral("SELECT FDELETED FROM MASCUST WHERE FCUSTCODE = '0002'")).isNull());
}

// Makes one statement of the save fail and checks that the whole receipt is rolled back with it.
void tst_balancecollection::aFailureKeepsNothing()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    // The injector sees each statement's text and can answer with an error in its place. Matching
    // the start of the member update lets the other statements of the save through.
    db->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
        if (sql.startsWith(QLatin1String("UPDATE MASCUST")))
            return DbError(-2147217900, QStringLiteral("injected"));
        return std::nullopt;
    });
    // The box must be unticked, since clearing the mark is what issues the member update. The
    // error has to reach the caller as a DbError and not be turned into an outcome.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             addReceipt(*db, QStringLiteral("0002"),
                                        BalanceCollection::openLines(*db, QStringLiteral("0002")), false));
    db->setFailureInjector({});
    // No row, the counter back at 41 and the mark still set: the number drawn for the failed
    // receipt is given back too.
    QVERIFY(balanceRows(*db).isEmpty());
    QCOMPARE(counter(*db), QStringLiteral("41"));
    QCOMPARE(blacklistMark(*db, QStringLiteral("0002")), QStringLiteral("B"));
}

// The lookup finds the members from their unpaid rows, ItemBalance by grouping: on ledgers of every shape
// the program writes they name the same members.
void tst_balancecollection::lookupAgreesWithTheOpenItems()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    db->execute(QStringLiteral(
        "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0101', 'A'), ('0102', 'B'), ('0103', 'C'), "
        "('0104', 'D'), ('0105', 'E'), ('0106', 'F'), ('0107', 'G')"));
    // 'B' rows repeat the charge, which must count once: 0101 is 100 - 40 - 50 - 10 = 0, though
    // its two rows show 100 each. Missing amounts count as zero, so 0102 owes 100 - 90 = 10. For
    // 0104, 0.3 - 0.1 - 0.2 must be exactly 0, which binary floating point would miss. 0105 owes
    // 12 - 2 = 10 on its second charge and 0106 owes 0.01.
    db->execute(QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAID, FDISCOUNT, "
        "FENTMODE) VALUES "
        // closed in two steps
        "('00101', 'D0101', '0101', 'V', 'M001', 100, 40, 0, 'D'), ('00102', 'D0101', '0101', 'V', 'M001', "
        "100, 50, 10, 'B'), "
        // left open after two steps, amounts missing on one row
        "('00103', 'D0102', '0102', 'V', 'M001', 100, NULL, NULL, 'D'), ('00104', 'D0102', '0102', 'V', "
        "'M001', 100, 90, NULL, 'B'), "
        // paid over
        "('00105', 'D0103', '0103', 'V', 'M001', 20, 30, 0, 'D'), "
        // tenths that add up exactly
        "('00106', 'D0104', '0104', 'V', 'M001', 0.3, 0.1, 0, 'D'), ('00107', 'D0104', '0104', 'V', 'M001', "
        "0.3, 0.2, 0, 'B'), "
        // one disc, two charges: the second still open
        "('00108', 'D0105', '0105', 'V', 'M001', 10, 10, 0, 'D'), ('00109', 'D0105', '0105', 'V', 'M001', "
        "12, 0, 2, 'D'), "
        // the same disc on two documents: the first closed, the second open by a paisa
        "('00110', 'D0106', '0106', 'V', 'M001', 10, 10, 0, 'D'), ('00111', 'D0107', '0106', 'V', 'M001', "
        "10, 9.99, 0, 'D'), "
        // an advance only
        "('00112', 'XXXX', '0107', 'X', 'X', 300, 300, 0, 'A')"));
    QStringList owing;
    Recordset members = db->query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE"));
    // Asks ItemBalance about every member, those of the base fixture included, so the suspended
    // 0003 with its open 10 is compared as well.
    for (members.moveFirst(); !members.eof(); members.moveNext()) {
        const QString code = members.text(QStringLiteral("FCUSTCODE"));
        if (!ItemBalance(*db, code).isEmpty())
            owing << code;
    }
    QStringList offered;
    for (const LookupRow& row : runLookup(*db, BalanceLists::memberLookup(true, db->dialect())))
        offered << row.code;
    // Brings the offered codes into the order of the member query above; the lists are compared
    // position by position.
    offered.sort();
    QCOMPARE(offered, owing);
    // Agreement alone would also hold if both sides made the same mistake, so the expected members
    // are named outright.
    QVERIFY(owing.contains(QStringLiteral("0102")) && owing.contains(QStringLiteral("0105")) &&
            owing.contains(QStringLiteral("0106")));
    QVERIFY(!owing.contains(QStringLiteral("0101")) && !owing.contains(QStringLiteral("0103")) &&
            !owing.contains(QStringLiteral("0104")) && !owing.contains(QStringLiteral("0107")));
}

// Books a receipt with two lines paid and reads it back, checking the stored values, the catalogue
// texts and the totals.
void tst_balancecollection::loadingAReceipt()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = collectionDatabase(backend, env.folder());
    const QList<CollectionLine> open = BalanceCollection::openLines(*db, QStringLiteral("0001"));
    // The inner call pays 20 with a discount of 2 on D0001, the outer one adds 20 on D0003. D0002
    // stays unpaid.
    addReceipt(*db, QStringLiteral("0001"),
               paying(paying(open, 0, rupees("20"), rupees("2")), 2, rupees("20")));

    QVERIFY(BalanceCollection::balanceReceiptExists(*db, QStringLiteral("00042")));
    // The number must match exactly: unpadded 42 and a leading space are refused, unlike member
    // codes, which are trimmed. 00001 and 00002 exist in the ledger but as a return and an
    // advance, not as balance receipts.
    for (const char* refused : {"42", "00002", "00001", " 00042"})
        QVERIFY2(!BalanceCollection::balanceReceiptExists(*db, QString::fromLatin1(refused)), refused);

    const BalanceReceipt receipt = BalanceCollection::loadReceipt(*db, QStringLiteral("00042"));
    QCOMPARE(receipt.receiptNo, QStringLiteral("00042"));
    QCOMPARE(receipt.receiptDate, ReceiptDate);
    QCOMPARE(receipt.custCode, QStringLiteral("0001"));
    QCOMPARE(receipt.custName, QStringLiteral("ASHA"));
    // The receipt was saved with the box ticked, yet 0001 had no mark, so none is reported.
    QVERIFY(!receipt.blacklisted);
    // Payable is the amount open before this receipt, so the first line reads 30 - 20 - 2 = 8.
    // Reading it as the amount still open now would take the payment off twice.
    QCOMPARE(linesText(receipt.lines),
             (QStringList{QStringLiteral("D0001|V|M001|SHOLAY|AMITABH|50|30|20|2|8"),
                          QStringLiteral("D0002|D|M003|LAGAAN|AAMIR|30.3|0.3|0|0|0.3"),
                          QStringLiteral("D0003|V|M009|||20|20|20|0|0")}));
    // The balance total agrees both ways: 8 + 0.3 + 0 over the lines, and 50.3 - 40 - 2 from the
    // other totals.
    const CollectionTotals totals = BalanceCollection::totals(receipt.lines);
    QCOMPARE(QStringList({totals.payable.plainText(), totals.paid.plainText(), totals.discount.plainText(),
                          totals.balance.plainText()}),
             (QStringList{QStringLiteral("50.3"), QStringLiteral("40"), QStringLiteral("2"),
                          QStringLiteral("8.3")}));
}

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(tst_balancecollection)
#include "tst_balancecollection.moc"
