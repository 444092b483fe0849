// Taking discs back on a new return receipt without the window, on both backends: days and charges, the
// discs out, the save with its guards, and the message after it.

#include "FakeSmsGateway.h"
#include "ReturnLists.h"
#include "SmsSent.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "Connection.h"
#include "DiscsOut.h"
#include "OutstandingBalance.h"
#include "ProgramState.h"
#include "ReturnCharge.h"
#include "ReturnMember.h"
#include "ReturnReceiptSave.h"
#include "ReturnReceipts.h"
#include "ReturnSms.h"
#include "ReturnSmsStep.h"
#include "SmsQueue.h"
#include "SqlValue.h"
#include "lookup/LookupQuery.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QTest>

// Lets a ReturnLine travel in a QVariant, which the QList<ReturnLine> column of returnedDisc_data
// and its QFETCH rely on. It stands at global scope because the macro specialises a Qt template
// and cannot sit inside the anonymous namespace below.
Q_DECLARE_METATYPE(ReturnLine)

namespace
{

// Three days after the loans of 12/03, which is where the 3 days and the charge of 30 fixed in
// line() come from. Moving this date means reworking those numbers, the rentalDays rows and the
// dates written into the expected results.
const QDate ReceiptDate(2024, 3, 15);

// Dereferences the parse result unchecked, so it is only for literals known to be valid amounts.
Money rupees(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Counter 41; member 0001 holds DK1, DK2 and DK3 (issued 12/03 at 10 a day under document 00007, DK3 by home
// delivery) and returned DK9 long ago; member 0002 holds nothing.
std::unique_ptr<Connection> returnsDatabase(Backend backend, const QString& folder)
{
    // The order matters: the schema first, then the default control row, because the UPDATE that
    // follows can only change a row that already exists.
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    // The receipt counter starts at 41, so the first receipt saved in a test takes 42: it is
    // written as 00042 on the receipt and as plain 42 back into FRECNO. The sender and mobile
    // number set here reappear in the message checks.
    db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = '41', FSMSSENDER = 'GALAXY', "
                               "FSMSMOBILENO = '9812345678', FSMSUSER = 'shop', FSMSPASSWD = 'secret'"));
    db->execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) VALUES "
                               "('0001', 'ASHA', '9876543210'), ('0002', 'RAVI', NULL)"));
    // FTAKEN is the holder and has to agree with the open loans inserted below: 0001 for the three
    // discs out, NULL for DK9, which is back in the shop.
    db->execute(QStringLiteral(
        "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR, FLOCATION, FTAKEN) VALUES "
        "('D', 'DK1', 'ALPHA', 'A1', 'R1', '0001'), ('D', 'DK2', 'BETA', 'B1', 'R2', '0001'), "
        "('D', 'DK3', 'GAMMA', 'C1', 'R3', '0001'), ('D', 'DK9', 'OMEGA', 'O1', 'R9', NULL)"));
    // Issued late in the day on purpose: the expected 3 days up to 15/03 count calendar dates, so
    // the 18:45 must not shorten the loan.
    const QDateTime issued(QDate(2024, 3, 12), QTime(18, 45));
    // The five values fill the placeholders in order: one issue time for each open loan, then both
    // the issue and the return time of DK9. DK9 therefore counts as one closed loan from the
    // start, which tests counting FDOR IS NOT NULL must allow for.
    db->execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                       "FRENT, FEMPCODE) VALUES "
                       "('00007', '0001', 'D', 'DK1', ?, NULL, 10, 'D'), "
                       "('00007', '0001', 'D', 'DK2', ?, NULL, 10, 'D'), "
                       "('00007', '0001', 'D', 'DK3', ?, NULL, 10, 'E1'), "
                       "('00003', '0001', 'D', 'DK9', ?, ?, 10, 'D')"),
        {issued, issued, issued, issued, issued});
    return db;
}

// Days and charge are fixed at 3 and 30 whatever the disc's loan says, so a test that needs
// another charge overwrites the field afterwards. The rating is given in tenths: 45 is stored as
// 4.5.
ReturnLine line(const QString& code, bool returning, Money paid = {}, Money discount = {}, int rating = 0)
{
    return ReturnLine{QStringLiteral("00007"),
                      QStringLiteral("D"),
                      code,
                      3,
                      rupees("30"),
                      returning,
                      paid,
                      discount,
                      rating,
                      {}};
}

// Defaults to member 0001, the holder of the open loans. The CLERK given here is what the saved
// loans show in FUSERREC and the ledger rows in FUSERNAME.
ReceiptHeader header(const QString& member = QStringLiteral("0001"))
{
    return {QStringLiteral("RECNO"), ReceiptDate, member, QStringLiteral("CLERK")};
}

// Runs the save in its own transaction and commits only when the outcome says it was saved. On a
// refusal, or when an exception leaves add() or commit(), the transaction ends uncommitted, and
// the tests then expect the counter, loans and holders to be as they were.
ReturnReceiptSave::Outcome save(Connection& db, const QList<ReturnLine>& lines)
{
    Transaction t(db);
    const ReturnReceiptSave::Outcome outcome = ReturnReceiptSave::add(t, header(), lines);
    if (outcome.saved())
        t.commit();
    return outcome;
}

int count(Connection& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

// Read as text so that tests can tell the unpadded 42 kept in the counter from the padded 00042
// printed on the receipt.
QString counterValue(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString();
}

} // namespace

// Qt Test runs each slot once for every row of the slot named like it with _data. Tests that need
// a database get one row per available backend and build a new database for each, so they do not
// depend on the order they run in. The rest check calculations or texts without a database.
class tst_returnreceiptsave : public QObject
{
    Q_OBJECT

private slots:
    void rentalDays_data();
    void rentalDays();
    void charge_data();
    void charge();
    void discsOutInOneStatement_data() { TestDatabase::addBackendRows(); }
    void discsOutInOneStatement();
    void chargedDiscsAndTheHomeDeliveryMark();
    void memberHolderAndReceiptChecks_data() { TestDatabase::addBackendRows(); }
    void memberHolderAndReceiptChecks();
    void acceptingAMember_data() { TestDatabase::addBackendRows(); }
    void acceptingAMember();
    void lookups_data() { TestDatabase::addBackendRows(); }
    void lookups();
    void returnedDisc_data();
    void returnedDisc();
    void twoOfThreeDiscsComeBack_data() { TestDatabase::addBackendRows(); }
    void twoOfThreeDiscsComeBack();
    void anExactChargeIsStoredExactly_data() { TestDatabase::addBackendRows(); }
    void anExactChargeIsStoredExactly();
    void aDiscAnotherMemberHoldsKeepsItsHolder_data() { TestDatabase::addBackendRows(); }
    void aDiscAnotherMemberHoldsKeepsItsHolder();
    void twoConnectionsReturnOneDisc_data() { TestDatabase::addBackendRows(); }
    void twoConnectionsReturnOneDisc();
    void aFailedInsertRollsEverythingBack_data() { TestDatabase::addBackendRows(); }
    void aFailedInsertRollsEverythingBack();
    void messageText_data();
    void messageText();
    void messageAfterCommit_data();
    void messageAfterCommit();
};

// The days are the difference between the calendar dates, never less than 1: a loan of the same
// day gives 0 and one issued on 20/03 gives -5, and both are charged as 1. Across the year,
// 31/12/2023 to 15/03/2024 is 31 + 29 + 15 = 75, with the leap day counted.
void tst_returnreceiptsave::rentalDays_data()
{
    QTest::addColumn<QDate>("issued");
    QTest::addColumn<int>("days");
    QTest::newRow("three days before") << QDate(2024, 3, 12) << 3;
    QTest::newRow("the same day") << ReceiptDate << 1;
    QTest::newRow("after the receipt date") << QDate(2024, 3, 20) << 1;
    QTest::newRow("across the year") << QDate(2023, 12, 31) << 75;
}

void tst_returnreceiptsave::rentalDays()
{
    QFETCH(QDate, issued);
    QFETCH(int, days);
    QCOMPARE(RentalDays(issued, ReceiptDate), days);
}

// Compared as plain text, so a trailing zero or a rounding error would show. 0.1 x 3 must read
// 0.3, whereas binary floating point would give 0.30000000000000004.
void tst_returnreceiptsave::charge_data()
{
    QTest::addColumn<QString>("rent");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("charge");
    QTest::newRow("10 x 3") << "10" << 3 << "30";
    QTest::newRow("12.5 x 3") << "12.5" << 3 << "37.5";
    QTest::newRow("33.33 x 3") << "33.33" << 3 << "99.99";
    QTest::newRow("0.1 x 3") << "0.1" << 3 << "0.3";
}

void tst_returnreceiptsave::charge()
{
    QFETCH(QString, rent);
    QFETCH(int, days);
    QFETCH(QString, charge);
    QCOMPARE(ReturnCharge(*Money::parse(rent), days).plainText(), charge);
}

void tst_returnreceiptsave::discsOutInOneStatement()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // With its catalogue row gone, DK2 can be listed only if the loan is read even where no disc
    // matches. An inner join would lose it, and with it a disc the member still has to bring back.
    db->execute(QStringLiteral("DELETE FROM MASMEDIA WHERE FMEDIACODE = 'DK2'"));
    db->execute(QStringLiteral("UPDATE CIRCULATE SET FEMPCODE = NULL WHERE FMEDIACODE = 'DK1'"));
    int statements = 0;
    // The failure injector serves as a statement counter here: it sees the SQL before it runs, and
    // returning nullopt lets it through. Expecting 1 guards against a further query for each disc
    // to fetch its title.
    db->setFailureInjector([&](const QString&) -> std::optional<DbError> {
        ++statements;
        return std::nullopt;
    });
    // The trailing space is deliberate: a padded member code must still find the loans. DK9 is
    // missing from the three because its loan is closed.
    const QList<DiscOut> discs = DiscsOut(*db, QStringLiteral("0001 "));
    QCOMPARE(statements, 1);
    QCOMPARE(discs.size(), 3);
    QCOMPARE(discs[0].mediaCode, QStringLiteral("DK1"));
    QCOMPARE(discs[0].title, QStringLiteral("ALPHA"));
    QCOMPARE(discs[0].location, QStringLiteral("R1"));
    QCOMPARE(discs[0].issued, QDate(2024, 3, 12));
    QCOMPARE(discs[0].rentPerDay, rupees("10"));
    QVERIFY(discs[0].isHomeDelivery());                  // no employee code
    QCOMPARE(discs[1].mediaCode, QStringLiteral("DK2")); // no longer registered
    QCOMPARE(discs[1].title, QString());
    QCOMPARE(discs[1].actors, QString());
    // DK2 carries the employee code D, the one used here for a disc that was not delivered. DK1
    // with no code and DK3 with E1 both count as home delivery.
    QVERIFY(!discs[1].isHomeDelivery());
    QVERIFY(discs[2].isHomeDelivery());
    QVERIFY(DiscsOut(*db, QStringLiteral("0002")).isEmpty());
}

// Needs no database, since chargeDiscs and homeDeliveryMark work on discs already loaded. Each
// charge is rent times days: 10 x 3 = 30 for the first, 15 x 1 = 15 for the one issued on the
// receipt date. The third, issued a day after the receipt date, still counts 1 day.
void tst_returnreceiptsave::chargedDiscsAndTheHomeDeliveryMark()
{
    const auto disc = [](QDate issued, const char* rent, const char* emp) {
        DiscOut d;
        d.issued = issued;
        d.rentPerDay = rupees(rent);
        d.empCode = QString::fromLatin1(emp);
        return d;
    };
    const QList<DiscOut> discs{disc(QDate(2024, 3, 12), "10", "D"), disc(ReceiptDate, "15", "D"),
                               disc(QDate(2024, 3, 16), "12.5", "D")};
    const QList<ChargedDisc> charged = chargeDiscs(discs, ReceiptDate);
    QCOMPARE(charged.size(), 3);
    QCOMPARE(charged[0].days, 3);
    QCOMPARE(charged[0].charge, rupees("30"));
    QCOMPARE(charged[1].days, 1);
    QCOMPARE(charged[1].charge, rupees("15"));
    QCOMPARE(charged[2].days, 1);
    // The charge follows the date passed in: two days later, on 17/03, the disc of 12/03 has been
    // out for 5 days.
    QCOMPARE(chargeDiscs(discs, ReceiptDate.addDays(2))[0].days, 5);
    // The mark belongs to the whole list: three discs with code D give none, and a single
    // delivered disc added to them is enough for HD.
    QCOMPARE(homeDeliveryMark(discs), QString());
    QCOMPARE(homeDeliveryMark(discs + QList<DiscOut>{disc(ReceiptDate, "10", "")}), QStringLiteral("HD"));
}

void tst_returnreceiptsave::memberHolderAndReceiptChecks()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // 0003 is suspended; 0004 is cancelled and marked deleted but not suspended. Of the two only
    // 0003 is refused below, because a member who has left may still have discs to bring back.
    db->execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND, FCANCEL, FDELETED) VALUES "
                       "('0003', 'SUSPENDED', 'T', NULL, NULL), ('0004', 'CANCELLED', 'F', 'C', 'B')"));
    QCOMPARE(ReturnReceipts::acceptedMember(*db, QStringLiteral(" 0001 ")).text("FCUSTNAME"),
             QStringLiteral("ASHA"));
    QVERIFY(ReturnReceipts::acceptedMember(*db, QStringLiteral("0003")).isEmpty());
    QVERIFY(!ReturnReceipts::acceptedMember(*db, QStringLiteral("0004")).isEmpty());
    QVERIFY(ReturnReceipts::acceptedMember(*db, QStringLiteral("0009")).isEmpty());

    QCOMPARE(ReturnReceipts::holderOf(*db, QStringLiteral("DK2")), QStringLiteral("0001"));
    // A disc in the shop and a code that does not exist both give an empty holder, so the result
    // alone does not tell them apart.
    QCOMPARE(ReturnReceipts::holderOf(*db, QStringLiteral("DK9")), QString()); // in the shop
    QCOMPARE(ReturnReceipts::holderOf(*db, QStringLiteral("NONE")), QString());

    QVERIFY(save(*db, {line("DK1", true)}).saved());
    QVERIFY(ReturnReceipts::receiptExists(*db, QStringLiteral("00042")));
    // Receipt numbers match in their padded form only; a caller holding 42 must pad it to 00042
    // before asking.
    QVERIFY(!ReturnReceipts::receiptExists(*db, QStringLiteral("42")));
    // browse() gives no rows even though receipt 00042 has just been saved.
    QVERIFY(ReturnReceipts::browse(*db).isEmpty());
}

// The member's name, mobile, balances and discs out, with the charges up to the receipt date.
void tst_returnreceiptsave::acceptingAMember()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // Makes the charges differ, so that the total proves each disc uses its own rent: 30 + 37.5 +
    // 30 = 97.5.
    db->execute(QStringLiteral("UPDATE CIRCULATE SET FRENT = 12.5 WHERE FMEDIACODE = 'DK2'"));
    db->execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND) VALUES ('0003', 'S', 'T')"));
    // Gives member 0002 an entry of 500 in mode A and a rental of 650 still unpaid, from which the
    // expected advance is 500 - 650 = -150.
    db->execute(
        QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, "
            "FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
            "('00040', ?, 'XXXX', '0002', 'X', 'X', 500, 500, 0, 500, 0, 'A', 'CLERK'), "
            "('00041', ?, '00002', '0002', 'D', 'DK8', 650, 650, 0, 0, 650, 'D', 'CLERK')"),
        {SqlValue::date(QDate(2024, 3, 1)), SqlValue::date(QDate(2024, 3, 2))});

    const std::optional<ReturnMember> asha =
        ReturnMember::accept(*db, QStringLiteral("0001"), ReceiptDate, true);
    QVERIFY(asha);
    QCOMPARE(asha->name, QStringLiteral("ASHA"));
    QCOMPARE(asha->mobile, QStringLiteral("9876543210"));
    // Compared with the function's own result and not a fixed sum, because the balance includes
    // rent running up to the server's current date.
    QCOMPARE(asha->oldBalance, OutstandingBalance(*db, QStringLiteral("0001")));
    // An absent advance is distinct from an advance of zero: the optional stays empty for a member
    // with no such entry, while member 0002 below has one that has gone negative.
    QVERIFY(!asha->advance); // never paid an advance
    QCOMPARE(asha->discs.size(), 3);
    QCOMPARE(asha->discs[1].days, 3);
    QCOMPARE(asha->discs[1].charge, rupees("37.5"));
    QCOMPARE(asha->totalCharge, rupees("97.5"));
    QCOMPARE(asha->homeDeliveryMark, QStringLiteral("HD"));

    const std::optional<ReturnMember> ravi =
        ReturnMember::accept(*db, QStringLiteral("0002"), ReceiptDate, true);
    QVERIFY(ravi);
    QCOMPARE(ravi->advance, std::optional<Money>(rupees("-150")));
    QVERIFY(ravi->discs.isEmpty());
    QCOMPARE(ravi->totalCharge, Money());
    QCOMPARE(ravi->homeDeliveryMark, QString());

    // With the last argument false the member is accepted but no discs are loaded, although 0001
    // has three out.
    QVERIFY(ReturnMember::accept(*db, QStringLiteral("0001"), ReceiptDate, false)->discs.isEmpty());
    // A suspended member gives no result at all, so callers must test the optional before using
    // it.
    QVERIFY(!ReturnMember::accept(*db, QStringLiteral("0003"), ReceiptDate, true));
}

void tst_returnreceiptsave::lookups()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // A suspended member with a disc out separates the lists: 0003 must be missing from the member
    // list for a new receipt, yet the DK9 on loan to that member must appear among the discs out.
    db->execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND) VALUES ('0003', 'SUSP', 'T')"));
    db->execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOR) VALUES "
                       "('00008', '0003', 'D', 'DK9', NULL)"));
    // Saved before the lookups run, so that there is a receipt to list and DK1 has left the discs
    // out. Member 0001 stays in the list for a new receipt because DK2 and DK3 are still open.
    QVERIFY(save(*db, {line("DK1", true)}).saved());

    const QList<LookupRow> adding = runLookup(*db, ReturnLists::memberLookup(true));
    QCOMPARE(adding.size(), 1);
    QCOMPARE(adding[0].code, QStringLiteral("0001"));
    QCOMPARE(adding[0].name, QStringLiteral("ASHA"));
    QCOMPARE(runLookup(*db, ReturnLists::memberLookup(false)).size(), 1);

    const QList<LookupRow> receipts = runLookup(*db, ReturnLists::receiptLookup(db->dialect()));
    QStringList found;
    for (const LookupRow& row : receipts)
        found << row.code + QLatin1Char('|') + row.name;
    QCOMPARE(found, QStringList{"00042|ASHA - [0001]"});

    QStringList discs;
    for (const LookupRow& row : runLookup(*db, ReturnLists::discOutLookup()))
        discs << row.code;
    // Sorted here because the test checks which discs are listed, not the order the lookup gives
    // them.
    discs.sort();
    QCOMPARE(discs, (QStringList{"DK2", "DK3", "DK9"}));
}

// A line counts as a return only when it is ticked and its code is more than blanks. One such line
// anywhere in the list is enough.
void tst_returnreceiptsave::returnedDisc_data()
{
    QTest::addColumn<QList<ReturnLine>>("lines");
    QTest::addColumn<bool>("any");
    QTest::newRow("none") << QList<ReturnLine>{} << false;
    QTest::newRow("unticked") << QList<ReturnLine>{line("DK1", false)} << false;
    QTest::newRow("ticked without a code") << QList<ReturnLine>{line("  ", true)} << false;
    QTest::newRow("one ticked") << QList<ReturnLine>{line("DK1", false), line("DK2", true)} << true;
}

void tst_returnreceiptsave::returnedDisc()
{
    QFETCH(QList<ReturnLine>, lines);
    QFETCH(bool, any);
    QCOMPARE(ReturnReceiptSave::hasReturnedDisc(lines), any);
}

// Three discs out charged 30 each; the first two come back with 30 and 20 paid and 5 off the first.
void tst_returnreceiptsave::twoOfThreeDiscsComeBack()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // The balance counts the rent of discs still out up to the server's date: the loans are made three days
    // old there, so that each has run up its charge of 30.
    const QDate serverToday =
        SqlValue::toDateTime(db->scalar(QStringLiteral("SELECT %1").arg(db->dialect().serverNow()))).date();
    db->execute(QStringLiteral("UPDATE CIRCULATE SET FDOI = ? WHERE FDOR IS NULL"),
                {SqlValue::date(serverToday.addDays(-3))});
    const Money before = OutstandingBalance(*db, QStringLiteral("0001"));
    QCOMPARE(before, rupees("90"));

    // DK3 is left unticked but carries 7 paid, to show that such a line adds nothing: paid stays
    // 30 + 20 = 50. The amount is 30 + 30 = 60, and the balance 60 - 50 - 5 = 5.
    const ReturnReceiptSave::Outcome outcome =
        save(*db, {line("DK1", true, rupees("30"), rupees("5"), 45), line("DK2", true, rupees("20")),
                   line("DK3", false, rupees("7"))});
    QVERIFY(outcome.saved());
    QCOMPARE(outcome.receiptNo, QStringLiteral("00042"));
    QCOMPARE(counterValue(*db), QStringLiteral("42"));
    QCOMPARE(outcome.totals.discs, 2);
    QCOMPARE(outcome.totals.amount, rupees("60"));
    QCOMPARE(outcome.totals.paid, rupees("50"));
    QCOMPARE(outcome.totals.discount, rupees("5"));
    QCOMPARE(outcome.totals.balance, rupees("5"));

    Recordset loans = db->query(QStringLiteral("SELECT FMEDIACODE, FDOR, FDAYS, FFINE, FRATING, FUSERREC "
                                               "FROM CIRCULATE WHERE FDOCNO = '00007' ORDER BY FMEDIACODE"));
    QCOMPARE(loans.date("FDOR"), ReceiptDate);
    // Days and fine are stored as the line gives them. The issue dates were moved to follow the
    // server's clock, so the 3 does not come from FDOI and the receipt date.
    QCOMPARE(loans.text("FDAYS"), QStringLiteral("3"));
    QCOMPARE(loans.money("FFINE"), rupees("30"));
    QCOMPARE(loans.money("FRATING"), rupees("4.5"));
    QCOMPARE(loans.text("FUSERREC"), QStringLiteral("CLERK"));
    loans.moveNext();
    QCOMPARE(loans.date("FDOR"), ReceiptDate);
    QCOMPARE(loans.money("FRATING"), Money()); // left empty: 0
    loans.moveNext();
    QVERIFY(loans.dateTime("FDOR").isNull() || !loans.dateTime("FDOR").isValid()); // DK3 stays out
    QCOMPARE(loans.text("FUSERREC"), QString());

    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NULL AND FMEDIACODE IN "
                                       "('DK1', 'DK2')")),
             2);
    // The unticked disc must keep its holder, or it would look as if it were in the shop while its
    // loan is still open.
    QCOMPARE(db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK3'")).toString(),
             QStringLiteral("0001"));

    Recordset rows = db->query(QStringLiteral("SELECT * FROM RECDETL ORDER BY FMEDIACODE"));
    QCOMPARE(rows.recordCount(), 2);
    QCOMPARE(rows.text("FRECNO"), QStringLiteral("00042"));
    QCOMPARE(rows.text("FENTMODE"), QStringLiteral("D"));
    QCOMPARE(rows.text("FDOCNO"), QStringLiteral("00007"));
    QCOMPARE(rows.text("FCUSTCODE"), QStringLiteral("0001"));
    QCOMPARE(rows.money("FAMOUNT"), rupees("30"));
    // The discount does not reduce FPAYABLE; it shows only in the balance of the row, 30 - 30 - 5
    // = -5. For DK2 it is 30 - 20 = 10, and the two rows add up to the receipt's balance of 5.
    QCOMPARE(rows.money("FPAYABLE"), rupees("30"));
    QCOMPARE(rows.money("FBALANCE"), rupees("-5"));
    QCOMPARE(rows.text("FUSERNAME"), QStringLiteral("CLERK"));
    rows.moveNext();
    QCOMPARE(rows.money("FBALANCE"), rupees("10"));

    // The two closed loans no longer accrue 30 each; their charges of 60 less 55 paid and allowed remain.
    QCOMPARE(OutstandingBalance(*db, QStringLiteral("0001")), before - rupees("55"));
}

// Follows 33.33 x 3 = 99.99 into the loan and the ledger on both backends, where a column or
// binding that rounds would show. The loan's own rent is still 10, so the stored sum must be the
// line's charge and not one worked out again during the save.
void tst_returnreceiptsave::anExactChargeIsStoredExactly()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    ReturnLine exact = line("DK1", true);
    exact.charge = ReturnCharge(rupees("33.33"), 3);
    QVERIFY(save(*db, {exact}).saved());
    QCOMPARE(db->query(QStringLiteral("SELECT FFINE FROM CIRCULATE WHERE FMEDIACODE = 'DK1'")).money("FFINE"),
             rupees("99.99"));
    const Recordset row = db->query(QStringLiteral("SELECT FAMOUNT, FPAYABLE FROM RECDETL"));
    QCOMPARE(row.money("FAMOUNT"), rupees("99.99"));
    QCOMPARE(row.money("FPAYABLE"), rupees("99.99"));
}

// A disc that meanwhile another member holds is still returned on its loan but keeps its holder.
void tst_returnreceiptsave::aDiscAnotherMemberHoldsKeepsItsHolder()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    db->execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0002' WHERE FMEDIACODE = 'DK1'"));
    // An empty holder is treated like the member's own: it is cleared to NULL. Only the code of a
    // different member, as on DK1, is left alone.
    db->execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '' WHERE FMEDIACODE = 'DK2'"));
    QVERIFY(save(*db, {line("DK1", true), line("DK2", true)}).saved());
    QCOMPARE(db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK1'")).toString(),
             QStringLiteral("0002"));
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FMEDIACODE = 'DK2' AND FTAKEN IS "
                                       "NULL")),
             1);
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 2);
}

// Two counters loaded the member; the first takes DK1 back; the second, taking back DK2 and DK1, writes
// nothing and hands its number back.
void tst_returnreceiptsave::twoConnectionsReturnOneDisc()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto first = returnsDatabase(backend, env.folder());
    // Opened with the settings of the first connection, so both work on the same database, each
    // with its own transactions.
    auto second = Connection::open(first->settings());
    QVERIFY(save(*first, {line("DK1", true, rupees("30"))}).saved());

    // DK2 comes first on purpose: its loan can be closed before DK1 is refused, so the refusal has
    // to undo work already done and not merely stop in time.
    const ReturnReceiptSave::Outcome late = save(*second, {line("DK2", true), line("DK1", true)});
    QVERIFY(!late.saved());
    QCOMPARE(late.refusal(), QStringLiteral("CD DK1 has already been received on another receipt"));
    // The outcome still names the number it had drawn, so a receipt number alone does not mean the
    // receipt exists; callers must check saved().
    QCOMPARE(late.receiptNo, QStringLiteral("00043"));
    QCOMPARE(counterValue(*first), QStringLiteral("42"));
    QCOMPARE(count(*first, QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 1);
    QCOMPARE(count(*first, QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FMEDIACODE = 'DK1'")), 1);
    // Limited to document 00007 because the old loan of DK9 under 00003 is closed as well. The one
    // left is DK1, closed by the first counter.
    QCOMPARE(count(*first, QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NOT NULL AND "
                                          "FDOCNO = '00007'")),
             1);
    QCOMPARE(
        count(*first, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FMEDIACODE = 'DK2' AND FTAKEN = "
                                     "'0001'")),
        1);
    // The refused save must leave the second connection fit for a new transaction, and the number
    // it gave back is drawn again. This one is never committed.
    Transaction t(*second);
    QCOMPARE(ReturnReceiptSave::add(t, header(), {line("DK2", true)}).receiptNo, QStringLiteral("00043"));
}

void tst_returnreceiptsave::aFailedInsertRollsEverythingBack()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = returnsDatabase(backend, env.folder());
    // The ledger rows go in one statement with the commit, once both loans are closed.
    db->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
        // The match is on the start of the SQL, so the insert has to open the statement it shares
        // with the commit. If something were put before it, the failure would not be injected and
        // no exception would come.
        if (sql.startsWith(QLatin1String("INSERT INTO RECDETL")))
            return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
        return std::nullopt;
    });
    QVERIFY_THROWS_EXCEPTION(DbError, save(*db, {line("DK1", true), line("DK2", true)}));
    // Removed before the last save of the test, which has to succeed.
    db->setFailureInjector({});
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
    // The one closed loan is DK9's from the fixture; those of DK1 and DK2 must be open again.
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NOT NULL")), 1);
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")), 3);
    QCOMPARE(counterValue(*db), QStringLiteral("41"));
    // The failed save did not use up a number, so the next receipt is 42 and the sequence has no
    // gap.
    QCOMPARE(save(*db, {line("DK1", true)}).receiptNo, QStringLiteral("00042"));
}

// The wording turns on whether anything was paid. With a payment, the balance is mentioned only
// when it is above zero, so neither 0 nor -10 appears. With nothing paid the pending balance is
// given even when negative, as in -7.5. More than one disc takes the plural.
void tst_returnreceiptsave::messageText_data()
{
    QTest::addColumn<int>("discs");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("text");
    const QString tail = QStringLiteral(". For any Suggestions / Complaints call 9812345678");
    QTest::newRow("paid, balance left")
        << 2 << "50"
        << "5"
        << "Received with thanks a sum of Rs. 50 towards 2 CD`s rental on 15/03/2024 Bal. Rs.: 5" + tail;
    QTest::newRow("paid off") << 1 << "37.5"
                              << "0"
                              << "Received with thanks a sum of Rs. 37.5 towards 1 CD rental on 15/03/2024" +
                                     tail;
    QTest::newRow("overpaid") << 1 << "40"
                              << "-10"
                              << "Received with thanks a sum of Rs. 40 towards 1 CD rental on 15/03/2024" +
                                     tail;
    QTest::newRow("nothing paid") << 1 << "0"
                                  << "30"
                                  << "Received 1 CD on 15/03/2024. Balance Pending is: 30" + tail;
    QTest::newRow("nothing paid, two") << 2 << "0"
                                       << "-7.5"
                                       << "Received 2 CD`s on 15/03/2024. Balance Pending is: -7.5" + tail;
}

void tst_returnreceiptsave::messageText()
{
    QFETCH(int, discs);
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    QFETCH(QString, text);
    ReturnTotals totals;
    totals.discs = discs;
    totals.paid = *Money::parse(paid);
    totals.balance = *Money::parse(balance);
    QCOMPARE(ReturnSms::messageText(totals, QStringLiteral("15/03/2024"), QStringLiteral("9812345678")),
             text);
}

// These rows repeat each case per backend themselves, as they need more columns than the backend
// alone. The operator is asked in every case except NotCalledFor, so a bad mobile number is found
// only after the question has been answered.
void tst_returnreceiptsave::messageAfterCommit_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("switches"); // FSMSACTIVE, FSMSRECALL, FSMSRECHD
    QTest::addColumn<bool>("homeDelivery");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("mobile");
    // The outcome is carried as an int, so the enum needs no metatype of its own;
    // messageAfterCommit casts its result the same way to compare.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("asked");
    for (Backend b : TestDatabase::availableBackends()) {
        const QByteArray name(TestDatabase::backendName(b));
        const int sent = int(ReturnSmsOutcome::Sent);
        QTest::newRow(name + " every return") << b << "TTF" << false << true << "9876543210" << sent << true;
        // The first switch rules the other two: with it off nothing is sent, even though both
        // others are on and the member has a home delivery.
        QTest::newRow(name + " inactive")
            << b << "FTT" << true << true << "9876543210" << int(ReturnSmsOutcome::NotCalledFor) << false;
        QTest::newRow(name + " home delivery listed")
            << b << "TFT" << true << true << "9876543210" << sent << true;
        // With the switch for every return off and the one for home delivery on, a member without
        // a delivery is not even asked about.
        QTest::newRow(name + " no home delivery")
            << b << "TFT" << false << true << "9876543210" << int(ReturnSmsOutcome::NotCalledFor) << false;
        QTest::newRow(name + " declined")
            << b << "TTF" << false << false << "9876543210" << int(ReturnSmsOutcome::Declined) << true;
        QTest::newRow(name + " 11 characters")
            << b << "TTF" << false << true << "98765432101" << int(ReturnSmsOutcome::InvalidMobile) << true;
        QTest::newRow(name + " 9 characters")
            << b << "TTF" << false << true << "987654321" << int(ReturnSmsOutcome::NotSendable) << true;
        // The length is taken from the number as stored, blanks included. Here that is 12
        // characters, and it is not trimmed down to a number that could be sent.
        QTest::newRow(name + " 10 only when trimmed")
            << b << "TTF" << false << true << " 9876543210 " << int(ReturnSmsOutcome::NotSendable) << true;
    }
}

void tst_returnreceiptsave::messageAfterCommit()
{
    QFETCH(Backend, backend);
    QFETCH(QString, switches);
    QFETCH(bool, homeDelivery);
    QFETCH(bool, answer);
    QFETCH(QString, mobile);
    QFETCH(int, outcome);
    QFETCH(bool, asked);
    TestEnv env;
    FakeSmsGateway gateway;
    gateway.configure();
    auto db = returnsDatabase(backend, env.folder());
    // A borrowed pointer: db stays the owner, and the global is cleared below while the connection
    // still exists.
    DbConnection = db.get();
    db->execute(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = ?, FSMSRECALL = ?, FSMSRECHD = ?"),
                {switches.mid(0, 1), switches.mid(1, 1), switches.mid(2, 1)});
    // Two rows wait in the queue beforehand, one of another program and one left over under this
    // program's owner. Emptying the queue may remove only the second, since the table is shared.
    db->execute(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER) "
                               "VALUES ('0009', '9000000000', 'not mine', 'another program')"));
    db->execute(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER) "
                               "VALUES ('0001', '9000000001', 'stale', ?)"),
                {SmsQueue::owner()});

    bool wasAsked = false;
    QStringList statuses;
    ReturnTotals totals;
    totals.discs = 2;
    totals.paid = rupees("50");
    totals.balance = rupees("5");
    const ReturnSmsOutcome result =
        ReturnSms::afterCommit(*db, ReturnSmsSettings::read(*db),
                               {QStringLiteral("0001"), QStringLiteral("ASHA"), mobile, homeDelivery}, totals,
                               QStringLiteral("15/03/2024"),
                               {[&] {
                                    wasAsked = true;
                                    return answer;
                                },
                                [&](const QString& text) { statuses << text; }});
    // Checked while DbConnection is still set; the global is taken away only after this.
    QVERIFY(smsSent());
    DbConnection = nullptr;

    QCOMPARE(int(result), outcome);
    QCOMPARE(wasAsked, asked);
    // This program's queue is emptied where the message is called for, before the operator is asked.
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FMESSAGE = 'stale'")),
             result == ReturnSmsOutcome::NotCalledFor ? 1 : 0);
    QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FMESSAGE = 'not mine'")), 1);
    if (result == ReturnSmsOutcome::Sent) {
        // The closing empty text matters: it takes the waiting message off the status line once
        // the sending is over.
        QCOMPARE(statuses, (QStringList{"Sending SMS please wait...", QString()}));
        QCOMPARE(gateway.requests().size(), 1);
        // The ten digits of the member's number are sent with 91 in front.
        QCOMPARE(gateway.requests().first().attributes.value("ADDRESS.TO"), QStringLiteral("919876543210"));
        QCOMPARE(
            gateway.requests().first().attributes.value("SMS.TEXT"),
            QStringLiteral("Received with thanks a sum of Rs. 50 towards 2 CD`s rental on 15/03/2024 Bal. "
                           "Rs.: 5. For any Suggestions / Complaints call 9812345678"));
        // A sent message stays in the queue table under this program's owner. Its FNAME is the
        // sender GALAXY from the control row, not the member's name, and its tag is RETURNALL for
        // home deliveries too.
        const Recordset queued =
            db->query(QStringLiteral("SELECT * FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"), {SmsQueue::owner()});
        QCOMPARE(queued.recordCount(), 1);
        QCOMPARE(queued.text("FTAG"), QStringLiteral("RETURNALL"));
        QCOMPARE(queued.text("FNAME"), QStringLiteral("GALAXY"));
    } else {
        // Nothing reaches the gateway, and the queue shows how far the step got: where no message
        // was called for, the stale row is still there; when declined or stopped by the number,
        // the queue has been emptied and no new row is left behind.
        QCOMPARE(gateway.requests().size(), 0);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"),
                       {SmsQueue::owner()}),
                 result == ReturnSmsOutcome::NotCalledFor ? 1 : 0);
    }
}

// Supplies main(). The moc file has to be included after it because the Q_OBJECT class is declared
// in this source file and not in a header.
QTEST_MAIN(tst_returnreceiptsave)
#include "tst_returnreceiptsave.moc"
