// Calling a saved return receipt up and changing it without the window, on both backends: the load, the
// rewrite of paid amounts and discounts, taking a disc back off the receipt and the refusals that keep
// the ledger, the loans and the discs' holders consistent.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "OutstandingBalance.h"
#include "ReceiptLedger.h"
#include "ReturnCharge.h"
#include "ReturnReceiptLoad.h"
#include "ReturnReceiptSave.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QTest>

namespace
{

// Three days separate issue and receipt, and the charges used below follow from that: 3 x 10 = 30
// for DK1 and DK2, 3 x 5 = 15 for DK3. Moving either date means reworking the charges, the days
// and the expected balances.
const QDate ReceiptDate(2024, 3, 15);
const QDate Issued(2024, 3, 12);

// Only for literals that Money::parse accepts, since the result is dereferenced without a check.
Money rupees(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Member 0001 took DK1, DK2 (10 a day) and DK3 (5 a day, home delivery) under document 00007 on 12/03;
// member 0002 exists. Nothing returned yet; the counter at 41.
std::unique_ptr<Connection> shop(Backend backend, const QString& folder)
{
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    // The control row has to be inserted first, because an UPDATE on an empty table would change
    // nothing and the receipt number would not start from 41.
    db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
    db->execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) VALUES "
                               "('0001', 'ASHA', '9876543210'), ('0002', 'RAVI', NULL)"));
    // The blanks around A1 and the null FACTOR of DK2 are deliberate: the load test expects the
    // first to come back trimmed and the second as a null string.
    db->execute(QStringLiteral(
        "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR, FLOCATION, FTAKEN) VALUES "
        "('D', 'DK1', 'ALPHA', ' A1 ', 'R1', '0001'), ('D', 'DK2', 'BETA', NULL, NULL, '0001'), "
        "('D', 'DK3', 'GAMMA', 'C1', 'R3', '0001')"));
    // DK3 is the only loan with a null FEMPCODE, and the load test depends on that for its home
    // delivery mark. The three placeholders take the same issue date.
    db->execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                               "FRENT, FEMPCODE) VALUES "
                               "('00007', '0001', 'D', 'DK1', ?, 10, 'D'), "
                               "('00007', '0001', 'D', 'DK2', ?, 10, 'D'), "
                               "('00007', '0001', 'D', 'DK3', ?, 5, NULL)"),
                {Issued, Issued, Issued});
    return db;
}

// Builds a ticked line under document 00007. The charge is passed in, not worked out from the
// days, so a caller must keep it in step with the rent; the days are fixed at 3.
ReturnLine returned(const char* code, const char* charge, const char* paid, const char* discount)
{
    ReturnLine line;
    line.docNo = QStringLiteral("00007");
    line.mediaType = QStringLiteral("D");
    line.mediaCode = QString::fromLatin1(code);
    line.days = 3;
    line.charge = rupees(charge);
    line.returning = true;
    line.paid = rupees(paid);
    line.discount = rupees(discount);
    return line;
}

// Receipt 00042 of member 0001, taken by CLERK: DK1 charged 30, paid 20, discount 5; DK2 30 paid 30;
// DK3 15 unpaid.
void saveReceipt(Connection& db)
{
    Transaction t(db);
    // The header goes in without a receipt number, and the tests then find the receipt as 00042,
    // one past the counter of 41.
    const auto outcome =
        ReturnReceiptSave::add(t, {QString(), ReceiptDate, QStringLiteral("0001"), QStringLiteral("CLERK")},
                               {returned("DK1", "30", "20", "5"), returned("DK2", "30", "30", "0"),
                                returned("DK3", "15", "0", "0")});
    QVERIFY(outcome.saved());
    t.commit();
}

// A later balance receipt 00043 collecting 5 on the disc given.
void laterBalanceRow(Connection& db, const char* code, const char* amount)
{
    // The row is written straight into RECDETL with entry mode B, so the counter in CONTROL stays
    // where it was. The amount is the disc's original charge, 30 for DK1 or 15 for DK3, while
    // payable and paid are both 5 and leave a balance of 0.
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                       "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                       "('00043', ?, '00007', '0001', 'D', ?, ?, 5, 0, 5, 0, 'B', 'CLERK')"),
        {ReceiptDate.addDays(1), QString::fromLatin1(code), QVariant::fromValue(rupees(amount))});
}

// The receipt's lines as loaded, ready to be changed.
QList<ReturnLine> loadedLines(Connection& db, const QString& receiptNo = QStringLiteral("00042"))
{
    QList<ReturnLine> lines;
    // The range is a data member of the returned receipt, which keeps that temporary alive for the
    // whole loop. An accessor returning a reference would not give the same guarantee.
    for (const LoadedReturnLine& line : ReturnReceiptLoad::load(db, receiptNo).lines)
        lines << line.asReturnLine();
    return lines;
}

// Hands back a reference into the caller's list, so an assignment through it changes the line that
// is later submitted. It stays valid only while the list is not resized. An unknown code ends the
// program through qFatal, so no return value is needed after the loop.
ReturnLine& lineOf(QList<ReturnLine>& lines, const char* code)
{
    for (ReturnLine& line : lines) {
        if (line.mediaCode == QLatin1String(code))
            return line;
    }
    qFatal("no line %s", code);
}

ReceiptHeader changeHeader(const QString& member = QStringLiteral("0001"),
                           const QString& receiptNo = QStringLiteral("00042"))
{
    return {receiptNo, ReceiptDate, member, QStringLiteral("CLERK")};
}

// Commits only when the change was accepted. On a refusal the transaction goes out of scope
// uncommitted, and the snapshot comparisons rely on that to find the tables as they were.
ReturnReceiptSave::ChangeOutcome change(Connection& db, const QList<ReturnLine>& lines,
                                        const ReceiptHeader& header = changeHeader())
{
    Transaction t(db);
    const ReturnReceiptSave::ChangeOutcome outcome = ReturnReceiptSave::change(t, header, lines);
    if (outcome.saved())
        t.commit();
    return outcome;
}

// Every row of the three tables a change writes, to show that a refused change wrote nothing.
QStringList snapshot(Connection& db)
{
    QStringList rows;
    // A fixed sort order makes two snapshots comparable as plain lists. Only the columns named
    // here are compared, so a column that a change newly writes must be added or a stray write to
    // it goes unnoticed. FRECNO comes first so that a filter on "00043|" picks out that receipt's
    // rows.
    for (const char* sql :
         {"SELECT FRECNO, FENTMODE, FMEDIACODE, FAMOUNT, FPAYABLE, FPAID, FDISCOUNT, FBALANCE, FUSERNAME, "
          "FRECDATE FROM RECDETL ORDER BY FRECNO, FMEDIACODE",
          "SELECT FDOCNO, FMEDIACODE, FDOR, FDAYS, FFINE, FRATING, FUSERREC, FPAID FROM CIRCULATE "
          "ORDER BY FDOCNO, FMEDIACODE",
          "SELECT FMEDIACODE, FTAKEN FROM MASMEDIA ORDER BY FMEDIACODE"}) {
        Recordset rs = db.query(QString::fromLatin1(sql));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (const QString& field : rs.fieldNames())
                values << rs.text(field);
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Tied to receipt 00042, so a later balance row for the same disc is not picked up. The recordset
// is empty once the disc has been taken off the receipt.
Recordset returnRow(Connection& db, const char* code)
{
    return db.query(QStringLiteral("SELECT * FROM RECDETL WHERE FRECNO = '00042' AND FMEDIACODE = ?"),
                    {QString::fromLatin1(code)});
}

// Tied to document 00007, so a second loan of the same disc under 00009 does not get in the way.
Recordset loan(Connection& db, const char* code)
{
    return db.query(QStringLiteral("SELECT * FROM CIRCULATE WHERE FDOCNO = '00007' AND FMEDIACODE = ?"),
                    {QString::fromLatin1(code)});
}

} // namespace

// Qt Test runs each slot once per row of the _data slot of the same name, which is how the tests
// repeat on each available backend. Each run builds its own folder, database and receipt, so no
// test depends on the order or the outcome of another.
class tst_returnreceiptchange : public QObject
{
    Q_OBJECT

private slots:
    void callingUpAReceipt_data() { TestDatabase::addBackendRows(); }
    void callingUpAReceipt();
    void raisingAPaymentRewritesThatRowOnly_data() { TestDatabase::addBackendRows(); }
    void raisingAPaymentRewritesThatRowOnly();
    void untickingAnUnpaidDiscReopensItsLoan_data() { TestDatabase::addBackendRows(); }
    void untickingAnUnpaidDiscReopensItsLoan();
    void paidTakenBackAndUntickedInOneChange_data() { TestDatabase::addBackendRows(); }
    void paidTakenBackAndUntickedInOneChange();
    void untickRefused_data();
    void untickRefused();
    void aDiscIssuedAgainKeepsItsHolder_data() { TestDatabase::addBackendRows(); }
    void aDiscIssuedAgainKeepsItsHolder();
    void twoConnectionsChangeOneReceipt_data() { TestDatabase::addBackendRows(); }
    void twoConnectionsChangeOneReceipt();
    void changesRefusedBeforeAnyWrite_data() { TestDatabase::addBackendRows(); }
    void changesRefusedBeforeAnyWrite();
};

void tst_returnreceiptchange::callingUpAReceipt()
{
    QFETCH(Backend, backend);
    // Declared before the connection, so it is destroyed after it and the folder object outlives
    // the database opened in it.
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    // The saved rating is 0, so a null has to be put in by hand to check that the load tells the
    // two apart.
    db->execute(QStringLiteral("UPDATE CIRCULATE SET FRATING = NULL WHERE FMEDIACODE = 'DK2'"));
    int statements = 0;
    // The injector serves as a counter here: returning nullopt injects no error. The count of 1
    // pins the load to a single statement for the receipt, its member, loans and discs together.
    db->setFailureInjector([&](const QString&) -> std::optional<DbError> {
        ++statements;
        return std::nullopt;
    });
    const LoadedReturnReceipt receipt = ReturnReceiptLoad::load(*db, QStringLiteral("00042"));
    QCOMPARE(statements, 1);
    // The lambda holds a reference to the local counter, which goes out of scope before the
    // connection does, so it is removed as soon as the count is taken.
    db->setFailureInjector({});

    QCOMPARE(receipt.receiptNo, QStringLiteral("00042"));
    QCOMPARE(receipt.receiptDate, ReceiptDate);
    QCOMPARE(receipt.custCode, QStringLiteral("0001"));
    QCOMPARE(receipt.custName, QStringLiteral("ASHA"));
    QCOMPARE(receipt.lines.size(), 3);
    // The checks by index rely on the lines coming back in the order DK1, DK2, DK3.
    const LoadedReturnLine& dk1 = receipt.lines[0];
    QCOMPARE(dk1.mediaCode, QStringLiteral("DK1"));
    QCOMPARE(dk1.title, QStringLiteral("ALPHA"));
    QCOMPARE(dk1.actors, QStringLiteral("A1"));
    QCOMPARE(dk1.location, QStringLiteral("R1"));
    QCOMPARE(dk1.issued, Issued);
    QCOMPARE(dk1.days, std::optional<int>(3));
    QCOMPARE(dk1.entryMode, QStringLiteral("D"));
    QCOMPARE(dk1.ratingTenths, 0);               // stored 0
    QCOMPARE(receipt.lines[1].ratingTenths, 10); // null shows 1
    QCOMPARE(receipt.lines[1].actors, QString());
    QStringList balances;
    for (const LoadedReturnLine& line : receipt.lines)
        balances << line.balance().plainText();
    // Charge less paid less discount: 30 - 20 - 5 = 5, 30 - 30 - 0 = 0 and 15 - 0 - 0 = 15.
    QCOMPARE(balances, (QStringList{"5", "0", "15"}));
    // The totals are sums over the three lines and agree with each other: 75 charged, less 50
    // paid, less 5 discount, leaves 20.
    QCOMPARE(receipt.totalAmount, rupees("75"));
    QCOMPARE(receipt.totalPaid, rupees("50"));
    QCOMPARE(receipt.totalDiscount, rupees("5"));
    QCOMPARE(receipt.totalBalance, rupees("20"));
    QCOMPARE(receipt.homeDeliveryMark, QStringLiteral("HD")); // DK3's null employee code
    QVERIFY(receipt.isReturnReceipt());

    // The number as stored only; an advance receipt joins no loan; a null date stays invalid.
    QVERIFY(ReturnReceiptLoad::load(*db, QStringLiteral("42")).isEmpty());
    db->execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                               "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                               "FUSERNAME) VALUES ('00050', ?, 'XXXX', '0001', 'X', 'X', 300, 300, 0, 300, "
                               "0, 'A', 'CLERK')"),
                {ReceiptDate});
    QVERIFY(ReturnReceiptLoad::load(*db, QStringLiteral("00050")).isEmpty());
    db->execute(QStringLiteral("UPDATE RECDETL SET FRECDATE = NULL WHERE FRECNO = '00042'"));
    // One loan with a null employee code was enough for the mark, so all loans get a code before
    // the mark is expected to be empty. The same load also covers the null date set just above.
    db->execute(QStringLiteral("UPDATE CIRCULATE SET FEMPCODE = 'D'"));
    const LoadedReturnReceipt undated = ReturnReceiptLoad::load(*db, QStringLiteral("00042"));
    QVERIFY(!undated.receiptDate.isValid());
    QCOMPARE(undated.homeDeliveryMark, QString());

    // A balance receipt is listed with its "B" rows, but is no return receipt.
    laterBalanceRow(*db, "DK1", "30");
    const LoadedReturnReceipt balance = ReturnReceiptLoad::load(*db, QStringLiteral("00043"));
    QCOMPARE(balance.lines.size(), 1);
    QCOMPARE(balance.totalPaid, rupees("5"));
    QVERIFY(!balance.isReturnReceipt());
}

void tst_returnreceiptchange::raisingAPaymentRewritesThatRowOnly()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    // This row is for the same document, member and disc as the one being changed. An update that
    // did not also go by receipt number would overwrite it.
    laterBalanceRow(*db, "DK1", "30");
    const QStringList laterRow = snapshot(*db).filter(QStringLiteral("00043|"));
    // Taken after the balance row is in, so the difference checked below comes from the change
    // alone.
    const Money before = OutstandingBalance(*db, QStringLiteral("0001"));

    QList<ReturnLine> lines = loadedLines(*db);
    lineOf(lines, "DK1").paid = rupees("30");
    lineOf(lines, "DK2").ratingTenths = 45;
    // The header differs from the saved one in three ways: a day later, another user, and a
    // trailing blank on the member code that must still match 0001. The date and user are expected
    // on the loan, while the receipt row keeps its own.
    const ReceiptHeader header{QStringLiteral("00042"), ReceiptDate.addDays(1), QStringLiteral("0001 "),
                               QStringLiteral("ADMIN")};
    const ReturnReceiptSave::ChangeOutcome outcome = change(*db, lines, header);
    QVERIFY2(outcome.saved(), qPrintable(outcome.message()));

    const Recordset dk1 = returnRow(*db, "DK1");
    QCOMPARE(dk1.money("FPAID"), rupees("30"));
    QCOMPARE(dk1.money("FDISCOUNT"), rupees("5"));
    // 30 - 30 - 5 = -5: paying more than is due is accepted and stored as a negative balance.
    QCOMPARE(dk1.money("FBALANCE"), rupees("-5"));
    QCOMPARE(dk1.money("FAMOUNT"), rupees("30")); // the charge stays
    QCOMPARE(dk1.money("FPAYABLE"), rupees("30"));
    QCOMPARE(dk1.text("FUSERNAME"), QStringLiteral("CLERK"));
    QCOMPARE(dk1.date("FRECDATE"), ReceiptDate);
    QCOMPARE(snapshot(*db).filter(QStringLiteral("00043|")), laterRow);
    // Raising the payment from 20 to 30 lowers what the member owes by exactly the 10 added.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), before - rupees("10"));

    const Recordset dk2 = loan(*db, "DK2");
    QCOMPARE(dk2.text("FUSERREC"), QStringLiteral("ADMIN")); // the confirming user
    QCOMPARE(dk2.date("FDOR"), ReceiptDate.addDays(1));
    // Ratings are carried in tenths and stored as a decimal, so 45 becomes 4.5.
    QCOMPARE(dk2.money("FRATING"), rupees("4.5"));
    QCOMPARE(dk2.integer("FDAYS"), 3); // days and charge stay
    QCOMPARE(dk2.money("FFINE"), rupees("30"));
    QCOMPARE(outcome.totals.discs, 3);
    // Paid is 30 + 30 + 0 = 60 and the balance is -5 + 0 + 15 = 10. The 5 collected on receipt
    // 00043 is not part of these totals.
    QCOMPARE(outcome.totals.paid, rupees("60"));
    QCOMPARE(outcome.totals.balance, rupees("10"));
    QCOMPARE(outcome.memberMobile, QStringLiteral("9876543210"));
    // All three lines are still ticked, so no disc may have regained a holder.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NULL")).toInt(), 3);
}

void tst_returnreceiptchange::untickingAnUnpaidDiscReopensItsLoan()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    const Money before = OutstandingBalance(*db, QStringLiteral("0001"));

    QList<ReturnLine> lines = loadedLines(*db);
    // DK3 can be taken off because nothing was paid or discounted on it and no later receipt
    // refers to it.
    lineOf(lines, "DK3").returning = false;
    const ReturnReceiptSave::ChangeOutcome outcome = change(*db, lines);
    QVERIFY2(outcome.saved(), qPrintable(outcome.message()));
    QCOMPARE(outcome.totals.discs, 2);

    QVERIFY(returnRow(*db, "DK3").isEmpty());
    const Recordset dk3 = loan(*db, "DK3");
    // An open loan is one without a return date, so the date and the days go back to null and the
    // fine to zero.
    QVERIFY(dk3.isNull("FDOR"));
    QVERIFY(dk3.isNull("FDAYS"));
    QCOMPARE(dk3.money("FFINE"), Money());
    QCOMPARE(db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK3'")).toString(),
             QStringLiteral("0001"));
    // A reopened loan gathers rent up to today, so the expected figure grows with the calendar and
    // is computed, not written as a number.
    const Money accrued = ReturnCharge(rupees("5"), RentalDays(Issued, QDate::currentDate()));
    // The 15 charged on the receipt leaves the account and the running rent of the open loan takes
    // its place.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), before - rupees("15") + accrued);
    QCOMPARE(ReturnReceiptLoad::load(*db, QStringLiteral("00042")).lines.size(), 2);

    // Returned again on a new receipt, it is charged once.
    Transaction t(*db);
    // Five days from 12/03 to 17/03 at 5 a day give the charge of 25.
    QVERIFY(ReturnReceiptSave::add(
                t, {QString(), ReceiptDate.addDays(2), QStringLiteral("0001"), QStringLiteral("CLERK")},
                {returned("DK3", "25", "0", "0")})
                .saved());
    t.commit();
    // A count of 2 would mean that the row from receipt 00042 had survived the untick.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FMEDIACODE = 'DK3'")).toInt(), 1);
    // Closing the loan again ends the running rent, so only the new charge of 25 stands in place
    // of the old 15.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), before - rupees("15") + rupees("25"));
}

// The unticked line keeps the paid amount and discount given (as it would show them on screen).
// A disc wrongly taken back: its paid amount and discount set to 0 and its tick removed in the same change.
// One save deletes its "D" row, gives the disc back to the member and reopens the loan.
void tst_returnreceiptchange::paidTakenBackAndUntickedInOneChange()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    const Money before = OutstandingBalance(*db, QStringLiteral("0001"));

    QList<ReturnLine> lines = loadedLines(*db);
    ReturnLine& dk1 = lineOf(lines, "DK1"); // charged 30, paid 20, discount 5
    // Both amounts must be cleared along with the tick, because either one left on the line is
    // enough to have the untick refused.
    dk1.paid = Money();
    dk1.discount = Money();
    dk1.returning = false;
    const ReturnReceiptSave::ChangeOutcome outcome = change(*db, lines);
    QVERIFY2(outcome.saved(), qPrintable(outcome.message()));
    QCOMPARE(outcome.totals.discs, 2);
    // Only DK2 and DK3 are still counted, giving 30 + 0.
    QCOMPARE(outcome.totals.paid, rupees("30"));

    QVERIFY(returnRow(*db, "DK1").isEmpty());
    QCOMPARE(returnRow(*db, "DK2").money("FPAID"), rupees("30"));
    const Recordset reopened = loan(*db, "DK1");
    QVERIFY(reopened.isNull("FDOR"));
    QVERIFY(reopened.isNull("FDAYS"));
    QCOMPARE(reopened.money("FFINE"), Money());
    QCOMPARE(reopened.money("FPAID"), Money());
    QCOMPARE(db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK1'")).toString(),
             QStringLiteral("0001"));
    // The 30 charged and the 25 taken on it are off the member's account; the disc accrues rent again.
    const Money accrued = ReturnCharge(rupees("10"), RentalDays(Issued, QDate::currentDate()));
    // DK1 stood at 30 - 20 - 5 = 5 in the balance, so that 5 goes and the rent at 10 a day since
    // the issue date comes in.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), before - rupees("5") + accrued);
    QCOMPARE(ReturnReceiptLoad::load(*db, QStringLiteral("00042")).lines.size(), 2);
}

void tst_returnreceiptchange::untickRefused_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("discount");
    // The setup column has three forms: empty for nothing to prepare, the word "later" for a
    // balance row on DK3, or an SQL statement run as it stands.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    const QString booked = QStringLiteral("Money is booked on CD %1, it cannot be taken off the Receipt");
    // Every case is repeated for each backend, with the backend's name in front to keep the row
    // names distinct.
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s: paid 20 left", n) << b << "DK1"
                                             << "20"
                                             << "5"
                                             << "" << booked.arg("DK1");
        // A discount alone counts as booked money, even with the paid amount set back to 0.
        QTest::addRow("%s: discount 5 left", n) << b << "DK1"
                                                << "0"
                                                << "5"
                                                << "" << booked.arg("DK1");
        QTest::addRow("%s: paid 30 left", n) << b << "DK2"
                                             << "30"
                                             << "0"
                                             << "" << booked.arg("DK2");
        // The stored row has nothing paid, so this refusal comes from the amount sent with the
        // change.
        QTest::addRow("%s: paid typed on an unpaid disc", n) << b << "DK3"
                                                             << "5"
                                                             << "0"
                                                             << "" << booked.arg("DK3");
        // Here the line itself is clear of money, and the refusal comes from the row on receipt
        // 00043 for the same loan and disc.
        QTest::addRow("%s: a later balance row", n) << b << "DK3"
                                                    << "0"
                                                    << "0"
                                                    << "later" << booked.arg("DK3");
        // Reopening the loan would hand the disc to member 0001 and overwrite the holder now
        // recorded.
        QTest::addRow("%s: held by another member", n)
            << b << "DK3"
            << "0"
            << "0"
            << "UPDATE MASMEDIA SET FTAKEN = '0002' WHERE FMEDIACODE = 'DK3'"
            << ReturnReceiptSave::TakenElsewhereMessage;
        // FTAKEN is left alone here and names nobody after the return. The open loan of member
        // 0002 must be enough for the refusal, so looking at the holder would not do.
        QTest::addRow("%s: out on another loan", n)
            << b << "DK3"
            << "0"
            << "0"
            << "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FRENT) "
               "VALUES ('00009', '0002', 'D', 'DK3', 5)"
            << ReturnReceiptSave::TakenElsewhereMessage;
    }
}

void tst_returnreceiptchange::untickRefused()
{
    QFETCH(Backend, backend);
    QFETCH(QString, code);
    QFETCH(QString, paid);
    QFETCH(QString, discount);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    // The setup runs after the save, which would otherwise close the loans and clear the holders
    // over it, and before the snapshot, so that its own rows count as the starting state.
    if (setup == QLatin1String("later"))
        laterBalanceRow(*db, "DK3", "15");
    else if (!setup.isEmpty())
        db->execute(setup);
    const QStringList before = snapshot(*db);

    QList<ReturnLine> lines = loadedLines(*db);
    lineOf(lines, "DK1").paid = rupees("25"); // a change handled before the refused line is undone too
    // When the row's disc is DK1 this replaces the 25 set above, so the undoing of an earlier line
    // is put to the test by the DK2 and DK3 rows.
    for (ReturnLine& line : lines) {
        if (line.mediaCode == code) {
            line.returning = false;
            line.paid = *Money::parse(paid);
            line.discount = *Money::parse(discount);
        }
    }
    const ReturnReceiptSave::ChangeOutcome outcome = change(*db, lines);
    QVERIFY(!outcome.saved());
    QCOMPARE(outcome.message(), message);
    QCOMPARE(snapshot(*db), before);
}

void tst_returnreceiptchange::aDiscIssuedAgainKeepsItsHolder()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    // The disc went out again the day after it came back, to the same member. The change must not
    // treat the old return as a reason to clear the holder or close this new loan.
    db->execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                       "VALUES ('00009', '0001', 'D', 'DK2', ?, 10)"),
        {ReceiptDate.addDays(1)});
    db->execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0001' WHERE FMEDIACODE = 'DK2'"));

    QList<ReturnLine> lines = loadedLines(*db);
    QCOMPARE(lines.size(), 3); // the new loan is under another document
    // The discount makes DK2 itself the changed line, with a new balance of 30 - 30 - 2 = -2, so
    // the holder is checked on a disc whose row is really rewritten.
    lineOf(lines, "DK2").discount = rupees("2");
    QVERIFY(change(*db, lines).saved());
    QCOMPARE(db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK2'")).toString(),
             QStringLiteral("0001"));
    QVERIFY(db->query(QStringLiteral("SELECT FDOR FROM CIRCULATE WHERE FDOCNO = '00009'")).isNull("FDOR"));
    QCOMPARE(returnRow(*db, "DK2").money("FBALANCE"), rupees("-2"));
}

void tst_returnreceiptchange::twoConnectionsChangeOneReceipt()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = shop(backend, env.folder());
    saveReceipt(*first);
    // Opened with the same settings, so both connections work on one database.
    auto second = Connection::open(first->settings());
    QList<ReturnLine> mine = loadedLines(*first);
    // Both sides load before either writes, so both start from DK1 with 20 paid.
    QList<ReturnLine> theirs = loadedLines(*second);

    lineOf(mine, "DK1").paid = rupees("30");
    QVERIFY(change(*first, mine).saved());
    const QStringList after = snapshot(*first);

    lineOf(theirs, "DK2").discount = rupees("1"); // handled first, then undone
    // This line was loaded with 20 paid, but the table now holds 30, so writing 25 would silently
    // discard the first counter's change.
    lineOf(theirs, "DK1").paid = rupees("25");
    const ReturnReceiptSave::ChangeOutcome late = change(*second, theirs);
    QCOMPARE(late.refusal, ReturnReceiptSave::Refusal::ChangedElsewhere);
    QCOMPARE(late.message(), QStringLiteral("This receipt was changed at another counter. Load it again."));
    // The DK2 discount of 1 must be gone as well: a change is stored whole or not at all.
    QCOMPARE(snapshot(*first), after);
    QCOMPARE(returnRow(*first, "DK1").money("FPAID"), rupees("30"));

    // Loaded again, the change goes through.
    theirs = loadedLines(*second);
    // With fresh lines the payment may also go down, here from 30 to 25.
    lineOf(theirs, "DK1").paid = rupees("25");
    QVERIFY(change(*second, theirs).saved());
    QCOMPARE(returnRow(*first, "DK1").money("FPAID"), rupees("25"));
}

void tst_returnreceiptchange::changesRefusedBeforeAnyWrite()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = shop(backend, env.folder());
    saveReceipt(*db);
    laterBalanceRow(*db, "DK1", "30");
    const QStringList before = snapshot(*db);
    QList<ReturnLine> lines = loadedLines(*db);
    // A real difference is put into the lines, so that a change wrongly let through would show in
    // the snapshot.
    lineOf(lines, "DK1").paid = rupees("30");

    // Member 0002 exists, so the refusal is about the receipt belonging to somebody else and not
    // about an unknown code.
    QCOMPARE(change(*db, lines, changeHeader(QStringLiteral("0002"))).message(),
             QStringLiteral("Invalid Customer Id."));
    QVERIFY(ReturnReceiptSave::isReturnReceipt(*db, QStringLiteral("00042")));
    QVERIFY(!ReturnReceiptSave::isReturnReceipt(*db, QStringLiteral("00043")));
    QVERIFY(!ReturnReceiptSave::isReturnReceipt(*db, QStringLiteral("42")));
    QList<ReturnLine> balanceLines = loadedLines(*db, QStringLiteral("00043"));
    QCOMPARE(balanceLines.size(), 1);
    // The member is the right one here, which leaves the kind of receipt as the reason for the
    // refusal.
    QCOMPARE(
        change(*db, balanceLines, changeHeader(QStringLiteral("0001"), QStringLiteral("00043"))).message(),
        QStringLiteral("Only a return receipt can be changed here"));
    // DK1 and DK2 still carry payments, yet the message expected is the one about no disc being
    // marked. That check must therefore come before the one for booked money.
    for (ReturnLine& line : lines)
        line.returning = false;
    QCOMPARE(change(*db, lines).message(), QStringLiteral("No CD is marked as returned"));
    // One comparison at the end covers all three refused changes.
    QCOMPARE(snapshot(*db), before);
    // The right to edit is asked for separately from the change itself: other tests here change
    // receipts under the name CLERK and succeed. A caller has to ask before offering the change.
    QVERIFY(!ReceiptEditRight(QStringLiteral("CLERK")));
    QVERIFY(ReceiptEditRight(QStringLiteral("ADMIN")));
}

// Provides a main function without a GUI application, as no window is needed. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_returnreceiptchange)
#include "tst_returnreceiptchange.moc"
