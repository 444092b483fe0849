// The reservation rules on both backends: the checks of a new reservation as a table of cases, the queue
// of a title (its order, a name with copies in two categories, a reservation of one disc), a copy set
// aside at a return with its message, the issue of a disc set aside, the cancellation, and the expiry on
// the day boundary; the whole round of the shop's acceptance case.

#include "../circulation/reservations/ReservationShop.h"
#include "FarServer.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "Clock.h"
#include "ReservationNotice.h"
#include "ReservationRules.h"
#include "SingleReturn.h"
#include "SmsQueue.h"

#include <QTest>

using namespace ReservationShop;
using Kind = ReservationVerdict::Kind;

// Lets a verdict's kind be held in a QVariant, which the data tables need for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(ReservationVerdict::Kind)

namespace
{

const QDate Today(2024, 3, 15); // TestEnv's clock

// The states met in these tests: W waiting, R ready with a disc set aside, C collected, X
// cancelled, E expired. W and R are the open ones.
QString stateOf(Connection& db, qint64 number)
{
    return db.scalar(QStringLiteral("SELECT FSTATUS FROM RESERVE WHERE FRESNO = ?"), {number}).toString();
}

// FMEDIACODE is the disc set aside for the reservation; the disc a member may have asked for by
// its code is kept apart in FREQCODE. A reservation still waiting reads as empty here.
QString heldDisc(Connection& db, qint64 number)
{
    return db.scalar(QStringLiteral("SELECT FMEDIACODE FROM RESERVE WHERE FRESNO = ?"), {number}).toString();
}

QDate dueDate(Connection& db, qint64 number)
{
    return db.query(QStringLiteral("SELECT FDUEDATE FROM RESERVE WHERE FRESNO = ?"), {number})
        .date(QStringLiteral("FDUEDATE"));
}

// Makes a reservation dated Today and returns its number. Only the number goes back, so a refusal
// prints its reason here; otherwise a later comparison would fail without telling why.
qint64 reserved(Connection& db, int member, const QString& name = Title, const QString& type = "D",
                const QString& disc = QString())
{
    const ReservationRules::Reserved r = reserve(db, request(member, name, type, disc), Today);
    if (!r.verdict.allowed())
        qWarning("refused: %s", qPrintable(r.verdict.message()));
    return r.number;
}

} // namespace

// Tests with a data slot run once per backend. The last one has none: it needs a PostgreSQL server
// and skips itself where there is none. Most start from the shop that ReservationShop::open
// builds, so the member numbers and disc codes used below are that shop's, each in a new folder
// with nothing reserved.
class tst_reservationrules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void titlesCompareAsTheRegisterStoresThem_data();
    void titlesCompareAsTheRegisterStoresThem();
    void queueOrderAcrossTwoCategories_data() { TestDatabase::addBackendRows(); }
    void queueOrderAcrossTwoCategories();
    void reservationOfOneDisc_data() { TestDatabase::addBackendRows(); }
    void reservationOfOneDisc();
    void singleReturnSetsTheDiscAside_data() { TestDatabase::addBackendRows(); }
    void singleReturnSetsTheDiscAside();
    void messageOnlyWhereItCanGo_data() { TestDatabase::addBackendRows(); }
    void messageOnlyWhereItCanGo();
    void aDiscSetAsideGoesOnlyToItsMember_data() { TestDatabase::addBackendRows(); }
    void aDiscSetAsideGoesOnlyToItsMember();
    void changedReceiptKeepsADiscSetAside_data() { TestDatabase::addBackendRows(); }
    void changedReceiptKeepsADiscSetAside();
    void cancellation_data() { TestDatabase::addBackendRows(); }
    void cancellation();
    void expiryOnTheDayBoundary_data();
    void expiryOnTheDayBoundary();
    void threeCopiesFiveMembers_data() { TestDatabase::addBackendRows(); }
    void threeCopiesFiveMembers();
    void oneReceiptOfSeveralCopies_data() { TestDatabase::addBackendRows(); }
    void oneReceiptOfSeveralCopies();
    void severalCopiesSetAsideOnAFarServer();
};

void tst_reservationrules::checks_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QStringList>("setup"); // statements run on the shop first
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");

    // Five open reservations of member 0001 (other titles).
    QStringList fiveOpen;
    // Four of the five wait and the fifth is ready: a copy set aside but not yet collected still
    // takes up one of the member's places. The title carries the number too, so none of them is
    // the title asked for.
    for (int n = 1; n <= 5; ++n)
        fiveOpen << QStringLiteral("INSERT INTO RESERVE (FRESNO, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) "
                                   "VALUES (%1, '0001', 'D', 'TITLE %1', '%2')")
                        .arg(n)
                        .arg(n == 5 ? "R" : "W");
    // A reservation of the very title asked for, with its state left open: W and R block a second
    // one, C does not. Its number 3 appears in the message padded, as 00003.
    const QString reservationOf0001 = QStringLiteral(
        "INSERT INTO RESERVE (FRESNO, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) VALUES (3, '0001', 'D', "
        "'NEW RELEASE', '%1')");
    const QString none;
    // Some cases set one rule against another. A member both suspended and cancelled is told of
    // the cancellation; a member marked B may still reserve. A limit of 2 in the control row
    // replaces the usual 5, and four open reservations leave room for a fifth. A copy that is in
    // but set aside for somebody else, or suspended, does not count as being in the shop, so the
    // title can be reserved.
    for (Backend b : TestDatabase::availableBackends()) {
        const QString p = QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(':');
        // Returns a pointer because a plain auto return type would drop the reference and try to
        // copy the row.
        const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(p + name)); };
        *row("allowed") << b << QStringList() << 1 << Title << "D" << none << Kind::Allowed << none;
        *row("unknown member") << b << QStringList() << 99 << Title << "D" << none << Kind::MemberRefused
                               << "Invalid Customer Id.";
        *row("suspended member") << b << QStringList() << 7 << Title << "D" << none << Kind::MemberSuspended
                                 << "This Customer is suspended";
        *row("cancelled member") << b << QStringList() << 8 << Title << "D" << none << Kind::MemberCancelled
                                 << "This Customer's membership is cancelled";
        *row("suspended and cancelled member")
            << b << QStringList{"UPDATE MASCUST SET FSUSPEND = 'T' WHERE FCUSTCODE = '0008'"} << 8 << Title
            << "D" << none << Kind::MemberCancelled << "This Customer's membership is cancelled";
        *row("blacklisted member")
            << b << QStringList{"UPDATE MASCUST SET FDELETED = 'B' WHERE FCUSTCODE = '0001'"} << 1 << Title
            << "D" << none << Kind::Allowed << none;
        *row("no such title") << b << QStringList() << 1 << "NOTHING"
                              << "D" << none << Kind::NoSuchTitle
                              << "No Movie of this Title in this Category";
        *row("title of another category") << b << QStringList() << 1 << OldTitle << "V" << none
                                          << Kind::NoSuchTitle << "No Movie of this Title in this Category";
        *row("disc of another title")
            << b << QStringList() << 1 << Title << "D"
            << "DO2" << Kind::DiscNotOfTitle << "This Movie Id. is not of this Title";
        *row("title out with the member") << b << QStringList() << 6 << Title << "D" << none
                                          << Kind::HasTitleOut << "This Customer has this Title out already";
        *row("title reserved, waiting")
            << b << QStringList{reservationOf0001.arg("W")} << 1 << Title << "D" << none
            << Kind::AlreadyReserved
            << "This Customer has already reserved this Title (Reservation No. 00003)";
        *row("title reserved, ready")
            << b << QStringList{reservationOf0001.arg("R")} << 1 << "new release"
            << "d"
            << "DN2" << Kind::AlreadyReserved
            << "This Customer has already reserved this Title (Reservation No. 00003)";
        *row("title reserved before, collected") << b << QStringList{reservationOf0001.arg("C")} << 1 << Title
                                                 << "D" << none << Kind::Allowed << none;
        *row("the limit") << b << fiveOpen << 1 << Title << "D" << none << Kind::LimitReached
                          << "This Customer has 5 open Reservations, the most allowed";
        *row("the control row's limit")
            << b << (fiveOpen.mid(0, 2) << "UPDATE CONTROL SET FRESLIMIT = 2") << 1 << Title << "D" << none
            << Kind::LimitReached << "This Customer has 2 open Reservations, the most allowed";
        *row("one below the limit") << b << fiveOpen.mid(0, 4) << 1 << Title << "D" << none << Kind::Allowed
                                    << none;
        *row("a copy in the shop") << b << QStringList() << 1 << OldTitle << "D" << none << Kind::CopyOnShelf
                                   << "Movie Id. DO1 of this Title is in the shop: issue it instead";
        *row("a copy in the shop, name in small letters")
            << b << QStringList() << 1 << "old favourite"
            << "D" << none << Kind::CopyOnShelf
            << "Movie Id. DO1 of this Title is in the shop: issue it instead";
        *row("the one disc asked for is in")
            << b << QStringList() << 1 << OldTitle << "D"
            << "DO1" << Kind::CopyOnShelf << "Movie Id. DO1 of this Title is in the shop: issue it instead";
        *row("the one disc asked for is out") << b << QStringList() << 1 << OldTitle << "D"
                                              << "DO2" << Kind::Allowed << none;
        *row("the copy in is set aside for another member")
            << b
            << QStringList{"INSERT INTO RESERVE (FRESNO, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS, "
                           "FMEDIACODE) "
                           "VALUES (9, '0002', 'D', 'OLD FAVOURITE', 'R', 'DO1')"}
            << 1 << OldTitle << "D" << none << Kind::Allowed << none;
        *row("the copy in is suspended") << b << QStringList() << 1 << "LOST"
                                         << "D" << none << Kind::Allowed << none;
    }
}

// Each case is checked outside a save and again inside one; a reservation allowed takes the number after
// the highest stored, waiting, and nothing else is written.
void tst_reservationrules::checks()
{
    QFETCH(Backend, backend);
    QFETCH(QStringList, setup);
    QFETCH(int, member);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, disc);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    for (const QString& sql : setup)
        db->execute(sql);
    // Taken after the setup and before the save, so that what the save adds can be told from what
    // was there.
    const QStringList before = reservations(*db);
    // The maximum of an empty table is null, which converts to 0, so the first reservation gets
    // number 1.
    const qint64 highest = db->scalar(QStringLiteral("SELECT MAX(FRESNO) FROM RESERVE")).toLongLong();

    const ReservationRequest asked = request(member, name, type, disc);
    // The check writes nothing. The save must then reach the same verdict and message by itself,
    // since between the two another counter may have changed the answer.
    const ReservationVerdict checked = ReservationRules::check(*db, asked);
    QCOMPARE(checked.kind, kind);
    QCOMPARE(checked.message(), message);

    const ReservationRules::Reserved saved = reserve(*db, asked, Today);
    QCOMPARE(saved.verdict.kind, kind);
    QCOMPARE(saved.verdict.message(), message);
    // A refusal must leave the table exactly as the setup left it.
    if (kind != Kind::Allowed) {
        QCOMPARE(reservations(*db), before);
        return;
    }
    // In the case with reservation 9 already ready for the title, the new one gets number 10 but
    // place 1: a copy set aside is no longer part of the queue, only those still waiting are.
    QCOMPARE(saved.number, highest + 1);
    QCOMPARE(saved.place, 1);
    const Recordset row = db->query(QStringLiteral("SELECT * FROM RESERVE WHERE FRESNO = ?"), {saved.number});
    QCOMPARE(row.text("FCUSTCODE"), code(member));
    QCOMPARE(row.text("FSTATUS"), QStringLiteral("W"));
    QCOMPARE(row.date("FRESDATE"), Today);
    QCOMPARE(row.text("FUSERNAME"), QStringLiteral("CLERK"));
    // The disc asked for is kept as typed, or empty if any copy will do. FMEDIACODE stays null
    // until a return puts a disc in it.
    QCOMPARE(row.text("FREQCODE"), disc);
    QVERIFY(row.isNull("FMEDIACODE"));
    QCOMPARE(reservations(*db).size(), before.size() + 1);
}

void tst_reservationrules::titlesCompareAsTheRegisterStoresThem_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("stored"); // the title of disc DQ1, out with 0006
    // The typed form has backquotes where the register may hold apostrophes, so neither spelling
    // can be compared as it stands. Found means that both read the same after the register's rule.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    const QString neil = QStringLiteral("O'NEIL'S HEIST");
    // A title that is nearly all quotes: it must be stored and compared as text, and differ from
    // one with another letter in it.
    const QString injection = QStringLiteral("x' OR '1'='1");
    for (Backend b : TestDatabase::availableBackends()) {
        const QString p = QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(':');
        const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(p + name)); };
        *row("stored with apostrophes, typed") << b << neil << "O`NEIL`S HEIST" << true;
        *row("stored with apostrophes, typed in small letters") << b << neil << "o`neil`s heist" << true;
        *row("stored with apostrophes, pasted") << b << neil << neil << true;
        *row("stored with backquotes, pasted with apostrophes") << b << "O`NEIL`S HEIST" << neil << true;
        *row("stored with both, typed") << b << "O'NEIL`S HEIST"
                                        << "O`NEIL`S HEIST" << true;
        *row("another title") << b << neil << "O`NEIL`S" << false;
        *row("quotes stay text, typed") << b << injection << "x` OR `1`=`1" << true;
        *row("quotes stay text, another title") << b << injection << "x` OR `x`=`x" << false;
    }
}

// A title typed into the reservation window follows the window's typing rule (an apostrophe becomes a
// backquote); it names the register's title that reads the same once the register's rule is applied to
// both, and the reservation keeps the title as the register stores it, so the copy taken back is set aside
// for it.
void tst_reservationrules::titlesCompareAsTheRegisterStoresThem()
{
    QFETCH(Backend, backend);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // The disc is taken by 0006: with the copy in the shop the reservation would be refused in
    // favour of issuing it, and without a copy there would be no such title.
    db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FTAKEN) "
                               "VALUES ('DQ1', 'D', ?, 'EN', '0006')"),
                {stored});
    // The open loan that goes with FTAKEN; the return at the end of the test needs it.
    db->execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
                       "FEMPCODE) VALUES ('00005', '0006', 'D', 'DQ1', ?, 10, 'D')"),
        {QDate(2024, 3, 10)});

    // A title that matches nothing comes back as it was typed, so the caller can go on and report
    // it.
    QCOMPARE(ReservationRules::storedTitle(*db, QStringLiteral("D"), typed), found ? stored : typed);
    const ReservationRules::Reserved saved = reserve(*db, request(1, typed), Today);
    if (!found) {
        QCOMPARE(saved.verdict.kind, Kind::NoSuchTitle);
        QCOMPARE(reservations(*db), QStringList());
        return;
    }
    QCOMPARE(saved.verdict.kind, Kind::Allowed);
    // The stored spelling is what joins a reservation to its copies at a return, so it is this one
    // that must be kept and not the typed one.
    QCOMPARE(db->scalar(QStringLiteral("SELECT FMEDIANAME FROM RESERVE WHERE FRESNO = ?"), {saved.number})
                 .toString(),
             stored);
    // Asking again in the typed spelling still finds the reservation made a moment ago.
    QCOMPARE(ReservationRules::check(*db, request(1, typed)).kind, Kind::AlreadyReserved);
    // The round closes: the disc carries the register's spelling, and its return finds the member
    // who typed another.
    const ReturnReceiptSave::Outcome back = returnDisc(*db, QStringLiteral("DQ1"), Today);
    QCOMPARE(back.setAside.size(), 1);
    QCOMPARE(back.setAside[0].custCode, code(1));
}

// First come, first served per title; a name with copies on DVD and VCD is two titles with a queue each.
void tst_reservationrules::queueOrderAcrossTwoCategories()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // The numbers run on across both titles while the places count per queue: the VCD reservation
    // gets number 3 but place 1, and the DVD reservation after it gets number 4 and place 3.
    QCOMPARE(reserve(*db, request(1), Today).place, 1);
    QCOMPARE(reserve(*db, request(2), Today).place, 2);
    QCOMPARE(reserve(*db, request(4, Title, "V"), Today).place, 1); // the VCD's own queue
    QCOMPARE(reserve(*db, request(3), Today).place, 3);

    // The VCD passes over two older reservations, numbers 1 and 2, because they are for the DVD.
    const ReturnReceiptSave::Outcome vcd = returnDisc(*db, "VN1", Today);
    QCOMPARE(vcd.setAside.size(), 1);
    QCOMPARE(vcd.setAside[0].custCode, QStringLiteral("0004"));
    const ReturnReceiptSave::Outcome first = returnDisc(*db, "DN2", Today);
    QCOMPARE(first.setAside.size(), 1);
    const SetAside& aside = first.setAside[0];
    QCOMPARE(aside.custCode, QStringLiteral("0001"));
    QCOMPARE(aside.number, 1);
    // Three days from the return on the 15th: the 18th is the last day to collect.
    QCOMPARE(aside.collectBy, QDate(2024, 3, 18));
    // The flag on the copy and the one on the outcome agree: the first tells that this member's
    // message was queued, the second that the receipt queued at least one.
    QVERIFY(aside.smsQueued && first.reservationSms);
    QCOMPARE(aside.message(), QStringLiteral("Reserved for 0001 Asha since 15/03/2024: keep it aside"));
    QCOMPARE(ReservationNotice::setAsideText(first.setAside, true),
             QStringLiteral("CD DN2: Reserved for 0001 Asha since 15/03/2024: keep it aside"));
    // The disc is no longer on the shelf: the title is still reserved with its copy set aside.
    QCOMPARE(ReservationRules::check(*db, request(5)).kind, Kind::Allowed);
    // FTAKEN is empty although the disc is not free. The hold is kept in RESERVE, so a check for a
    // free copy has to look there as well.
    QCOMPARE(db->scalar("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DN2'").toString(), QString());

    // Two copies on one receipt: the next two members, one each.
    const ReturnReceiptSave::Outcome rest = [&] {
        // The transaction lives inside the lambda, so it is committed and gone before the checks
        // read the tables.
        Transaction t(*db);
        QList<ReturnLine> lines;
        for (const char* c : {"DN1", "DN3"}) {
            ReturnLine line;
            line.docNo = "00005";
            line.mediaType = "D";
            line.mediaCode = c;
            line.returning = true;
            lines << line;
        }
        // A new receipt goes in without a number; the save draws one and hands it back in the
        // outcome.
        const auto outcome = ReturnReceiptSave::add(t, {QString(), Today, "0006", "CLERK"}, lines);
        t.commit();
        return outcome;
    }();
    QCOMPARE(rest.setAside.size(), 2);
    // The copies are given out in the order of the lines: DN1 to the next waiting, 0002, then DN3
    // to 0003. The second copy must see that 0002 has just been served by the first, within the
    // same save.
    QCOMPARE(rest.setAside[0].custCode, QStringLiteral("0002"));
    QCOMPARE(rest.setAside[1].custCode, QStringLiteral("0003"));
    // One entry per reservation in the order of their numbers: number, member, state and the disc
    // set aside.
    QCOMPARE(reservations(*db),
             QStringList({"1:0001:R:DN2", "2:0002:R:DN1", "3:0004:R:VN1", "4:0003:R:DN3"}));
    // The list comes sorted by member, not by time: 0004 was messaged first and stands last.
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002", "0003", "0004"}));
}

// A member who asked for one disc waits for that disc alone; the others take the copies that come first.
void tst_reservationrules::reservationOfOneDisc()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // The first in the queue wants DN3 and nothing else; the second takes whichever copy comes.
    const qint64 dn3 = reserved(*db, 1, Title, "D", "DN3");
    const qint64 any = reserved(*db, 2);
    // The later reservation is served first, because DN1 is no use to the earlier one. value(0)
    // gives an empty entry if nothing was set aside, so a failure shows as a wrong number instead
    // of a bad index.
    QCOMPARE(returnDisc(*db, "DN1", Today).setAside.value(0).number, any);
    QVERIFY(returnDisc(*db, "DN2", Today).setAside.isEmpty()); // DN2 goes to the shelf
    QCOMPARE(returnDisc(*db, "DN3", Today).setAside.value(0).number, dn3);
    QCOMPARE(stateOf(*db, dn3), QStringLiteral("R"));
    QCOMPARE(heldDisc(*db, dn3), QStringLiteral("DN3"));
    // DN2 found no taker among those waiting, so it is free, and a third member is told to take it
    // instead of joining the queue.
    QCOMPARE(ReservationRules::check(*db, request(3)).message(),
             QStringLiteral("Movie Id. DN2 of this Title is in the shop: issue it instead"));
}

// The single-disc return sets the disc aside in its own transaction, and tells what it did.
void tst_reservationrules::singleReturnSetsTheDiscAside()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    const qint64 number = reserved(*db, 3);
    // The loan is read before the transaction, as a counter would show it, and the save is given
    // what was read.
    const Recordset loan = SingleReturn::openLoan(*db, "D", "DN2");
    SingleReturnSave request;
    request.loan = SingleReturn::loanOf(loan);
    request.receivedOn = Today;
    request.days = 5;
    // Filled by the save when the disc is set aside; it stays empty when nobody waits for it.
    std::optional<SetAside> aside;
    {
        // The return and the setting aside share this transaction, so neither can be stored
        // without the other.
        Transaction t(*db);
        QCOMPARE(SingleReturn::save(t, request, &aside), SingleReturn::Outcome::Saved);
        t.commit();
    }
    QVERIFY(aside);
    QCOMPARE(aside->message(), QStringLiteral("Reserved for 0003 Chitra since 15/03/2024: keep it aside"));
    QCOMPARE(reservations(*db), QStringList{QStringLiteral("%1:0003:R:DN2").arg(number)});
    // One return, one message, and the row holds all that is needed to send it: member, number and
    // finished text.
    const Recordset sms =
        db->query("SELECT FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, FMESSAGE FROM TMPSENDSMS");
    QCOMPARE(sms.recordCount(), 1);
    QCOMPARE(sms.text("FNAME"), QStringLiteral("GALAXY"));
    QCOMPARE(sms.text("FMOBILENO"), mobileOf(3));
    // The date in the text is the last day to collect, three days after the return on the 15th.
    QCOMPARE(sms.text("FMESSAGE"),
             QStringLiteral("Your reserved title NEW RELEASE is ready. Please collect it by 18/03/2024."));
}

void tst_reservationrules::messageOnlyWhereItCanGo()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // Member 0009 is first in the queue and keeps that place: having no number to write to costs
    // him the message, not the disc.
    reserved(*db, 9); // no mobile number
    reserved(*db, 1);
    const ReturnReceiptSave::Outcome noMobile = returnDisc(*db, "DN1", Today);
    QCOMPARE(noMobile.setAside.value(0).custCode, QStringLiteral("0009"));
    QVERIFY(!noMobile.reservationSms);
    // Member 0001 does have a number, so the message that fails to come now is down to the switch
    // in the control row alone.
    db->execute("UPDATE CONTROL SET FSMSACTIVE = 'F'");
    const ReturnReceiptSave::Outcome inactive = returnDisc(*db, "DN2", Today);
    QCOMPARE(inactive.setAside.value(0).custCode, QStringLiteral("0001"));
    QVERIFY(!inactive.reservationSms);
    // Neither of the two returns may have left a row in the queue.
    QCOMPARE(messagedMembers(*db), QStringList());
    // A title nobody waits for: the return is as it always was.
    const ReturnReceiptSave::Outcome plain = returnDisc(*db, "DO2", Today);
    QVERIFY(plain.setAside.isEmpty() && !plain.reservationSms);
}

void tst_reservationrules::aDiscSetAsideGoesOnlyToItsMember()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    const qint64 number = reserved(*db, 1);
    returnDisc(*db, "DN1", Today);
    // The code is given in small letters and still finds the disc.
    const auto held = ReservationRules::heldFor(*db, "dn1");
    QVERIFY(held);
    QCOMPARE(held->message(),
             QStringLiteral("This Movie is kept aside for Reservation No. 00001 of customer 0001 Asha"));

    // Member 0002 tries to take the copy kept for 0001. The refusal carries the same text as the
    // lookup above and the number of the line at fault, counted from 1.
    const IssueSaveOutcome refused = issue(*db, 2, "DN1", "D", Today);
    QCOMPARE(refused.kind, IssueSaveOutcome::Kind::DiscReserved);
    QCOMPARE(refused.reservedFor, held->message());
    QCOMPARE(refused.row, 1);
    // The refused issue must leave no open loan behind, and the reservation must still be ready
    // for its member.
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM CIRCULATE WHERE FMEDIACODE = 'DN1' AND FDOR IS NULL").toInt(),
             0);
    QCOMPARE(stateOf(*db, number), QStringLiteral("R"));

    // The issue is dated a day after the clock, which is how the end date below shows that it
    // follows the clock and not the date on the issue.
    QCOMPARE(issue(*db, 1, "DN1", "D", Today.addDays(1)).kind, IssueSaveOutcome::Kind::Saved);
    const Recordset row = db->query("SELECT * FROM RESERVE WHERE FRESNO = 1");
    QCOMPARE(row.text("FSTATUS"), QStringLiteral("C"));
    // The disc stays on record after collection; it is the state C that ends the hold, as the
    // lookup further down finds nothing.
    QCOMPARE(row.text("FMEDIACODE"), QStringLiteral("DN1"));
    QCOMPARE(row.date("FENDDATE"), Today); // the clock's day
    QCOMPARE(row.text("FENDUSER"), QStringLiteral("CLERK"));
    QVERIFY(!ReservationRules::heldFor(*db, "DN1"));
    // A disc nobody reserved goes out as it always did.
    QCOMPARE(issue(*db, 2, "DO1", "D", Today).kind, IssueSaveOutcome::Kind::Saved);
}

// Taking a disc off a saved receipt gives it back to its member only while it is in the shop: one set
// aside for a reservation is not.
void tst_reservationrules::changedReceiptKeepsADiscSetAside()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // One member waits and two copies come back, so the first, DN1, is set aside and DN2 goes to
    // the shelf. The rest of the test turns on that difference.
    reserved(*db, 1);
    QList<ReturnLine> lines;
    for (const char* c : {"DN1", "DN2"}) {
        ReturnLine line;
        line.docNo = "00005";
        line.mediaType = "D";
        line.mediaCode = c;
        line.returning = true;
        lines << line;
    }
    QString receiptNo;
    {
        Transaction t(*db);
        const ReturnReceiptSave::Outcome saved =
            ReturnReceiptSave::add(t, {QString(), Today, "0006", "CLERK"}, lines);
        QCOMPARE(saved.setAside.value(0).mediaCode, QStringLiteral("DN1"));
        receiptNo = saved.receiptNo;
        t.commit();
    }
    // Saves the same receipt again with one disc unticked, which asks for that disc to be given
    // back to the member who had it. It is called twice on the same receipt number.
    const auto change = [&](const char* untick) {
        QList<ReturnLine> changed = lines;
        for (ReturnLine& line : changed)
            line.returning = line.mediaCode != QLatin1String(untick);
        Transaction t(*db);
        const ReturnReceiptSave::ChangeOutcome outcome =
            ReturnReceiptSave::change(t, {receiptNo, Today, "0006", "CLERK"}, changed);
        // A refused change is left without a commit, so nothing it may have written stays.
        if (outcome.saved())
            t.commit();
        return outcome;
    };
    // DN1 now belongs to the reservation's member, so the whole change is refused and the hold is
    // left as it was.
    QCOMPARE(change("DN1").refusal, ReturnReceiptSave::Refusal::TakenElsewhere);
    QCOMPARE(reservations(*db), QStringList{"1:0001:R:DN1"});
    QVERIFY(change("DN2").saved()); // the disc on the shelf goes back to its member
    // The disc is marked as out with 0006 again, as it was before the receipt.
    QCOMPARE(db->scalar("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DN2'").toString(),
             QStringLiteral("0006"));
}

void tst_reservationrules::cancellation()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    const qint64 first = reserved(*db, 1);
    const qint64 second = reserved(*db, 2);
    const qint64 third = reserved(*db, 3);
    returnDisc(*db, "DN1", Today); // set aside for the first

    // Each cancellation is its own transaction, dated the day after the reservations were made.
    // The flag is taken from the same rules object, since it tells of the messages queued through
    // it.
    const auto cancel = [&](qint64 number, const QString& reason) {
        Transaction t(*db);
        ReservationRules rules(t, Today.addDays(1));
        const ReservationRules::Cancellation c = rules.cancel(number, reason, "CLERK");
        t.commit();
        return std::pair{c, rules.smsQueued()};
    };
    // The reason is stored without the blanks around it.
    const auto [waiting, waitingSms] = cancel(second, QStringLiteral("  no longer wanted "));
    QCOMPARE(waiting.outcome, ReservationRules::CancelOutcome::Cancelled);
    // A reservation still waiting holds no disc, so there is nothing to pass on and nobody to
    // tell.
    QVERIFY(!waiting.passedOn && !waitingSms);
    const Recordset row = db->query("SELECT * FROM RESERVE WHERE FRESNO = ?", {second});
    QCOMPARE(row.text("FSTATUS"), QStringLiteral("X"));
    QCOMPARE(row.text("FREMARKS"), QStringLiteral("no longer wanted"));
    QCOMPARE(row.date("FENDDATE"), Today.addDays(1));
    QCOMPARE(row.text("FENDUSER"), QStringLiteral("CLERK"));

    // The ready one: its disc goes to the next waiting (the third), who hears of it.
    const auto [ready, readySms] = cancel(first, QStringLiteral("moved away"));
    // The second in the queue was cancelled just before, so the disc has to skip number 2 and go
    // to number 3.
    QVERIFY(ready.passedOn && ready.passedOn->next);
    QCOMPARE(ready.passedOn->next->custCode, QStringLiteral("0003"));
    // The new member gets the full time, counted from the day of the cancellation: the 16th plus
    // three days.
    QCOMPARE(ready.passedOn->next->collectBy, QDate(2024, 3, 19));
    QVERIFY(readySms);
    QCOMPARE(ReservationNotice::passedOnText({*ready.passedOn}),
             QStringLiteral("CD DN1: Reserved for 0003 Chitra since 15/03/2024: keep it aside"));
    // A cancelled reservation that had a disc keeps the code on its row, so DN1 appears twice;
    // only the row in state R holds it.
    QCOMPARE(reservations(*db), QStringList({"1:0001:X:DN1", "2:0002:X:", "3:0003:R:DN1"}));

    // Once more: nothing open to cancel. The last one's disc goes back to the shelf.
    QCOMPARE(cancel(first, "again").first.outcome, ReservationRules::CancelOutcome::NotOpen);
    // Nobody is left in the queue: the disc is still reported as passed on, but without a next
    // member and without a message.
    const auto [last, lastSms] = cancel(third, "gone");
    QVERIFY(last.passedOn && !last.passedOn->next && !lastSms);
    QCOMPARE(ReservationNotice::passedOnText({*last.passedOn}),
             QStringLiteral("CD DN1 goes back to the shelf"));
    // The proof that the disc is free: a new reservation is refused because there is a copy to
    // issue.
    QCOMPARE(ReservationRules::check(*db, request(4)).kind, Kind::CopyOnShelf);
}

void tst_reservationrules::expiryOnTheDayBoundary_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QVariant>("days"); // FRESDAYS
    QTest::addColumn<int>("collectWithin");
    // An empty setting and a 0 both fall back to three days; a setting of 1 is taken as it is.
    for (Backend b : TestDatabase::availableBackends()) {
        const QString p = QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(':');
        QTest::newRow(qPrintable(p + "default")) << b << QVariant() << 3;
        QTest::newRow(qPrintable(p + "one day")) << b << QVariant(1) << 1;
        QTest::newRow(qPrintable(p + "unreadable")) << b << QVariant(0) << 3;
    }
}

// A disc set aside waits for its member through the last day to collect it; the first start of the day
// after, it passes to the next member (then to the shelf), once, however many counters start that day.
void tst_reservationrules::expiryOnTheDayBoundary()
{
    QFETCH(Backend, backend);
    QFETCH(QVariant, days);
    QFETCH(int, collectWithin);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    db->execute("UPDATE CONTROL SET FRESDAYS = ?", {days});
    const qint64 first = reserved(*db, 1);
    const qint64 second = reserved(*db, 2);
    returnDisc(*db, "DN1", Today);
    // With three days, a return on the 15th gives the 18th.
    const QDate lastDay = Today.addDays(collectWithin);
    QCOMPARE(dueDate(*db, first), lastDay);

    // The last day itself still belongs to the member: nothing is due and a run of the expiry
    // changes nothing.
    QVERIFY(!ReservationRules::expiryDue(*db, lastDay));
    QVERIFY(expire(*db, lastDay).isEmpty());
    QCOMPARE(stateOf(*db, first), QStringLiteral("R"));

    const QDate dayAfter = lastDay.addDays(1);
    // On the 19th the same question is answered with yes, one day being the whole difference.
    QVERIFY(ReservationRules::expiryDue(*db, dayAfter));
    const QList<PassedOn> passed = expire(*db, dayAfter);
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed[0].next->custCode, QStringLiteral("0002"));
    // The next member's time starts on the day the copy passes to him and not on the day it came
    // back: the 19th plus three days is the 22nd.
    QCOMPARE(passed[0].next->collectBy, dayAfter.addDays(collectWithin));
    QCOMPARE(stateOf(*db, first), QStringLiteral("E"));
    QCOMPARE(db->query("SELECT FENDDATE FROM RESERVE WHERE FRESNO = ?", {first}).date("FENDDATE"), dayAfter);
    QCOMPARE(heldDisc(*db, second), QStringLiteral("DN1"));
    // The member whose time ran out gets no further message; the one who now has the disc gets the
    // one that was due to him.
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002"}));

    // The same day again (another counter's start): nothing.
    QVERIFY(!ReservationRules::expiryDue(*db, dayAfter));
    // The expired row is no longer ready and the new one is not due before the 23rd, so a second
    // run finds nothing. This is what keeps several counters starting on one day from passing the
    // disc on twice.
    QVERIFY(expire(*db, dayAfter).isEmpty());
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002"}));

    // Nobody left waiting: back to the shelf.
    const QList<PassedOn> shelf = expire(*db, dayAfter.addDays(collectWithin + 1));
    // The run is dated the 23rd, the day after the second member's last. The copy is reported once
    // more, this time with no next member.
    QCOMPARE(shelf.size(), 1);
    QVERIFY(!shelf[0].next);
    QCOMPARE(stateOf(*db, second), QStringLiteral("E"));
    // Refused with DN1 as the copy to issue: the disc is back on the shelf.
    QCOMPARE(ReservationRules::check(*db, request(3)).discCode, QStringLiteral("DN1"));
}

// The shop's case: a title with 3 copies out and 5 members queued. The 3 returns go to members 1 to 3 in
// order with one message each; member 2 does not collect: the day after his last day the copy goes to
// member 4.
void tst_reservationrules::threeCopiesFiveMembers()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    // The members reserve in the order of their codes, so member, place and reservation number are
    // the same in this test.
    for (int member = 1; member <= 5; ++member)
        QCOMPARE(reserve(*db, request(member), Today).place, member);

    QStringList setAsideFor;
    for (const char* copy : {"DN2", "DN3", "DN1"}) {
        // The clock is moved to the 16th and the returns take their date from it, so all three
        // members have until the 19th.
        env.setNow(QDateTime(Today.addDays(1), QTime(11, 0)));
        for (const SetAside& aside : returnDisc(*db, copy, Clock::today()).setAside)
            setAsideFor << aside.custCode + "=" + aside.mediaCode;
    }
    // The copies go out in the order they came back, not in the order of their codes.
    QCOMPARE(setAsideFor, QStringList({"0001=DN2", "0002=DN3", "0003=DN1"}));
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002", "0003"}));

    QCOMPARE(issue(*db, 1, "DN2", "D", Today.addDays(2)).kind, IssueSaveOutcome::Kind::Saved);
    // Member 3 collects on the 19th, his last day, which still counts.
    QCOMPARE(issue(*db, 3, "DN1", "D", Today.addDays(4)).kind, IssueSaveOutcome::Kind::Saved);
    QVERIFY(expire(*db, Today.addDays(4)).isEmpty()); // member 2's last day

    // On the 20th just one of the three holds is still uncollected, so only DN3 moves on.
    // Collected reservations are left alone although their last day has passed as well.
    const QList<PassedOn> passed = expire(*db, Today.addDays(5));
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed[0].mediaCode, QStringLiteral("DN3"));
    QCOMPARE(passed[0].next->custCode, QStringLiteral("0004"));
    // All five at the end: two collected, one expired, one ready with the copy that expired, and
    // one still waiting.
    QCOMPARE(reservations(*db),
             QStringList({"1:0001:C:DN2", "2:0002:E:DN3", "3:0003:C:DN1", "4:0004:R:DN3", "5:0005:W:"}));
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002", "0003", "0004"}));
    // Member 4 can take the copy on the very day it passed to him.
    QCOMPARE(issue(*db, 4, "DN3", "D", Today.addDays(5)).kind, IssueSaveOutcome::Kind::Saved);
}

// One receipt taking back copies of two titles: each copy, in the receipt's order, to the first member
// still waiting for its title; a copy no one waits for any more goes back to the shelf.
void tst_reservationrules::oneReceiptOfSeveralCopies()
{
    QFETCH(Backend, backend);
    TestEnv env;
    auto db = ReservationShop::open(backend, env.folder());
    QVERIFY(reserved(*db, 1) > 0);
    QVERIFY(reserved(*db, 2) > 0);
    QVERIFY(reserved(*db, 3, Title, "V") > 0);

    // Four copies for three members: DN3 goes to 0001, VN1 to 0003 who is alone in the VCD queue,
    // DN1 to 0002, and DN2 finds nobody left.
    const ReturnReceiptSave::Outcome outcome = returnDiscs(*db, {"DN3", "VN1", "DN1", "DN2"}, Today);
    QVERIFY(outcome.saved());
    QStringList setAsideFor;
    for (const SetAside& aside : outcome.setAside)
        setAsideFor << aside.custCode + "=" + aside.mediaCode;
    // The outcome follows the order of the lines, so 0003 stands before 0002 here, while the next
    // list is sorted by reservation number.
    QCOMPARE(setAsideFor, QStringList({"0001=DN3", "0003=VN1", "0002=DN1"}));
    QVERIFY(outcome.reservationSms);
    QCOMPARE(reservations(*db), QStringList({"1:0001:R:DN3", "2:0002:R:DN1", "3:0003:R:VN1"}));
    QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002", "0003"}));
    // No hold on DN2, and the check offers it for issue: a copy without a taker ends up like any
    // other return.
    QVERIFY(!ReservationRules::heldFor(*db, "DN2"));
    QCOMPARE(ReservationRules::check(*db, request(4)).discCode, QStringLiteral("DN2")); // on the shelf
}

// On a server far from the counter, a receipt taking back copies each set aside for a member waiting, with
// a message to each, costs three round trips in all, the commit included: the receipt's exchange, the read
// of this program's SMS queue before it is emptied, and the commit with every write. A message this program
// left unsent there is logged as not sent and removed first, as every sender does.
void tst_reservationrules::severalCopiesSetAsideOnAFarServer()
{
    // The cost in round trips means something only on a server reached over a network, so the test
    // runs on PostgreSQL alone.
    if (!TestDatabase::postgresAvailable())
        QSKIP("no server");
    TestEnv env;
    FarServer far;
    auto db = Connection::open(far.freshDatabase());
    // The schema comes first, then the control row, then the shop's members and discs. The test
    // builds its own shop because the database must be reached through the far server.
    buildSchema(*db);
    insertDefaultControlRow(*db);
    seed(*db);
    // A message left over under this program's own queue name, with a queue number that the new
    // ones are not to continue from.
    db->execute(
        QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER, FQUEUENO) "
                       "VALUES ('0009', '9000000009', 'left unsent', ?, 7)"),
        {SmsQueue::owner()});
    QVERIFY(reserved(*db, 1) > 0);
    QVERIFY(reserved(*db, 2) > 0);
    QVERIFY(reserved(*db, 3, Title, "V") > 0);
    QList<ReturnLine> lines;
    // The lines are built from the open loans read here, ahead of the save, so these reads do not
    // count among its round trips.
    for (const char* code : {"DN3", "VN1", "DN1", "DN2"}) {
        const Recordset loan = db->query(QStringLiteral("SELECT FDOCNO, FMEDIATYPE FROM CIRCULATE WHERE "
                                                        "FMEDIACODE = ? AND FDOR IS NULL"),
                                         {QString::fromLatin1(code)});
        ReturnLine line;
        line.docNo = loan.text(QStringLiteral("FDOCNO"));
        line.mediaType = loan.text(QStringLiteral("FMEDIATYPE"));
        line.mediaCode = QString::fromLatin1(code);
        line.returning = true;
        lines << line;
    }
    const QString member =
        db->scalar(QStringLiteral("SELECT FCUSTCODE FROM CIRCULATE WHERE FMEDIACODE = 'DN3'")).toString();

    // The result is dropped: the call is made to start the count afresh, so that the one below
    // covers the save alone.
    far.roundTrips();
    Transaction t(*db);
    const ReturnReceiptSave::Outcome outcome =
        ReturnReceiptSave::add(t, {QString(), Today, member, QStringLiteral("CLERK")}, lines);
    QVERIFY(outcome.saved());
    t.commit();
    // Three copies set aside with three messages would cost far more if the writes were sent one
    // by one. They have to be gathered and go out with the commit.
    QVERIFY2(far.roundTrips() <= 3, "more than three round trips");

    // Being cheap must not change the result: the same holds as for the same receipt on a near
    // database.
    QCOMPARE(reservations(*db), QStringList({"1:0001:R:DN3", "2:0002:R:DN1", "3:0003:R:VN1"}));
    QVERIFY(outcome.reservationSms);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM SMSLOG WHERE FMESSAGE = 'left unsent' AND "
                                       "FSTATUS = 'NOT SENT'"))
                 .toInt(),
             1);
    // The queue starts again from 1 and follows the lines of the receipt: DN3 for 0001, VN1 for
    // 0003, DN1 for 0002. The old entry with number 7 is gone.
    Recordset queued = db->query(
        QStringLiteral("SELECT FCUSTCODE, FQUEUENO FROM TMPSENDSMS WHERE FQUEUEOWNER = ? ORDER BY FQUEUENO"),
        {SmsQueue::owner()});
    QStringList places;
    for (queued.moveFirst(); !queued.eof(); queued.moveNext())
        places << queued.text(QStringLiteral("FQUEUENO")) + ":" + queued.text(QStringLiteral("FCUSTCODE"));
    QCOMPARE(places, QStringList({"1:0001", "2:0003", "3:0002"}));
}

QTEST_MAIN(tst_reservationrules)
#include "tst_reservationrules.moc"
