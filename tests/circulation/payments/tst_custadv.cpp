// The advance window driven from the keyboard on an offscreen window, on both backends: the rows, the
// counter, the recorded messages and what the fake SMS gateway received.

#include "ConfirmUserStub.h"
#include "FakeSmsGateway.h"
#include "FarServer.h"
#include "FileBytes.h"
#include "ForeignSideFiles.h"
#include "LookupStub.h"
#include "OrdinaryUser.h"
#include "PermissionsEnforced.h"
#include "ScreenFixture.h"
#include "SmsSent.h"

#include "DateBox.h"
#include "PaymentScreens.h"
#include "SmsQueue.h"
#include "SpareConnection.h"
#include "advance/CUSTADV.h"

#include <QLineEdit>

#include <memory>

class tst_custadv : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<FakeSmsGateway> gateway;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<CUSTADV> w;

    // Counter 41; members 0001 (mobile of 10 digits), 0002 (suspended, cancelled and blacklisted, no
    // mobile); the message switches as given.
    bool start(Backend backend, const QString& switches = QStringLiteral("T"))
    {
        return startOn(std::make_unique<ScreenFixture>(backend), switches);
    }
    bool startOn(std::unique_ptr<ScreenFixture> fixture, const QString& switches = QStringLiteral("T"))
    {
        f = std::move(fixture);
        gateway = std::make_unique<FakeSmsGateway>();
        gateway->configure();
        confirm = std::make_unique<ConfirmUserStub>();
        f->exec(QStringLiteral(
                    "UPDATE CONTROL SET FRECNO = '41', FSMSACTIVE = ?, FSMSRECHD = ?, FSMSRECALL = 'F', "
                    "FSMSSENDER = 'GALAXY', FSMSMOBILENO = '9812345678', FSMSUSER = 'shop', "
                    "FSMSPASSWD = 'secret'"),
                {switches, switches});
        f->exec(
            QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE, FSUSPEND, FCANCEL, FDELETED) "
                           "VALUES ('0001', 'ASHA', '9876543210', NULL, NULL, NULL), "
                           "('0002', 'RAVI', NULL, 'T', 'C', 'B')"));
        if (!f->showMainWindow())
            return false;
        registerPaymentScreens();
        f->press(Qt::Key_D, Qt::ControlModifier);
        QMdiSubWindow* window = MdiMainMenu::instance()->mdiArea()->activeSubWindow();
        w = window ? qobject_cast<CUSTADV*>(window->widget()) : nullptr;
        return w != nullptr;
    }

    // F4, the preset date, the member code, the amount, F6; the confirm stub answers as the user given.
    void addByKeys(const QString& member, const QString& amount,
                   const QString& user = QStringLiteral("CLERK"))
    {
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(member);
        f->press(Qt::Key_Return);
        f->type(amount);
        if (!user.isEmpty())
            confirm->confirmAs(user);
        f->press(Qt::Key_F6);
    }

    int count(const QString& sql) { return f->scalar(sql).toInt(); }
    QString counter() { return f->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString(); }

    // The advance typed and refused before, once the cause is gone: F6 again saves it as receipt 00042.
    void savesOnTheNextF6()
    {
        f->env.clearMessages();
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00042"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 1);
    }

    // An advance of 300 as receipt 00042, dated 10/03/2024, taken by CLERK; the counter at 42.
    void storedAdvance()
    {
        f->exec(QStringLiteral(
                    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                    "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                    "('00042', ?, 'XXXX', '0001', 'X', 'X', 300, 300, 0, 300, 0, 'A', 'CLERK')"),
                {QDateTime(QDate(2024, 3, 10), QTime(0, 0))});
        f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '42'"));
    }

    void load(int command, const QString& number)
    {
        f->press(command);
        w->text(0)->setFocus();
        f->type(number);
        f->press(Qt::Key_Return);
    }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        confirm.reset();
        gateway.reset();
        f.reset();
    }

    // Each action of the window on a server far away, counted in round trips (exchanges through the relay),
    // not timed: opening the window, accepting a member, saving a new advance, calling one up, changing and
    // deleting it.
    void roundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        gateway = std::make_unique<FakeSmsGateway>();
        gateway->configure();
        confirm = std::make_unique<ConfirmUserStub>();
        f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
        f->exec(QStringLiteral(
            "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) VALUES ('0001', 'ASHA', NULL)"));
        QVERIFY(f->showMainWindow());
        registerPaymentScreens();
        trips.expect(QStringLiteral("window opened"), 2, [&] { f->press(Qt::Key_D, Qt::ControlModifier); });
        QMdiSubWindow* window = MdiMainMenu::instance()->mdiArea()->activeSubWindow();
        w = window ? qobject_cast<CUSTADV*>(window->widget()) : nullptr;
        QVERIFY(w);
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("0001"));
        trips.expect(QStringLiteral("member"), 1, [&] { f->press(Qt::Key_Return); });
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        f->type(QStringLiteral("300"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("new advance saved"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00042"});
        f->env.clearMessages();
        trips.expect(QStringLiteral("receipt called up"), 1,
                     [&] { load(Qt::Key_F5, QStringLiteral("00042")); });
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        w->text(2)->setText(QStringLiteral("450"));
        confirm->confirmAs(QStringLiteral("ADMIN"));
        trips.expect(QStringLiteral("advance changed"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList());
        // Called up (1) and deleted (a save: 3).
        trips.expect(QStringLiteral("advance called up and deleted"), 4,
                     [&] { load(Qt::Key_F7, QStringLiteral("00042")); });
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
    }

    // The line to the server drops at the commit of a new advance: after the server had it (its answer
    // lost) the advance is told as saved under its number, once; before (the commit never reached the
    // server) nothing is saved, the clerk is told so, and the next F6 saves it once.
    void aCommitWhoseAnswerIsLost_data() { RoundTripBounds::addCommitCutRows(); }
    void aCommitWhoseAnswerIsLost()
    {
        QFETCH(DelayRelay::Cut, cut);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase()), QStringLiteral("F")));
        const auto typeAdvance = [this] {
            f->press(Qt::Key_F4);
            f->press(Qt::Key_Return);
            f->type(QStringLiteral("0001"));
            f->press(Qt::Key_Return);
            f->type(QStringLiteral("300"));
            confirm->confirmAs(QStringLiteral("CLERK"));
        };
        // A first save, answered, before the one whose commit the line drops.
        typeAdvance();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00042"});
        f->env.clearMessages();

        typeAdvance();
        far.cutNextCommit(f->db(), cut);
        f->press(Qt::Key_F6);
        QVERIFY(far.commitCut(f->db()));
        const QString rowsOf43 = QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00043'");
        if (cut == DelayRelay::Cut::BeforeAnswer) {
            QCOMPARE(f->env.messageTexts(), QStringList{"Saved as receipt 00043"});
            QCOMPARE(count(rowsOf43), 1);
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
        } else {
            QCOMPARE(f->env.messageTexts(), QStringList{DbError::ConnectionLostSaveText});
            QCOMPARE(count(rowsOf43), 0);
            QCOMPARE(counter(), QStringLiteral("42"));
            QCOMPARE(w->formMode(), QStringLiteral("A"));
            f->env.clearMessages();
            confirm->confirmAs(QStringLiteral("CLERK"));
            f->press(Qt::Key_F6);
            QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00043"});
            QCOMPARE(count(rowsOf43), 1);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 2);
        QCOMPARE(counter(), QStringLiteral("43"));
    }

    void addingByKeysBooksTheAdvanceAndSendsItsMessage_data() { TestDatabase::addBackendRows(); }
    void addingByKeysBooksTheAdvanceAndSendsItsMessage()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // Another program's queued message is neither cleared nor sent.
        f->exec(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER) "
                               "VALUES ('0009', '9000000000', 'not mine', 'another program')"));
        f->press(Qt::Key_F4);
        QCOMPARE(w->text(0)->text(), QStringLiteral("<Rec no.>"));
        QVERIFY(!w->text(0)->isEnabled());
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024")); // the workstation's date
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->press(Qt::Key_Up); // the receipt-number box before it is disabled
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->type(QStringLiteral("300"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);

        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00042"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        const Recordset row = f->db().query(QStringLiteral("SELECT * FROM RECDETL"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text("FRECNO"), QStringLiteral("00042"));
        QCOMPARE(row.text("FUSERNAME"), QStringLiteral("CLERK")); // the confirmed user, not ADMIN signed in
        QCOMPARE(row.money("FAMOUNT"), Money::fromPaise(30000));
        QCOMPARE(row.date("FRECDATE"), QDate(2024, 3, 15));
        QCOMPARE(counter(), QStringLiteral("42"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(0)->text(), QString());

        QVERIFY(smsSent());
        QCOMPARE(gateway->requests().size(), 1);
        QCOMPARE(gateway->requests().first().attributes.value("ADDRESS.TO"), QStringLiteral("919876543210"));
        QCOMPARE(
            gateway->requests().first().attributes.value("SMS.TEXT"),
            QStringLiteral("Received with thanks a sum of Rs. 300 towards Advance on 15/03/2024. For any "
                           "Suggestions / Complaints call 9812345678"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FMESSAGE = 'not mine'")), 1);

        // Two more: each send carries only its own advance's message.
        addByKeys(QStringLiteral("0001"), QStringLiteral("12.5.3"));
        addByKeys(QStringLiteral("0001"), QStringLiteral("40"));
        QVERIFY(smsSent());
        QCOMPARE(gateway->requests().size(), 3);
        QVERIFY(gateway->requests().at(1).attributes.value("SMS.TEXT").contains("Rs. 12.5 towards"));
        QVERIFY(gateway->requests().at(2).attributes.value("SMS.TEXT").contains("Rs. 40 towards"));
        QCOMPARE(counter(), QStringLiteral("44"));
    }

    // A member accepted in his box is not read again before the confirm dialog: the save checks him once
    // more inside its transaction. One removed meanwhile at another counter is refused there in the box's
    // words, nothing booked and no number used; the window keeps what was typed.
    void aMemberGoneSinceHisBoxWasLeftIsRefusedAtTheSave_data() { TestDatabase::addBackendRows(); }
    void aMemberGoneSinceHisBoxWasLeftIsRefusedAtTheSave()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        f->type(QStringLiteral("300"));
        Connection::open(f->db().settings())
            ->execute(QStringLiteral("DELETE FROM MASCUST WHERE FCUSTCODE = '0001'"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        QCOMPARE(w->text(50)->text(), QString());
        QCOMPARE(w->text(0)->text(), QStringLiteral("<Rec no.>"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(gateway->requests().size(), 0);
        QVERIFY(!f->db().inTransaction());
    }

    void messageOutcomes_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("sent");
        const QString number = QStringLiteral("New Receipt No. is : 00042");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s: switches off", n) << b << "F"
                                                 << "9876543210"
                                                 << "300" << QStringList{number} << 0;
            QTest::addRow("%s: 11 characters", n) << b << "T"
                                                  << "98765432101"
                                                  << "300" << QStringList{number, "Invalid Mobile No."} << 0;
            QTest::addRow("%s: 9 characters", n) << b << "T"
                                                 << "987654321"
                                                 << "300" << QStringList{number} << 0;
            QTest::addRow("%s: amount 0", n) << b << "T"
                                             << "9876543210"
                                             << "." << QStringList{number} << 0;
        }
    }
    void messageOutcomes()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, switches);
        QFETCH(QString, mobile);
        QFETCH(QString, amount);
        QFETCH(QStringList, messages);
        QFETCH(int, sent);
        QVERIFY(start(backend, switches));
        f->exec(QStringLiteral("UPDATE MASCUST SET FMOBILE = ? WHERE FCUSTCODE = '0001'"), {mobile});
        addByKeys(QStringLiteral("0001"), amount);
        QCOMPARE(f->env.messageTexts(), messages);
        QCOMPARE(gateway->requests().size(), sent);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 1); // saved either way
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    void anUnknownMemberIsRefusedBeforeTheConfirmDialog_data() { TestDatabase::addBackendRows(); }
    void anUnknownMemberIsRefusedBeforeTheConfirmDialog()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // F6 with the focus still in the member box: its check refuses once and the save stops.
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("9999"));
        w->text(2)->setText(QStringLiteral("100"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(QApplication::focusWidget(), w->text(1));

        // Left by Up, which checks nothing: the save's own member check refuses it.
        f->env.clearMessages();
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(confirm->calls(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        // A suspended, cancelled and blacklisted member may pay an advance.
        w->text(1)->setText(QStringLiteral("0002"));
        f->press(Qt::Key_F6);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FCUSTCODE = '0002'")), 1);
    }

    // An unknown member left upward, unchecked, with no amount typed yet: F6 tells the unknown member first,
    // the focus back in his box, rather than the empty amount; nothing is saved. Once he is known, the empty
    // amount is told.
    void anUnknownMemberIsToldBeforeAnEmptyAmount_data() { TestDatabase::addBackendRows(); }
    void anUnknownMemberIsToldBeforeAnEmptyAmount()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("ZZZ9"));
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        QCOMPARE(confirm->calls(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        f->env.clearMessages();
        w->text(1)->selectAll();
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts().size(), 1);
        QVERIFY(f->env.lastMessage().startsWith(
            QStringLiteral("Values of the following field(s) are missing or invalid")));
        QVERIFY(f->env.lastMessage().contains(QStringLiteral("Advance amount")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
    }

    // A code refused after a member was shown takes his name away: when the box is left, and at the save
    // when the box was left upward, unchecked.
    void aRefusedMemberLeavesNoNameBehind()
    {
        QVERIFY(start(Backend::Sqlite));
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        w->text(1)->setFocus();
        w->text(1)->selectAll();
        f->type(QStringLiteral("ZZZ9"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(w->text(50)->text(), QString());

        w->text(1)->selectAll();
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        f->type(QStringLiteral("100"));
        w->text(1)->setFocus();
        w->text(1)->selectAll();
        f->type(QStringLiteral("ZZZ9"));
        f->press(Qt::Key_Up); // moving back checks nothing
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
        f->env.clearMessages();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer code"});
        QCOMPARE(w->text(50)->text(), QString());
        QCOMPARE(confirm->calls(), 0);
    }

    void typingRulesAndLookups()
    {
        QVERIFY(start(Backend::Sqlite));
        f->press(Qt::Key_F4);
        w->text(2)->setFocus();
        f->type(QStringLiteral("1a 2'.x5"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("12.5"));
        w->text(1)->setFocus();             // moving back: no check
        f->type(QStringLiteral("o'brien")); // as much as a member's code holds
        QCOMPARE(w->text(1)->text(), QStringLiteral("O`BRIE"));
        w->text(1)->clear();

        LookupStub lookups;
        w->text(1)->setFocus();
        w->text(50)->setText(QStringLiteral("ASHA"));
        lookups.escape();
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(1)->text(), QString());
        QCOMPARE(w->text(50)->text(), QString());
        lookups.choose(QStringLiteral("0002"), QStringLiteral("RAVI"));
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(1)->text(), QStringLiteral("0002"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("RAVI"));
        QCOMPARE(lookups.requests().last().table, QStringLiteral("MASCUST"));

        // In "edit" the receipt list fills the receipt and member boxes; Esc empties both.
        f->press(Qt::Key_F11); // cancel, confirmed
        f->press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        w->text(1)->setText(QStringLiteral("ASHA - 0001"));
        lookups.escape();
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(w->text(1)->text(), QString());
        QCOMPARE(lookups.requests().last().table, QStringLiteral("RECDETL, MASCUST"));
    }

    void changingRewritesOnlyTheAmount_data() { TestDatabase::addBackendRows(); }
    void changingRewritesOnlyTheAmount()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        storedAdvance();
        f->exec(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT) VALUES ('00040', '0001', "
            "'D', 50)"));
        for (const QString& number : {QStringLiteral("42"), QStringLiteral("00040")}) {
            f->env.clearMessages();
            load(Qt::Key_F5, number);
            QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Receipt no."});
            QCOMPARE(QApplication::focusWidget(), w->text(0));
            w->text(0)->clear();
        }
        f->env.clearMessages();
        f->type(QStringLiteral("00042"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("10/03/2024"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("300"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));

        // A new date and member are typed but not written; only the amount is.
        w->mskdt(0)->setMaskedText(QStringLiteral("16/03/2024"));
        w->text(1)->setText(QStringLiteral("0002"));
        w->text(2)->setText(QStringLiteral("450"));
        confirm->confirmAs(QStringLiteral("ADMIN"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        const Recordset row = f->db().query(QStringLiteral("SELECT * FROM RECDETL WHERE FENTMODE = 'A'"));
        QCOMPARE(row.money("FAMOUNT"), Money::fromPaise(45000));
        QCOMPARE(row.money("FPAYABLE"), Money::fromPaise(45000));
        QCOMPARE(row.money("FPAID"), Money::fromPaise(45000));
        QCOMPARE(row.date("FRECDATE"), QDate(2024, 3, 10));
        QCOMPARE(row.text("FCUSTCODE"), QStringLiteral("0001"));
        QCOMPARE(row.text("FUSERNAME"), QStringLiteral("CLERK"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")), 0);
        QCOMPARE(gateway->requests().size(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    void aChangeMadeElsewhereIsNotOverwritten_data() { TestDatabase::addBackendRows(); }
    void aChangeMadeElsewhereIsNotOverwritten()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        storedAdvance();
        load(Qt::Key_F5, QStringLiteral("00042"));
        {
            auto other = Connection::open(f->db().settings());
            other->execute(
                QStringLiteral("UPDATE RECDETL SET FAMOUNT = 500, FPAID = 500 WHERE FRECNO = '00042'"));
        }
        w->text(2)->setText(QStringLiteral("450"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"This receipt was changed at another counter. Load it again."});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(Money::fromVariant(f->scalar(QStringLiteral("SELECT FAMOUNT FROM RECDETL"))),
                 Money::fromPaise(50000));
        QCOMPARE(w->formMode(), QStringLiteral("E"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("450"));
        QVERIFY(!f->db().inTransaction());
    }

    void deleting_data() { TestDatabase::addBackendRows(); }
    void deleting()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        storedAdvance();
        f->exec(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT) VALUES ('00042', '0001', "
            "'D', 300)"));
        // No: nothing touched, the window idle.
        f->env.answer(Messages::Answer::No);
        load(Qt::Key_F7, QStringLiteral("00042"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Delete"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 2);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(1)->text(), QString());

        // Yes: only the advance row goes; the counter stays, so the next advance gets a new number.
        f->env.clearMessages();
        load(Qt::Key_F7, QStringLiteral("00042"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FENTMODE = 'D'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 1);
        QCOMPARE(counter(), QStringLiteral("42"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        f->env.clearMessages();
        addByKeys(QStringLiteral("0002"), QStringLiteral("10"));
        QCOMPARE(f->env.messageTexts(), QStringList{"New Receipt No. is : 00043"});

        // The advance changed since it was loaded (here at the last moment, inside the delete's own
        // transaction): the delete removes nothing, rolls back and says so; the window keeps the advance.
        f->env.clearMessages();
        bool changed = false;
        f->db().setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            if (!changed && sql.startsWith(QLatin1String("DELETE FROM RECDETL"))) {
                changed = true;
                f->exec(QStringLiteral("UPDATE RECDETL SET FAMOUNT = 11 WHERE FRECNO = '00043'"));
            }
            return std::nullopt;
        });
        load(Qt::Key_F7, QStringLiteral("00043"));
        QVERIFY(changed);
        QCOMPARE(
            f->env.messageTexts(),
            (QStringList{"Confirm deletion", "This receipt was changed at another counter. Load it again."}));
        QVERIFY(!f->db().inTransaction());
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00043' AND FAMOUNT = 10")), 1);
        QCOMPARE(w->formMode(), QStringLiteral("D"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("0002"));
    }

    void failures_data() { TestDatabase::addBackendRows(); }
    void failures()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The confirm dialog cancelled: nothing written, no message.
        addByKeys(QStringLiteral("0001"), QStringLiteral("100"), QString());
        QCOMPARE(confirm->calls(), 1);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        // The insert fails: no row, the counter as it was, the placeholder back, the entries kept.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO RECDETL")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QString::number(DbErrorNumber::GeneralFailure) + "  disk full"});
        QCOMPARE(w->text(0)->text(), QStringLiteral("<Rec no.>"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("100"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
        QCOMPARE(counter(), QStringLiteral("41"));

        // The queue row cannot be written after the commit: the receipt stays saved, the window goes idle.
        f->env.clearMessages();
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO TMPSENDSMS")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("queue locked"));
            return std::nullopt;
        });
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 (QStringList{"New Receipt No. is : 00042",
                              QString::number(DbErrorNumber::GeneralFailure) + "  queue locked"}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 1);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(gateway->requests().size(), 0);
    }

    // The embedded database fills up as the shop works (it may grow no further than it is when the test
    // begins): the save that finds no room is refused in words, with nothing of it stored and the typed
    // data still on screen, and once room is made the same save goes through, once.
    void aFullDiskRefusesTheSaveUntilRoomIsMade()
    {
        QVERIFY(start(Backend::Sqlite, QStringLiteral("F")));
        f->exec(QStringLiteral("PRAGMA max_page_count = ") +
                f->scalar(QStringLiteral("PRAGMA page_count")).toString());
        int saved = 0;
        for (; saved < 500; ++saved) {
            addByKeys(QStringLiteral("0001"), QStringLiteral("300"));
            if (f->env.lastMessage() == DbError::DiskFullText)
                break;
            QCOMPARE(f->env.lastMessage(),
                     QStringLiteral("New Receipt No. is : %1").arg(42 + saved, 5, 10, QLatin1Char('0')));
        }
        QCOMPARE(f->env.lastMessage(), DbError::DiskFullText);
        QCOMPARE(f->env.messages().constLast().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messageTexts().size(), saved + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), saved);
        QCOMPARE(counter(), QString::number(41 + saved));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("300"));
        QVERIFY(!f->db().inTransaction());

        f->exec(QStringLiteral("PRAGMA max_page_count = 1000000"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("New Receipt No. is : %1").arg(42 + saved, 5, 10, QLatin1Char('0')));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), saved + 1);
        QCOMPARE(f->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // The embedded database's file may not be written (its folder may): the program reads it, and the save
    // is refused in words, the file unchanged and the typed data left on screen; once the file may be
    // written again, the same save goes through, once.
    void aReadOnlyDatabaseRefusesTheSave()
    {
        QVERIFY(start(Backend::Sqlite, QStringLiteral("F")));
        const QString file = f->db().settings().sqliteFile;
        ownDbConnection(nullptr); // the program started again, on the file as it now is
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = FileBytes::read(file);
        {
            const PermissionsEnforced enforced;
            ownDbConnection(Connection::open(ConnectionSettings::embedded(file)));
            addByKeys(QStringLiteral("0001"), QStringLiteral("300"));
            QCOMPARE(f->env.messageTexts(),
                     QStringList{"The database cannot be written (it is read-only). Nothing was saved; make "
                                 "it writable and try again."});
            QCOMPARE(f->env.messages().constLast().icon, Messages::Icon::Exclamation);
            QCOMPARE(w->formMode(), QStringLiteral("A"));
            QCOMPARE(w->text(1)->text(), QStringLiteral("0001"));
            QCOMPARE(w->text(50)->text(), QStringLiteral("ASHA"));
            QCOMPARE(w->text(2)->text(), QStringLiteral("300"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
            QCOMPARE(counter(), QStringLiteral("41"));
            QCOMPARE(FileBytes::read(file), before);

            // Made writable as the message says, the next F6 saves, on the connection the program has.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
            savesOnTheNextF6();
            ownDbConnection(nullptr);
        }
    }

    // The database's side files are another user's and read-only (his run left them): F6 is refused in
    // words with the typed data left on screen and the side files as they were; once they are given back
    // to the clerk, the same F6 saves, on the connection the program has, also where the program's spare
    // connections (warmed up at the sign-in) opened the side files read-only as well. Run as an ordinary
    // user.
    void sideFilesOfAnotherUserRefuseTheSaveUntilGivenBack_data()
    {
        QTest::addColumn<bool>("spareConnections");
        QTest::newRow("the program's connection alone") << false;
        QTest::newRow("with the spare connections") << true;
    }
    void sideFilesOfAnotherUserRefuseTheSaveUntilGivenBack()
    {
        QFETCH(bool, spareConnections);
        if (!OrdinaryUser::available())
            QSKIP("needs root, to run as an ordinary user beside another user's files");
        QVERIFY(start(Backend::Sqlite, QStringLiteral("F")));
        const QString file = f->db().settings().sqliteFile;
        ownDbConnection(nullptr);
        QVERIFY(ForeignSideFiles::leave(file));
        const QByteArray walBefore = FileBytes::read(file + "-wal");
        {
            const OrdinaryUser clerk;
            QVERIFY(clerk.active());
            ownDbConnection(Connection::open(ConnectionSettings::embedded(file)));
            QString spareFailure;
            for (int lane = 0; spareConnections && lane < SpareConnection::Lanes; ++lane) {
                SpareConnection::run(
                    lane, DbConnection->settings(),
                    [](Connection& spare) { spare.scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")); },
                    [&spareFailure](const std::exception& e) { spareFailure = QString::fromUtf8(e.what()); })
                    .wait();
            }
            QCOMPARE(spareFailure, QString());
            addByKeys(QStringLiteral("0001"), QStringLiteral("300"));
            QCOMPARE(f->env.messageTexts(),
                     QStringList{"The database cannot be written (it is read-only). Nothing was saved; make "
                                 "it writable and try again."});
            QCOMPARE(w->formMode(), QStringLiteral("A"));
            QCOMPARE(w->text(2)->text(), QStringLiteral("300"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")), 0);
        }
        QCOMPARE(FileBytes::read(file + "-wal"), walBefore);

        QVERIFY(ForeignSideFiles::giveBack(file));
        {
            const OrdinaryUser clerk;
            savesOnTheNextF6();
            ownDbConnection(nullptr);
        }
    }
};

QTEST_MAIN(tst_custadv)
#include "tst_custadv.moc"
