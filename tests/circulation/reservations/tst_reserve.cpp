// The reservation window driven from the keyboard on an offscreen window, on both backends: a reservation
// made with its place told at once, the rules refusing at the boxes and again at the save, the two lists,
// the pick-lists, a cancellation that passes a disc on with its message to the fake SMS gateway, and the
// menu item under the rights.

#include "ConfirmUserStub.h"
#include "FakeSmsGateway.h"
#include "FarServer.h"
#include "LookupStub.h"
#include "ReservationShop.h"
#include "ScreenFixture.h"
#include "SmsSent.h"

#include "RESERVE.h"
#include "ReservationScreens.h"
#include "SignedInTasks.h"
#include "lookup/LookupQuery.h"
#include "mainwindow/MenuPermissions.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>

#include <memory>
#include <utility>

namespace
{

QStringList rowsOf(const QTableWidget* list)
{
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class tst_reserve : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<FakeSmsGateway> gateway;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<RESERVE> w;

    bool start(Backend backend) { return startOn(std::make_unique<ScreenFixture>(backend)); }
    bool startOn(std::unique_ptr<ScreenFixture> fixture,
                 const std::function<void(const std::function<void()>&)>& opening = {})
    {
        f = std::move(fixture);
        ReservationShop::seed(f->db());
        gateway = std::make_unique<FakeSmsGateway>();
        gateway->configure();
        confirm = std::make_unique<ConfirmUserStub>();
        if (!f->showMainWindow())
            return false;
        registerReservationScreens();
        const auto open = [this] { w = f->open<RESERVE>(QStringLiteral("N2B")); };
        if (opening)
            opening(open);
        else
            open();
        return w != nullptr;
    }

    // F4, then the member, category, title and disc, each with Enter.
    void enter(const QString& member, const QString& category, const QString& title, const QString& disc = {})
    {
        f->press(Qt::Key_F4);
        for (const QString& value : {member, category, title, disc}) {
            f->type(value);
            f->press(Qt::Key_Return);
        }
    }

    void save(const QString& user = QStringLiteral("CLERK"))
    {
        confirm->confirmAs(user);
        f->press(Qt::Key_F6);
    }

    QStringList reservations() { return ReservationShop::reservations(f->db()); }

private Q_SLOTS:
    void cleanup()
    {
        SignedInTasks::clear();
        w.clear();
        confirm.reset();
        gateway.reset();
        f.reset();
    }

    // The window on a server far away, counted in round trips (exchanges through the relay), not timed:
    // opening it, a reservation made, and one cancelled.
    void roundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        QVERIFY(startOn(std::make_unique<ScreenFixture>(far.freshDatabase()),
                        [&](const std::function<void()>& open) {
                            trips.expect(QStringLiteral("window opened"), 2, open);
                        }));
        f->exec("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) VALUES "
                "(7, ?, '0002', 'D', 'NEW RELEASE', 'W')",
                {QDate(2024, 3, 14)});
        enter("0001", "d", "new release");
        trips.expect(QStringLiteral("reservation saved"), 3, [&] { save(); });
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"New Reservation No. is : 00008\nPlace in the queue : 2"});
        f->env.clearMessages();
        f->press(Qt::Key_F5);
        f->type("7");
        f->press(Qt::Key_Return);
        f->type("MOVED AWAY");
        trips.expect(QStringLiteral("reservation cancelled"), 3, [&] { save(); });
        QCOMPARE(f->env.messageTexts(), QStringList{"Reservation No. 00007 is cancelled"});
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        QCOMPARE(reservations(), QStringList({"7:0002:X:", "8:0001:W:"}));
    }

    void reservingByKeysTellsThePlace_data() { TestDatabase::addBackendRows(); }
    void reservingByKeysTellsThePlace()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) VALUES "
                "(7, ?, '0002', 'D', 'NEW RELEASE', 'W')",
                {QDate(2024, 3, 14)});
        f->press(Qt::Key_F4);
        QCOMPARE(w->text(0)->text(), QStringLiteral("RESNO"));
        QVERIFY(!w->text(0)->isEnabled());
        QVERIFY(!w->text(5)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        f->type("0001");
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(50)->text(), QStringLiteral("Asha"));
        f->type("d");
        f->press(Qt::Key_Return);
        f->type("new release");
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(3)->text(), QStringLiteral("NEW RELEASE")); // typed in capitals
        QCOMPARE(rowsOf(w->queueList()), QStringList{"1|00007|14/03/2024|0002|Bala|waiting||"});
        QCOMPARE(QApplication::focusWidget(), w->text(4));
        save();

        QCOMPARE(f->env.messageTexts(),
                 QStringList{"New Reservation No. is : 00008\nPlace in the queue : 2"});
        QCOMPARE(reservations(), QStringList({"7:0002:W:", "8:0001:W:"}));
        QCOMPARE(f->scalar("SELECT FUSERNAME FROM RESERVE WHERE FRESNO = 8").toString(),
                 QStringLiteral("CLERK"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->queueList()->rowCount(), 0);

        // The member's reservations, the latest first.
        f->press(Qt::Key_F4);
        f->type("0001");
        f->press(Qt::Key_Return);
        QCOMPARE(rowsOf(w->memberList()), QStringList{"00008|15/03/2024|NEW RELEASE|D|2|waiting||||"});
        f->press(Qt::Key_F11);
    }

    // Each rule refuses at its box, and the save that finds it broken meanwhile refuses with nothing saved.
    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        // The member refused names why: suspended, cancelled, or no such member.
        for (const auto& [member, words] : {std::pair{"0007", "This Customer is suspended"},
                                            std::pair{"0008", "This Customer's membership is cancelled"},
                                            std::pair{"0099", "Invalid Customer Id."}}) {
            w->text(1)->clear();
            f->type(QString::fromLatin1(member));
            f->press(Qt::Key_Return);
            QCOMPARE(f->env.lastMessage(), QString::fromLatin1(words));
            QCOMPARE(QApplication::focusWidget(), w->text(1));
            QCOMPARE(w->text(50)->text(), QString());
        }
        w->text(1)->clear();
        f->type("0001");
        f->press(Qt::Key_Return);
        f->type("D");
        f->press(Qt::Key_Return);
        f->type("OLD FAVOURITE");
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("Movie Id. DO1 of this Title is in the shop: issue it instead"));
        // Told, not held: one disc of it that is out may be asked for; the one in may not.
        QCOMPARE(QApplication::focusWidget(), w->text(4));
        f->type("DO1");
        f->env.clearMessages();
        f->press(Qt::Key_F6); // the box in the focus is checked as left
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Movie Id. DO1 of this Title is in the shop: issue it instead"});
        QCOMPARE(QApplication::focusWidget(), w->text(4));
        w->text(4)->clear();
        f->type("DO2");
        f->env.clearMessages();
        save();
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"New Reservation No. is : 00001\nPlace in the queue : 1"});
        QCOMPARE(f->scalar("SELECT FREQCODE FROM RESERVE WHERE FRESNO = 1").toString(),
                 QStringLiteral("DO2"));

        // Checked at the box, broken before the save: another counter issued the member a copy.
        enter("0001", "D", "NEW RELEASE");
        f->exec("UPDATE CIRCULATE SET FCUSTCODE = '0001' WHERE FMEDIACODE = 'DN1'");
        f->env.clearMessages();
        save();
        QCOMPARE(f->env.messageTexts(), QStringList{"This Customer has this Title out already"});
        QCOMPARE(confirm->calls(), 1); // refused before the confirm-user dialog, as was DO1
        QCOMPARE(reservations(), QStringList{"1:0001:W:"});
        f->press(Qt::Key_F11);
    }

    // A title with an apostrophe, typed as the clerk types it (the apostrophe shows as a backquote): the box
    // then shows the title as the register stores it, its queue is shown, and the reservation is saved
    // under that title.
    void aTitleWithAnApostropheIsReservedByTyping_data() { TestDatabase::addBackendRows(); }
    void aTitleWithAnApostropheIsReservedByTyping()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FTAKEN) VALUES "
                "('DQ1', 'D', 'O''Neil''s Heist', 'EN', '0006')");
        f->exec("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) VALUES "
                "(3, ?, '0002', 'D', 'O''Neil''s Heist', 'W')",
                {QDate(2024, 3, 14)});
        f->press(Qt::Key_F4);
        for (const char* value : {"0001", "d"}) {
            f->type(QString::fromLatin1(value));
            f->press(Qt::Key_Return);
        }
        f->type("o'neil's heist");
        QCOMPARE(w->text(3)->text(), QStringLiteral("O`NEIL`S HEIST")); // the window's typing rule
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(3)->text(), QStringLiteral("O'Neil's Heist"));
        QCOMPARE(rowsOf(w->queueList()), QStringList{"1|00003|14/03/2024|0002|Bala|waiting||"});
        QCOMPARE(QApplication::focusWidget(), w->text(4));
        save();
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"New Reservation No. is : 00004\nPlace in the queue : 2"});
        QCOMPARE(f->scalar("SELECT FMEDIANAME FROM RESERVE WHERE FRESNO = 4").toString(),
                 QStringLiteral("O'Neil's Heist"));
    }

    void pickLists_data() { TestDatabase::addBackendRows(); }
    void pickLists()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        LookupStub lookup;
        lookup.choose("0003", "Chitra");
        lookup.choose("V", "VCD");
        lookup.choose("NEW RELEASE", "V");
        f->press(Qt::Key_F4);
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(1)->text(), QStringLiteral("0003"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("Chitra"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_F1);
        f->press(Qt::Key_Return);
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(3)->text(), QStringLiteral("NEW RELEASE"));
        QCOMPARE(lookup.calls(), 3);
        QCOMPARE(lookup.requests().at(0).filter.text, ReservationRules::memberMayReserve());
        QCOMPARE(lookup.requests().at(2).table, QStringLiteral("MASMEDIA"));
        QCOMPARE(lookup.requests().at(2).filter.params, QVariantList{"V"});
        // The titles of a category, each once, each line showing its title and category (not the
        // category alone), the title going into the box.
        QStringList titles;
        for (const LookupRow& row : runLookup(f->db(), ReservationLists::titleLookup(f->db(), "d")))
            titles << row.name + QLatin1Char('|') + row.code;
        QCOMPARE(titles, (QStringList{"LOST [D]|LOST", "NEW RELEASE [D]|NEW RELEASE",
                                      "OLD FAVOURITE [D]|OLD FAVOURITE"}));
        f->press(Qt::Key_Return);
        save();
        QCOMPARE(reservations(), QStringList{"1:0003:W:"});
        QCOMPARE(f->scalar("SELECT FMEDIATYPE FROM RESERVE").toString(), QStringLiteral("V"));
    }

    // F5 loads an open reservation; the save keeps the reason, and a disc set aside for it goes to the
    // next member, who hears of it through the gateway.
    void cancellingPassesTheDiscOn_data() { TestDatabase::addBackendRows(); }
    void cancellingPassesTheDiscOn()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        for (int member : {1, 2})
            QVERIFY(ReservationShop::reserve(f->db(), ReservationShop::request(member), QDate(2024, 3, 15))
                        .verdict.allowed());
        QCOMPARE(ReservationShop::returnDisc(f->db(), "DN1", QDate(2024, 3, 15)).setAside.size(), 1);
        f->exec("DELETE FROM TMPSENDSMS");

        f->press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type("9");
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Invalid Reservation No."));
        w->text(0)->clear();
        f->type("1");
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(0)->text(), QStringLiteral("00001"));
        QCOMPARE(w->text(50)->text(), QStringLiteral("Asha"));
        QCOMPARE(w->text(51)->text(),
                 QStringLiteral("ready since 15/03/2024, CD DN1 to collect by 18/03/2024"));
        QCOMPARE(rowsOf(w->queueList()), QStringList({"|00001|15/03/2024|0001|Asha|ready|DN1|18/03/2024",
                                                      "1|00002|15/03/2024|0002|Bala|waiting||"}));
        QCOMPARE(QApplication::focusWidget(), w->text(5));
        f->type("MOVED AWAY");
        f->env.clearMessages();
        save();

        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Reservation No. 00001 is cancelled\n"
                             "CD DN1: Reserved for 0002 Bala since 15/03/2024: keep it aside"});
        QCOMPARE(reservations(), QStringList({"1:0001:X:DN1", "2:0002:R:DN1"}));
        QCOMPARE(f->scalar("SELECT FREMARKS FROM RESERVE WHERE FRESNO = 1").toString(),
                 QStringLiteral("MOVED AWAY"));
        QVERIFY(smsSent());
        QCOMPARE(gateway->requests().size(), 1);
        QCOMPARE(gateway->requests()[0].attributes.value("ADDRESS.TO"), "91" + ReservationShop::mobileOf(2));
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM SMSLOG WHERE FCUSTCODE = '0002'").toInt(), 1);
        QCOMPARE(f->scalar("SELECT COUNT(*) FROM TMPSENDSMS WHERE FLOGGED IS NULL").toInt(), 0);
    }

    // The day after a member's last day to collect, the first sign-in passes his disc on and says so in
    // one box, the next member's message goes to the gateway; a second sign-in that day finds nothing.
    void expiryAtSignIn_data() { TestDatabase::addBackendRows(); }
    void expiryAtSignIn()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        for (int member : {1, 2})
            QVERIFY(ReservationShop::reserve(f->db(), ReservationShop::request(member), QDate(2024, 3, 15))
                        .verdict.allowed());
        ReservationShop::returnDisc(f->db(), "DN1", QDate(2024, 3, 15));
        f->exec("DELETE FROM TMPSENDSMS");
        f->env.setNow(QDateTime(QDate(2024, 3, 18), QTime(8, 0))); // the last day
        SignedInTasks::run();
        QCOMPARE(f->env.messageTexts(), QStringList());

        f->env.setNow(QDateTime(QDate(2024, 3, 19), QTime(8, 0)));
        SignedInTasks::run();
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"CD DN1: Reserved for 0002 Bala since 15/03/2024: keep it aside"});
        QVERIFY(smsSent());
        QCOMPARE(gateway->requests().size(), 1);
        QCOMPARE(
            gateway->requests()[0].attributes.value("SMS.TEXT"),
            QStringLiteral("Your reserved title NEW RELEASE is ready. Please collect it by 22/03/2024."));
        SignedInTasks::run();
        QCOMPARE(f->env.messageTexts().size(), 1);
        QVERIFY(smsSent());
        QCOMPARE(gateway->requests().size(), 1);
        QCOMPARE(reservations(), QStringList({"1:0001:E:DN1", "2:0002:R:DN1"}));
    }

    void menuItemsUnderTheRights()
    {
        const QStringList items{QStringLiteral("N2B"), QStringLiteral("N3H")};
        QVERIFY(MenuPermissions::governedKeys().contains(items[0]));
        QVERIFY(MenuPermissions::governedKeys().contains(items[1]));
        QList<QAction*> actions;
        QObject owner;
        for (const QString& item : items) {
            actions << new QAction(&owner);
            actions.last()->setObjectName(item);
        }
        const auto enabled = [&](const QString& user, const QString& permission) {
            MenuPermissions::apply(actions, user, permission);
            return QStringList{actions[0]->isEnabled() ? "N2B" : "", actions[1]->isEnabled() ? "N3H" : ""};
        };
        QCOMPARE(enabled("ADMIN", ""), QStringList({"N2B", "N3H"}));
        QCOMPARE(enabled("CLERK", "N2*N21*N22*N3*N3G*"), QStringList({"", ""})); // rights of before
        QCOMPARE(enabled("CLERK", "N2*N2B*N3*N3H*"), QStringList({"N2B", "N3H"}));
    }
};

QTEST_MAIN(tst_reserve)
#include "tst_reserve.moc"
