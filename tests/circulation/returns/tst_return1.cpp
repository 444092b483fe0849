// The return window driven by keys on an offscreen main window: the member load with its days, charges and
// totals, the refusals of the save in their order, a new receipt saved, two windows on two connections
// taking back one disc, calling a saved receipt up, and the printouts.

#include "ConfirmUserStub.h"
#include "DatabaseOutage.h"
#include "DateBox.h"
#include "FakeSmsGateway.h"
#include "FarServer.h"
#include "LookupStub.h"
#include "OwnServer.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"
#include "SmsSent.h"
#include "TextContrast.h"

#include "Dialect.h"
#include "OutstandingBalance.h"
#include "RETURN1.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "mainwindow/CommandWords.h"
#include "sms/SmsGateway.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace
{

const QString Asha =
    QStringLiteral("0001"); // DK1 issued 3 days before at 10, DK2 today at 15 (home delivery)
const QString Ravi = QStringLiteral("0002");   // nothing out
const QString Bala = QStringLiteral("0003");   // suspended
const QString Chitra = QStringLiteral("0004"); // cancelled, DK6 out
const QString Dev = QStringLiteral("0005");    // DK3, DK4, DK5 issued 3 days before at 10
const QString Kiran = QStringLiteral("0006");  // blacklisted, DK7 out

} // namespace

class tst_return1 : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<RETURN1> w;
    SpreadGrid* grid = nullptr;
    QDate today;
    QPointer<QMdiSubWindow> elsewhere; // another window to switch to

    // The window's dates are the server's: a receipt must carry the server's date.
    bool start(Backend backend = Backend::Sqlite)
    {
        return startOn(std::make_unique<ScreenFixture>(backend));
    }
    bool start(const ConnectionSettings& database)
    {
        return startOn(std::make_unique<ScreenFixture>(database));
    }
    bool startOn(std::unique_ptr<ScreenFixture> fixture)
    {
        return prepare(std::move(fixture)) && openWindow();
    }
    // The shop seeded and the main window shown, the return window not yet open.
    bool prepare(std::unique_ptr<ScreenFixture> fixture)
    {
        f = std::move(fixture);
        const QDateTime now =
            SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow()));
        today = now.date();
        f->env.setNow(QDateTime(today, QTime(10, 30)));
        seed();
        confirm = std::make_unique<ConfirmUserStub>();
        if (!f->showMainWindow())
            return false;
        registerReturnScreens();
        return true;
    }
    bool openWindow()
    {
        w = f->open<RETURN1>(QStringLiteral("N22"));
        grid = w ? w->grid() : nullptr;
        return w != nullptr;
    }

    void seed()
    {
        f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41', FSMSMOBILENO = '9812345678'"));
        f->exec(QStringLiteral(
            "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE, FSUSPEND, FCANCEL, FDELETED) VALUES "
            "('0001', 'ASHA', '9876543210', NULL, NULL, NULL), ('0002', 'RAVI', NULL, NULL, NULL, NULL), "
            "('0003', 'BALA', NULL, 'T', NULL, NULL), ('0004', 'CHITRA', NULL, NULL, 'C', NULL), "
            "('0005', 'DEV', '98765', NULL, NULL, NULL), ('0006', 'KIRAN', NULL, NULL, NULL, 'B')"));
        f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')"));
        for (int i = 1; i <= 7; ++i)
            f->exec(
                QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR, FLOCATION, "
                               "FLANGCODE, FTAKEN) VALUES ('D', ?, ?, ?, ?, 'EN', ?)"),
                {QStringLiteral("DK%1").arg(i), QStringLiteral("TITLE %1").arg(i),
                 QStringLiteral("ACTOR %1").arg(i), QStringLiteral("R%1").arg(i),
                 i <= 2   ? Asha
                 : i <= 5 ? Dev
                 : i == 6 ? Chitra
                          : Kiran});
        lend(QStringLiteral("00007"), Asha, QStringLiteral("DK1"), -3, QStringLiteral("10"),
             QStringLiteral("D"));
        lend(QStringLiteral("00007"), Asha, QStringLiteral("DK2"), 0, QStringLiteral("15"),
             QStringLiteral("E1"));
        for (const char* code : {"DK3", "DK4", "DK5"})
            lend(QStringLiteral("00008"), Dev, QString::fromLatin1(code), -3, QStringLiteral("10"),
                 QStringLiteral("D"));
        lend(QStringLiteral("00009"), Chitra, QStringLiteral("DK6"), -1, QStringLiteral("10"),
             QStringLiteral("D"));
        lend(QStringLiteral("00010"), Kiran, QStringLiteral("DK7"), -1, QStringLiteral("10"),
             QStringLiteral("D"));
    }

    void lend(const QString& doc, const QString& member, const QString& code, int days, const QString& rent,
              const QString& emp)
    {
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
                           "FEMPCODE) VALUES (?, ?, 'D', ?, ?, ?, ?)"),
            {doc, member, code, QDateTime(today.addDays(days), QTime(18, 45)), rent, emp});
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(k, modifiers); }
    void type(const QString& text) { f->type(text); }
    // Add, the date as proposed, no movie id, the member and Enter.
    void addFor(const QString& member)
    {
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(member);
        key(Qt::Key_Return);
    }
    // In the active line: ticked, paid and discount typed, then Tab on past the rating into the mark column,
    // which checks the line and moves to the next line's "Rec?".
    void returnLine(const QString& paid, const QString& discount = QString())
    {
        key(Qt::Key_Space);
        key(Qt::Key_Tab);
        type(paid);
        key(Qt::Key_Tab);
        type(discount);
        for (int col = RETURN1::DiscountColumn; col < RETURN1::DeleteMarkColumn; ++col)
            key(Qt::Key_Tab);
    }
    // The operator switches to another window and back: the activation offers Preview again.
    void reactivate(RETURN1* window)
    {
        QMdiArea* area = MdiMainMenu::instance()->mdiArea();
        if (!elsewhere) {
            elsewhere = area->addSubWindow(new QWidget);
            elsewhere->show();
        }
        area->setActiveSubWindow(elsewhere);
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    }
    // The first line's "Paid" of a receipt called up, its two digits taken back and the amount typed over
    // them, then Tab.
    void typeFirstPaid(const QString& paid)
    {
        grid->activateCell(RETURN1::PaidColumn, 1);
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        type(paid);
        key(Qt::Key_Tab);
    }
    void preview() { MdiMainMenu::instance()->toolbarButton(CommandWords::Preview)->trigger(); }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }
    QString box(int index) const { return w->text(index)->text(); }
    int count(const QString& sql) { return f->scalar(sql).toInt(); }
    int ledgerRows() { return count(QStringLiteral("SELECT COUNT(*) FROM RECDETL")); }
    QString counter() { return f->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toString(); }
    // Nothing written by a save: no ledger row, the counter and every loan as seeded.
    void verifyNothingWritten()
    {
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NOT NULL")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NULL")), 0);
    }

    // Receipt 00042: Dev's three discs charged 30, 30, 15, paid 20, 30, 0, 5 off the first; DK5's rating
    // null, DK4's 0. Receipt 00043: Asha's DK1, no date. Receipt 00044: an advance.
    void seedReceipts()
    {
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ?, FDAYS = 3, FRATING = 0 WHERE FCUSTCODE IN "
                               "('0005', '0001')"),
                {SqlValue::date(today)});
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FRATING = NULL WHERE FMEDIACODE = 'DK5'"));
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FRATING = 4.5 WHERE FMEDIACODE = 'DK3'"));
        const QString insert = QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, "
                                              "FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
                                              "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES (?, "
                                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'ADMIN')");
        const QVariant date = SqlValue::date(today);
        f->exec(insert, {"00042", date, "00008", Dev, "D", "DK3", 30, 30, 5, 20, 5, "D"});
        f->exec(insert, {"00042", date, "00008", Dev, "D", "DK4", 30, 30, 0, 30, 0, "D"});
        f->exec(insert, {"00042", date, "00008", Dev, "D", "DK5", 15, 15, 0, 0, 15, "D"});
        f->exec(insert, {"00043", QVariant(), "00007", Asha, "D", "DK1", 30, 30, 0, 10, 20, "D"});
        f->exec(insert, {"00044", date, "XXXX", Asha, "X", "X", 300, 300, 0, 300, 0, "A"});
    }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        f.reset();
        confirm.reset();
    }

    void freshWindowAndAdd()
    {
        QVERIFY(start());
        QCOMPARE(w->windowTitle(), QStringLiteral("Return . . ."));
        QVERIFY(!w->frame(0)->isEnabled());
        QVERIFY(!w->frame(1)->isEnabled());
        QVERIFY(!w->frame(2)->isEnabled());
        QVERIFY(!w->frame(3)->isVisible());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);
        QVERIFY(MdiMainMenu::instance()->toolbarButton(CommandWords::Preview)->isEnabled());
        key(Qt::Key_F4);
        QCOMPARE(box(2), QStringLiteral("RECNO"));
        QVERIFY(!w->text(2)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(w->mskdt(0)->maskedText(), today.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(w->rowStatus(1), QStringLiteral("A"));
        key(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        key(Qt::Key_Return);
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Movie Id.,Maximum length 10"));
        // A movie id out on loan finds its holder; his discs come when the member box is left.
        type(QStringLiteral("dk4"));
        key(Qt::Key_Return);
        QCOMPARE(box(0), Dev);
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QString());
        key(Qt::Key_Return);
        QCOMPARE(grid->dataRowCount(), 3);
        QVERIFY(w->frame(3)->isVisible());
    }

    void memberLoad_data() { TestDatabase::addBackendRows(); }
    void memberLoad()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        PreviewRecorder previews;
        // Asha has paid an advance of 500 and been charged 650 since: her advance box shows -150.
        f->exec(QStringLiteral(
                    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                    "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                    "('00030', ?, 'XXXX', '0001', 'X', 'X', 500, 500, 0, 500, 0, 'A', 'ADMIN'), "
                    "('00031', ?, '00005', '0001', 'D', 'DK9', 650, 650, 0, 500, 150, 'D', 'ADMIN')"),
                {SqlValue::date(today.addDays(-20)), SqlValue::date(today.addDays(-10))});
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(Asha);
        // The member box left by the "Prev. Payment Details" button: the discs load and the printout runs.
        QTest::mouseClick(w->cmd(1), Qt::LeftButton);
        QCOMPARE(grid->dataRowCount(), 2);
        QCOMPARE(grid->text(RETURN1::DocNoColumn, 1), QStringLiteral("00007"));
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QStringLiteral("DK1"));
        QCOMPARE(grid->text(RETURN1::TitleColumn, 1), QStringLiteral("TITLE 1"));
        QCOMPARE(grid->text(RETURN1::IssueDateColumn, 1),
                 today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(grid->text(RETURN1::DaysColumn, 1), QStringLiteral("3"));
        QCOMPARE(grid->text(RETURN1::DaysColumn, 2), QStringLiteral("1"));
        QCOMPARE(grid->text(RETURN1::AmountColumn, 1), QStringLiteral("30"));
        QCOMPARE(grid->text(RETURN1::AmountColumn, 2), QStringLiteral("15"));
        QCOMPARE(box(5), QStringLiteral("45"));
        QCOMPARE(box(1), QStringLiteral("ASHA"));
        QCOMPARE(w->rowStatus(1), QStringLiteral("A"));
        QCOMPARE(w->rowStatus(2), QString());
        QCOMPARE(active(), qMakePair(int(RETURN1::ReturningColumn), 1));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QCOMPARE(w->homeDeliveryMark(), QStringLiteral("HD"));
        QCOMPARE(w->memberMobile(), QStringLiteral("9876543210"));
        QVERIFY(w->frame(3)->isVisible());
        // Old balance: 650 charged less 1000 paid plus 45 accrued is below 0: the box stays empty.
        QCOMPARE(box(10), QString());
        QCOMPARE(box(11), QStringLiteral("-150"));
        QCOMPARE(f->env.messageTexts(), QStringList{"No Details found for the given Customer"});

        // Left a second time (the header open again): the grid and Tot. Amt. start afresh, nothing doubles.
        w->frame(0)->setEnabled(true);
        w->text(0)->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(box(5), QStringLiteral("45"));
        QCOMPARE(grid->dataRowCount(), 2);

        // A member without discs out: an empty grid and empty totals; the previous lines are gone.
        w->frame(0)->setEnabled(true);
        w->text(0)->setFocus();
        w->text(0)->selectAll();
        f->env.clearMessages();
        type(Ravi);
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"No CDs pending from the customer"});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(grid->dataRowCount(), 1); // the "A" of the new receipt's first line only
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QString());
        for (int index : {5, 3, 4, 6})
            QCOMPARE(box(index), QString());
        QCOMPARE(box(1), QStringLiteral("RAVI"));

        // Suspended refused; cancelled and blacklisted accepted.
        const struct {
            QString member;
            QString message;
            int lines;
        } members[] = {{Bala, "Invalid Customer Id.", 1}, {Chitra, QString(), 1}, {Kiran, QString(), 1}};
        for (const auto& m : members) {
            w->frame(0)->setEnabled(true);
            w->text(0)->setFocus();
            w->text(0)->selectAll();
            f->env.clearMessages();
            type(m.member);
            key(Qt::Key_Return);
            QCOMPARE(f->env.lastMessage(), m.message);
            QCOMPARE(grid->dataRowCount(), m.lines);
        }
    }

    // The name and the balance frame show the member whose code is in the box, or nothing: Ravi (an advance
    // of 200, 50 charged since) after Dev (90 owing), then the suspended Bala refused.
    void theNameAndFiguresAreTheCodesOwn()
    {
        QVERIFY(start());
        f->exec(QStringLiteral(
                    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                    "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) VALUES "
                    "('00030', ?, 'XXXX', '0002', 'X', 'X', 200, 200, 0, 200, 0, 'A', 'ADMIN'), "
                    "('00031', ?, '00005', '0002', 'D', 'DK9', 50, 50, 0, 0, 50, 'D', 'ADMIN')"),
                {SqlValue::date(today.addDays(-20)), SqlValue::date(today.addDays(-10))});
        const auto memberTyped = [this](const QString& member) {
            w->frame(0)->setEnabled(true);
            w->text(0)->setFocus();
            w->text(0)->selectAll();
            f->env.clearMessages();
            type(member);
            key(Qt::Key_Return);
        };
        addFor(Dev);
        QCOMPARE(box(1), QStringLiteral("DEV"));
        QCOMPARE(box(10), QStringLiteral("90"));
        QCOMPARE(box(11), QString());

        memberTyped(Ravi);
        QCOMPARE(f->env.messageTexts(), QStringList{"No CDs pending from the customer"});
        QCOMPARE(box(1), QStringLiteral("RAVI"));
        QCOMPARE(box(10), QString()); // he owes nothing: not Dev's 90
        QVERIFY(w->text(10)->palette().color(QPalette::Base) != QColor(255, 0, 0));
        QCOMPARE(box(11), QStringLiteral("150"));

        memberTyped(Bala);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(box(0), Bala);
        for (int index : {1, 10, 11})
            QCOMPARE(box(index), QString());
        QVERIFY(w->text(10)->palette().color(QPalette::Base) != QColor(255, 0, 0));

        // Dev again after the refusal shows his own figures; refused after him, his 90 on red goes too.
        memberTyped(Dev);
        QCOMPARE(box(1), QStringLiteral("DEV"));
        QCOMPARE(box(10), QStringLiteral("90"));
        QCOMPARE(w->text(10)->palette().color(QPalette::Base), QColor(255, 0, 0));
        memberTyped(Bala);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        for (int index : {1, 10, 11})
            QCOMPARE(box(index), QString());
        QVERIFY(w->text(10)->palette().color(QPalette::Base) != QColor(255, 0, 0));
    }

    // F1 fills the box and (for members and receipts) the name box; Esc in the list empties them. The
    // movie-id box has a list only while adding; the grid has none.
    void lookups()
    {
        QVERIFY(start());
        LookupStub lookup;
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        lookup.choose(QStringLiteral("DK4"), QStringLiteral("TITLE 4"));
        key(Qt::Key_F1);
        QCOMPARE(box(7), QStringLiteral("DK4"));
        QCOMPARE(box(1), QString());
        key(Qt::Key_Return);
        QCOMPARE(box(0), Dev);
        lookup.choose(Asha, QStringLiteral("ASHA"));
        key(Qt::Key_F1);
        QCOMPARE(box(1), QStringLiteral("ASHA"));
        QVERIFY(lookup.requests().constLast().filter.text.contains(QLatin1String("FDOR IS NULL")));
        lookup.escape();
        key(Qt::Key_F1);
        QCOMPARE(box(0), QString());
        QCOMPARE(box(1), QString());
        type(Dev);
        key(Qt::Key_Return);
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 3);

        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        key(Qt::Key_F5);
        lookup.choose(QStringLiteral("00042"), QStringLiteral("DEV - [0005]"));
        key(Qt::Key_F1);
        QCOMPARE(box(2), QStringLiteral("00042"));
        QCOMPARE(box(1), QStringLiteral("DEV - [0005]"));
        QCOMPARE(lookup.requests().constLast().table, QStringLiteral("RECDETL, MASCUST, CIRCULATE"));
    }

    void oldBalanceOnRed()
    {
        QVERIFY(start());
        addFor(Dev); // 90 accrued
        QCOMPARE(box(10), QStringLiteral("90"));
        QCOMPARE(w->text(10)->palette().color(QPalette::Base), QColor(255, 0, 0));
        // The figure reads on the red.
        QVERIFY(paintedTextContrast(w->text(10)) >= 4.5);
        QCOMPARE(box(11), QString()); // no advance
    }

    void refusalsInOrder_data() { TestDatabase::addBackendRows(); }
    void refusalsInOrder()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const auto save = [this](const QStringList& expected) {
            f->env.clearMessages();
            key(Qt::Key_F6);
            QCOMPARE(f->env.messageTexts(), expected);
        };

        // Deleting mode: nothing to save, ever.
        key(Qt::Key_F7);
        save({"A return receipt cannot be deleted"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);

        // Required boxes.
        key(Qt::Key_F4);
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().startsWith(QLatin1String("Values of the following field(s)")));

        // A member without discs: the grid holds no line.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(Ravi);
        key(Qt::Key_Return);
        key(Qt::Key_Up); // back to the movie-id box, no check
        save({"No student Details found"});
        QVERIFY(grid->hasFocus() || grid->owns(QApplication::focusWidget()));

        // Another member in the box than the one whose discs are listed.
        w->frame(0)->setEnabled(true);
        w->text(0)->setFocus();
        w->text(0)->selectAll();
        type(Dev);
        key(Qt::Key_Return);
        QCOMPARE(grid->dataRowCount(), 3);
        w->frame(0)->setEnabled(true);
        w->text(0)->setFocus();
        w->text(0)->selectAll();
        type(Bala);
        key(Qt::Key_Return); // refused: Dev's lines stay
        key(Qt::Key_Up);
        save({"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));

        // A refused box with the focus stops the save at its own message.
        save({"Invalid Customer Id."});

        // Dev again: no disc ticked.
        w->text(0)->selectAll();
        type(Dev);
        key(Qt::Key_Return);
        save({"No CD is marked as returned"});
        QVERIFY(grid->owns(QApplication::focusWidget()));

        // A date other than the server's.
        key(Qt::Key_Space);
        w->mskdt(0)->setMaskedText(today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        save({"System date is not matching the Server date. You cannot create a receipt"});
        QCOMPARE(confirm->calls(), 0);

        // The confirm-user dialog cancelled: no message.
        w->mskdt(0)->setMaskedText(today.toString(QStringLiteral("dd/MM/yyyy")));
        confirm->cancel();
        save({});
        QCOMPARE(confirm->calls(), 1);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        verifyNothingWritten();
    }

    void savingThreeDiscsTwoTicked_data() { TestDatabase::addBackendRows(); }
    void savingThreeDiscsTwoTicked()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'T'"));
        const Money before = OutstandingBalance(f->db(), Dev);
        addFor(Dev);
        returnLine(QStringLiteral("30"), QStringLiteral("5"));
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), QStringLiteral("-5"));
        QCOMPARE(box(3), QStringLiteral("30"));
        QCOMPARE(box(4), QStringLiteral("5"));
        QCOMPARE(box(6), QStringLiteral("55"));
        QCOMPARE(active(), qMakePair(int(RETURN1::ReturningColumn), 2));
        key(Qt::Key_Space);
        key(Qt::Key_Tab);
        type(QStringLiteral("20"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        type(QStringLiteral("4.5"));
        QCOMPARE(box(3), QStringLiteral("50"));
        QVERIFY(f->env.messages().isEmpty());

        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.answer(Messages::Answer::No); // no SMS
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Do you want to send SMS to the Customer"});
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(counter(), QStringLiteral("42"));

        const Recordset loans = f->db().query(
            QStringLiteral("SELECT FMEDIACODE, FDOR, FDAYS, FFINE, FRATING, FUSERREC FROM CIRCULATE "
                           "WHERE FCUSTCODE = '0005' ORDER BY FMEDIACODE"));
        QCOMPARE(loans.recordCount(), 3);
        QCOMPARE(loans.date("FDOR"), today);
        QCOMPARE(loans.value("FDAYS").toInt(), 3);
        QCOMPARE(loans.money("FFINE"), Money::fromPaise(3000));
        QCOMPARE(loans.money("FRATING"), Money()); // left empty: 0
        QCOMPARE(loans.text("FUSERREC"), QStringLiteral("CLERK"));
        Recordset second = loans;
        second.moveNext();
        QCOMPARE(second.money("FRATING"), Money::fromPaise(450));
        second.moveNext();
        QVERIFY(second.isNull("FDOR"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NULL")), 2);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK5'")).toString(),
                 Dev);

        const Recordset rows = f->db().query(QStringLiteral(
            "SELECT FRECNO, FMEDIACODE, FAMOUNT, FPAYABLE, FPAID, FDISCOUNT, FBALANCE, FENTMODE, "
            "FUSERNAME FROM RECDETL ORDER BY FMEDIACODE"));
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.text("FRECNO"), QStringLiteral("00042"));
        QCOMPARE(rows.money("FBALANCE"), Money::fromPaise(-500));
        QCOMPARE(rows.text("FUSERNAME"), QStringLiteral("CLERK"));
        Recordset row2 = rows;
        row2.moveNext();
        QCOMPARE(row2.money("FBALANCE"), Money::fromPaise(1000));
        QCOMPARE(row2.money("FPAID"), Money::fromPaise(2000));
        QCOMPARE(OutstandingBalance(f->db(), Dev), before - Money::fromPaise(5500));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")), 0);
    }

    // "Paid" and "Disc." take whole amounts from 0 to 9999: a key that breaks that (a minus sign, a point, a
    // fifth digit) is refused as it is pressed, with the rule's message, and the cell keeps the rest.
    // "Rating / 5" takes 1 to 5 with one decimal: a value breaking that is refused as a whole when the cell
    // is left, with the rule's message, the cell going back to what it held and the cursor kept.
    void cellsTakeWholeAmountsOnly()
    {
        QVERIFY(start());
        addFor(Dev);
        key(Qt::Key_Tab);
        const QString paidRule = QStringLiteral("Paid takes whole rupees from 0 to 9999");
        const QString discountRule = QStringLiteral("Disc. takes whole rupees from 0 to 9999");
        const QString ratingRule =
            QStringLiteral("Rating / 5 takes numbers with at most one decimal from 1 to 5");
        const struct {
            int col;
            QString typed;
            QString kept;
            QStringList refusals;
            bool left; // the cell was left
        } cases[] = {{RETURN1::PaidColumn, "-7", "7", {"Paid takes no negative amounts"}, true},
                     {RETURN1::PaidColumn, "12.5", "125", {paidRule}, true},
                     {RETURN1::PaidColumn, "10000", "1000", {paidRule}, true},
                     {RETURN1::PaidColumn, "12", "12", {}, true},
                     {RETURN1::DiscountColumn, "9999", "9999", {}, true},
                     {RETURN1::DiscountColumn, "0.5", "5", {discountRule}, true},
                     {RETURN1::RatingColumn, "6", "", {ratingRule}, false},
                     {RETURN1::RatingColumn, "4.55", "", {ratingRule}, false},
                     {RETURN1::RatingColumn, "4.5", "4.5", {}, true}};
        for (const auto& c : cases) {
            grid->clearText(c.col, 1);
            grid->activateCell(c.col, 1);
            f->env.clearMessages();
            type(c.typed);
            key(Qt::Key_Left);
            QCOMPARE(trimBlanks(grid->text(c.col, 1)), c.kept);
            QCOMPARE(f->env.messageTexts(), c.refusals);
            QCOMPARE(active().first, c.left ? c.col - 1 : c.col);
            for (const Messages::Message& message : f->env.messages()) {
                QCOMPARE(message.caption, QStringLiteral("Message"));
                QCOMPARE(message.icon, Messages::Icon::Exclamation);
            }
        }
    }

    // "12.50" typed into "Paid" is never booked as 1250: the point is refused as it is pressed, in the rule's
    // words (the message box then takes the keys typed after it), and the cell keeps 12, which is saved.
    void aFractionIsNeverBookedAsAnotherAmount_data() { TestDatabase::addBackendRows(); }
    void aFractionIsNeverBookedAsAnotherAmount()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QString rule = QStringLiteral("Paid takes whole rupees from 0 to 9999");
        addFor(Dev);
        key(Qt::Key_Space);
        key(Qt::Key_Tab);
        type(QStringLiteral("12."));
        QCOMPARE(f->env.messageTexts(), QStringList{rule});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(grid->text(RETURN1::PaidColumn, 1), QStringLiteral("12"));
        QCOMPARE(active(), qMakePair(int(RETURN1::PaidColumn), 1));
        QCOMPARE(box(3), QString());
        confirm->confirmAs(QStringLiteral("CLERK"));

        f->env.clearMessages();
        key(Qt::Key_Tab);
        QCOMPARE(box(3), QStringLiteral("12"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(f->db()
                     .query(QStringLiteral("SELECT FPAID FROM RECDETL WHERE FMEDIACODE = 'DK3'"))
                     .money("FPAID"),
                 Money::fromPaise(1200));
    }

    // The message after the commit: a mobile of 11 characters is refused once the receipt is saved.
    void invalidMobileAfterTheCommit()
    {
        QVERIFY(start());
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'T'"));
        f->exec(QStringLiteral("UPDATE MASCUST SET FMOBILE = '98765432101' WHERE FCUSTCODE = '0005'"));
        addFor(Dev);
        returnLine(QStringLiteral("30"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 (QStringList{"Do you want to send SMS to the Customer", "Invalid Mobile No."}));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")), 0);
        QCOMPARE(w->statusPanelText(1), QString());
    }

    // A gateway that takes the message of a saved return and never answers holds nothing up: the keys typed
    // straight after the save (the next return and its member) are acted on within a second, long before
    // the gateway's time-out; the time-out then comes as a notice, no box, and the message is logged once as
    // not sent; on both backends.
    void aSilentGatewayTakesNoKey_data() { TestDatabase::addBackendRows(); }
    void aSilentGatewayTakesNoKey()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.setAnswer(FakeSmsGateway::Answer::Silent);
        SmsGateway::setTimeout(std::chrono::milliseconds(2500));
        const auto restore = qScopeGuard([] { SmsGateway::setTimeout(std::chrono::milliseconds(15000)); });
        f->exec(
            QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'T', FSMSSENDER = 'GALAXY'"));
        addFor(Asha);
        returnLine(QStringLiteral("10"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.answer(Messages::Answer::Yes);
        QElapsedTimer took;
        took.start();
        key(Qt::Key_F6);
        addFor(Dev);
        QCOMPARE(box(0), Dev);
        QCOMPARE(w->grid()->dataRowCount(), 3);
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(f->env.notices(), QStringList());
        QVERIFY(smsSent());
        QCOMPARE(f->env.messageTexts(), QStringList{"Do you want to send SMS to the Customer"});
        QCOMPARE(f->env.notices(), QStringList{"-2147012894 The operation timed out\n0 of 1 messages were "
                                               "accepted; the others were not sent."});
        QCOMPARE(gateway.requests().size(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SMSLOG WHERE FCUSTCODE = '0001' AND FSTATUS = "
                                      "'NOT SENT -2147012894 The operation timed out'")),
                 1);
        QCOMPARE(ledgerRows(), 1);
    }

    // A gateway that fails on the message of a saved return: the receipt stays saved, the clerk reads the
    // failure's number and text, and the message is logged once as not sent, with the failure, and stays
    // queued; the next return's send logs nothing of it again.
    void aFailingGatewayIsReportedAndTheMessageLogged_data() { FakeSmsGateway::addFailureRows(); }
    void aFailingGatewayIsReportedAndTheMessageLogged()
    {
        QFETCH(Backend, backend);
        QFETCH(int, failure);
        const QString error = FakeSmsGateway::failures()[failure].error;
        QVERIFY(start(backend));
        FakeSmsGateway gateway;
        gateway.configure();
        gateway.fail(FakeSmsGateway::failures()[failure]);
        f->exec(
            QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T', FSMSRECALL = 'T', FSMSSENDER = 'GALAXY'"));
        f->exec(QStringLiteral("UPDATE MASCUST SET FMOBILE = '9876543215' WHERE FCUSTCODE = '0005'"));
        addFor(Asha);
        returnLine(QStringLiteral("10"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F6);
        QVERIFY(smsSent());

        // Told once the gateway has failed, as a notice: the clerk's keys went on meanwhile.
        QCOMPARE(f->env.messageTexts(), QStringList{"Do you want to send SMS to the Customer"});
        QCOMPARE(f->env.notices(),
                 QStringList{error + "\n0 of 1 messages were accepted; the others were not sent."});
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(w->statusPanelText(1), QString());
        QCOMPARE(gateway.requests().size(), 1);
        const Recordset log = f->db().query(
            QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FMOBILENO, FSMSTYPE, FUSERNAME, FMESSAGE, FSTATUS "
                           "FROM SMSLOG"));
        QCOMPARE(log.recordCount(), 1);
        QCOMPARE(log.text("FCUSTCODE"), Asha);
        QCOMPARE(log.text("FCUSTNAME"), QStringLiteral("ASHA"));
        QCOMPARE(log.text("FMOBILENO"), QStringLiteral("919876543210"));
        QCOMPARE(log.text("FSMSTYPE"), QStringLiteral("SEND"));
        QCOMPARE(log.text("FUSERNAME"), QStringLiteral("ADMIN"));
        QCOMPARE(log.text("FMESSAGE"), gateway.requests().first().attributes.value("SMS.TEXT"));
        QCOMPARE(log.text("FSTATUS"), QStringLiteral("NOT SENT ") + error);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FCUSTCODE = '0001'")), 1);

        // The next return empties the queue and sends its own message, which the gateway accepts.
        gateway.setStatus(200, "OK");
        gateway.setAnswer(FakeSmsGateway::Answer::Accept);
        f->env.clearMessages();
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(Dev);
        key(Qt::Key_Return);
        returnLine(QStringLiteral("10"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F6);
        QVERIFY(smsSent());
        QCOMPARE(f->env.messageTexts(), QStringList{"Do you want to send SMS to the Customer"});
        QCOMPARE(gateway.requests().size(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SMSLOG WHERE FCUSTCODE = '0001'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SMSLOG WHERE FCUSTCODE = '0005' AND "
                                      "FMOBILENO = '919876543215' AND FSTATUS = ''")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")), 1);
    }

    void anInjectedFailureRollsBack()
    {
        QVERIFY(start());
        addFor(Dev);
        returnLine(QStringLiteral("30"));
        returnLine(QStringLiteral("20"));
        // The ledger rows of both discs go in one statement.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO RECDETL")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        const QStringList before{box(2), box(5), box(3), box(4), box(6)};
        QCOMPARE(before, (QStringList{"RECNO", "90", "50", "0", "40"}));
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().endsWith(QLatin1String("disk full")));
        // The screen as it was: no number that was never stored, the totals as the clerk left them.
        QCOMPARE((QStringList{box(2), box(5), box(3), box(4), box(6)}), before);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        f->db().setFailureInjector({});
        verifyNothingWritten();
        // The window kept its entries: saved again, the same number.
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT MIN(FRECNO) FROM RECDETL")).toString(),
                 QStringLiteral("00042"));
        QCOMPARE(ledgerRows(), 2);
    }

    // The server drops the window's connection while its save is under way (an administrator ends the
    // program's sessions, or the server restarts). At the save's first exchange nothing of it has reached
    // the server: it is sent on a session opened anew and stored once. At its last exchange (the ledger
    // rows with the commit) the save is refused in words, nothing of it stored, the screen as the clerk
    // left it; the next F6 saves it, once, on a connection opened anew.
    void aSaveCutByALostConnectionIsRefusedInWords_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("cutAt");
        QTest::addColumn<bool>("refused");
        for (const char* at : {"UPDATE CIRCULATE", "INSERT INTO RECDETL", "COMMIT"}) {
            const bool refused = QByteArray(at) != "UPDATE CIRCULATE";
            QTest::addRow("session ended at %s", at) << false << QString(at) << refused;
            QTest::addRow("server restarted at %s", at) << true << QString(at) << refused;
        }
    }
    void aSaveCutByALostConnectionIsRefusedInWords()
    {
        QFETCH(bool, restart);
        QFETCH(QString, cutAt);
        QFETCH(bool, refused);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        OwnServer own;
        if (restart)
            QVERIFY(own.started());
        QVERIFY(restart ? start(own.freshDatabase()) : start(Backend::Postgres));
        addFor(Dev);
        returnLine(QStringLiteral("30"));
        returnLine(QStringLiteral("20"));
        const ConnectionSettings settings = f->db().settings();
        int seen = 0;
        f->db().setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(cutAt) && ++seen == 1) {
                if (restart ? !own.restart() : ServerSessions::terminateAll(settings) == 0)
                    return DbError(0, QStringLiteral("the connection could not be dropped"));
            }
            return std::nullopt;
        });
        const QStringList before{box(2), box(5), box(3), box(4), box(6)};
        QCOMPARE(before, (QStringList{"RECNO", "90", "50", "0", "40"}));
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        if (refused) {
            QCOMPARE(f->env.messageTexts(), QStringList{DbError::ConnectionLostSaveText});
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
            QCOMPARE((QStringList{box(2), box(5), box(3), box(4), box(6)}), before);
            QCOMPARE(w->formMode(), QStringLiteral("A"));
            QCOMPARE(grid->text(RETURN1::PaidColumn, 2), QStringLiteral("20"));
            f->db().setFailureInjector({});
            verifyNothingWritten();

            confirm->confirmAs(QStringLiteral("CLERK"));
            f->env.clearMessages();
            key(Qt::Key_F6);
        }
        f->db().setFailureInjector({});
        QVERIFY(seen > 0);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT MIN(FRECNO) FROM RECDETL")).toString(),
                 QStringLiteral("00042"));
        QCOMPARE(ledgerRows(), 2);
        QCOMPARE(counter(), QStringLiteral("42"));
    }

    // On a server far from the counter each action of the window costs a bounded number of round trips,
    // whatever the number of discs: opening it, a disc's code and a member accepted, a new receipt of three
    // discs saved (one of them set aside for a member waiting for its title), a receipt number called up
    // and the receipt changed.
    void roundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        QVERIFY(prepare(std::make_unique<ScreenFixture>(far.freshDatabase())));
        f->exec(QStringLiteral("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, "
                               "FSTATUS, FUSERNAME) VALUES (1, ?, ?, 'D', 'TITLE 4', 'W', 'CLERK')"),
                {SqlValue::date(today.addDays(-2)), Asha});
        trips.expect(QStringLiteral("window opened"), 2, [&] { QVERIFY(openWindow()); });
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        type(QStringLiteral("DK4"));
        trips.expect(QStringLiteral("disc code"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(box(0), Dev);
        trips.expect(QStringLiteral("member with his discs and balances"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(grid->dataRowCount(), 3);
        // The lines were read with the member: ticking them and moving between them reads nothing.
        trips.expect(QStringLiteral("3 discs ticked, paid and moved through"), 0, [&] {
            for (int row = 1; row <= 3; ++row)
                returnLine(QStringLiteral("10"));
        });
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("3-disc receipt saved"), 3, [&] { key(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"CD DK4: Reserved for 0001 ASHA since " +
                             today.addDays(-2).toString(QStringLiteral("dd/MM/yyyy")) + ": keep it aside"});
        QCOMPARE(ledgerRows(), 3);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FSTATUS FROM RESERVE")).toString(), QStringLiteral("R"));

        f->env.clearMessages();
        CurrentUser = QStringLiteral("ADMIN");
        key(Qt::Key_F5);
        type(QStringLiteral("00042"));
        trips.expect(QStringLiteral("receipt number called up"), 1, [&] { key(Qt::Key_Return); });
        QCOMPARE(grid->dataRowCount(), 3);
        for (int box = 0; box < 3; ++box)
            key(Qt::Key_Return);
        typeFirstPaid(QStringLiteral("20"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        trips.expect(QStringLiteral("receipt changed"), 3, [&] { key(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(FPAID) FROM RECDETL")).toInt(), 40);

        // A disc's code typed into the member box: its holder is found with the member's reads, then read
        // as a member is.
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("DK1"));
        trips.expect(QStringLiteral("disc code in the member box"), 2, [&] { key(Qt::Key_Return); });
        QCOMPARE(box(0), Asha);
        QCOMPARE(grid->dataRowCount(), 2);
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    // The line to the server drops once the commit of a new receipt or of a change was sent: where the
    // server stored it before, the clerk reads which receipt was saved and the window goes on as after any
    // save; where it never reached the server, nothing was saved, the clerk reads so and saves once more.
    // Either way the receipt is stored once.
    void aLostCommitAnswerIsToldAsItEnded_data()
    {
        QTest::addColumn<bool>("changing");
        QTest::addColumn<bool>("stored");
        for (const bool changing : {false, true}) {
            const char* what = changing ? "change" : "new receipt";
            QTest::addRow("%s stored, its answer lost", what) << changing << true;
            QTest::addRow("%s never reaching the server", what) << changing << false;
        }
    }
    void aLostCommitAnswerIsToldAsItEnded()
    {
        QFETCH(bool, changing);
        QFETCH(bool, stored);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        QVERIFY(start(far.freshDatabase()));
        if (changing) {
            seedReceipts();
            CurrentUser = QStringLiteral("ADMIN");
            key(Qt::Key_F5);
            type(QStringLiteral("00042"));
            for (int box = 0; box < 4; ++box)
                key(Qt::Key_Return);
            typeFirstPaid(QStringLiteral("25"));
        } else {
            addFor(Dev);
            returnLine(QStringLiteral("30"));
            returnLine(QStringLiteral("20"));
        }
        far.cutNextCommit(f->db(), stored ? DelayRelay::Cut::BeforeAnswer : DelayRelay::Cut::BeforeServer);
        const auto paidOnDk3 = [this] {
            return f->scalar(QStringLiteral("SELECT FPAID FROM RECDETL WHERE FMEDIACODE = 'DK3'")).toInt();
        };
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QVERIFY(far.commitCut(f->db()));
        if (stored) {
            QCOMPARE(f->env.messageTexts(), QStringList{"Saved as receipt 00042"});
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
        } else {
            QCOMPARE(f->env.messageTexts(), QStringList{DbError::ConnectionLostSaveText});
            QCOMPARE(w->formMode(), changing ? QStringLiteral("E") : QStringLiteral("A"));
            if (changing)
                QCOMPARE(paidOnDk3(), 20);
            else
                verifyNothingWritten();
            f->env.clearMessages();
            confirm->confirmAs(QStringLiteral("CLERK"));
            key(Qt::Key_F6);
            QCOMPARE(f->env.messageTexts(), QStringList());
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
        }
        if (changing) {
            QCOMPARE(paidOnDk3(), 25);
            QCOMPARE(ledgerRows(), 5);
            QCOMPARE(counter(), QStringLiteral("41"));
        } else {
            QCOMPARE(ledgerRows(), 2);
            QCOMPARE(f->scalar(QStringLiteral("SELECT MIN(FRECNO) FROM RECDETL")).toString(),
                     QStringLiteral("00042"));
            QCOMPARE(counter(), QStringLiteral("42"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NOT NULL")), 2);
        }
    }

    // The server is down (stopped by its administrator): a member's discs do not load and a save is
    // refused, each in words, the typed data left on screen; once the server is up again the member loads
    // and the save is stored, on a connection opened anew.
    void whileTheServerIsDownTheClerkReadsIt()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        OwnServer own;
        QVERIFY(own.started());
        QVERIFY(start(own.freshDatabase()));
        QVERIFY(own.halt());
        addFor(Dev);
        QVERIFY(!f->env.messageTexts().isEmpty());
        for (const QString& text : f->env.messageTexts())
            QCOMPARE(text, DbError::ServerUnreachableText);
        QCOMPARE(box(0), Dev);
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QString()); // no disc of his loaded

        QVERIFY(own.resume());
        f->env.clearMessages();
        key(Qt::Key_F11); // cancelled ("Confirm cancel": Yes), and begun again
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm cancel"});
        f->env.clearMessages();
        addFor(Dev);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(grid->dataRowCount(), 3);
        returnLine(QStringLiteral("30"));
        const QStringList before{box(2), box(5), box(3), box(4), box(6)};
        QCOMPARE(before, (QStringList{"RECNO", "90", "30", "0", "60"}));

        QVERIFY(own.halt());
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{DbError::ServerUnreachableSaveText});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE((QStringList{box(2), box(5), box(3), box(4), box(6)}), before);
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        QVERIFY(own.resume());
        f->env.clearMessages();
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(counter(), QStringLiteral("42"));
    }

    // A member load that fails (the server down, the database unreadable) keeps the clerk in the member
    // box with the code he typed, the header open and the grid empty; once the database answers again,
    // Enter in the box loads the member and the return goes on and is saved as usual.
    void aFailedMemberLoadKeepsTheClerkInTheBox_data() { TestDatabase::addBackendRows(); }
    void aFailedMemberLoadKeepsTheClerkInTheBox()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        QVERIFY(startOn(outage.fixture()));
        QVERIFY(outage.begin());
        addFor(Dev);
        QCOMPARE(f->env.messageTexts(), QStringList{outage.text()});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(box(0), Dev);
        QVERIFY(w->frame(0)->isEnabled());
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QString());

        QVERIFY(outage.end());
        f->env.clearMessages();
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(grid->dataRowCount(), 3);
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled());
        returnLine(QStringLiteral("30"));
        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(ledgerRows(), 1);
    }

    void twoWindowsTakeBackOneDisc_data() { TestDatabase::addBackendRows(); }
    void twoWindowsTakeBackOneDisc()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        std::unique_ptr<Connection> otherCounter = Connection::open(f->db().settings());
        Connection* own = DbConnection;
        QPointer<RETURN1> first = w;
        addFor(Dev);
        returnLine(QStringLiteral("30"));

        // The second counter, on its own connection, loads the same member.
        DbConnection = otherCounter.get();
        QPointer<RETURN1> second = f->open<RETURN1>(
            QStringLiteral("N22X"), [](QWidget* parent) -> QWidget* { return new RETURN1(parent); });
        QVERIFY(second && second != first);
        w = second;
        grid = second->grid();
        addFor(Dev);
        returnLine(QStringLiteral("10"));

        // The first saves.
        DbConnection = own;
        reactivate(first);
        confirm->confirmAs(QStringLiteral("CLERK"));
        first->grid()->setFocus();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(first->formMode(), QStringLiteral("Z"));

        // The second is refused and writes nothing.
        DbConnection = otherCounter.get();
        // (One program keeps one toolbar state per window name, so the other counter's Save is called as
        // its own toolbar would.)
        reactivate(second);
        const auto screen = [&second] {
            QStringList boxes;
            for (int index : {2, 5, 3, 4, 6})
                boxes << second->text(index)->text();
            return boxes;
        };
        const QStringList before = screen();
        QCOMPARE(before, (QStringList{"RECNO", "90", "10", "0", "80"}));
        confirm->confirmAs(QStringLiteral("RAVI"));
        second->CmdSave_Click();
        QCOMPARE(f->env.messageTexts(), QStringList{"CD DK3 has already been received on another receipt"});
        QCOMPARE(second->formMode(), QStringLiteral("A"));
        QCOMPARE(screen(), before); // nothing on screen the refused save did not store
        DbConnection = own;
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(counter(), QStringLiteral("42"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NOT NULL")), 1);
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT FUSERREC FROM CIRCULATE WHERE FMEDIACODE = 'DK3'")).toString(),
            QStringLiteral("CLERK"));
        second->cmdExit_Click();
    }

    void callingUp_data() { TestDatabase::addBackendRows(); }
    void callingUp()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        PreviewRecorder previews;
        seedReceipts();

        key(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        type(QStringLiteral("42"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Rec. No."});
        QCOMPARE(QApplication::focusWidget(), w->text(2));

        f->env.clearMessages();
        w->text(2)->selectAll();
        type(QStringLiteral("00042"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(box(2), QStringLiteral("00042"));
        QCOMPARE(w->mskdt(0)->maskedText(), today.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(box(0), Dev);
        QCOMPARE(box(1), QStringLiteral("DEV"));
        QCOMPARE(grid->dataRowCount(), 3);
        const QStringList balances{"5", "0", "15"};
        for (int row = 1; row <= 3; ++row) {
            QVERIFY(grid->isChecked(RETURN1::ReturningColumn, row));
            QCOMPARE(grid->text(RETURN1::BalanceColumn, row), balances.at(row - 1));
            QCOMPARE(w->rowStatus(row), QStringLiteral("E"));
            for (int col = RETURN1::DocNoColumn; col <= RETURN1::MediaCodeColumn; ++col)
                QVERIFY(grid->isLocked(col, row));
        }
        QCOMPARE(parseScaledNumber(grid->text(RETURN1::RatingColumn, 1), 1), 45);
        QCOMPARE(parseScaledNumber(grid->text(RETURN1::RatingColumn, 2), 1), 0);
        QCOMPARE(parseScaledNumber(grid->text(RETURN1::RatingColumn, 3), 1), 10);
        QCOMPARE(grid->text(RETURN1::DaysColumn, 1), QStringLiteral("3"));
        QCOMPARE(box(5), QStringLiteral("75"));
        QCOMPARE(box(3), QStringLiteral("50"));
        QCOMPARE(box(4), QStringLiteral("5"));
        QCOMPARE(box(6), QStringLiteral("20"));
        QCOMPARE(w->homeDeliveryMark(), QString());

        // Preview prints the receipt called up.
        reactivate(w);
        preview();
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.lastFile(), f->env.file(QStringLiteral("Recpt.prn")));

        // A second receipt replaces every box, line and total; its null date shows the empty mask.
        QTest::mouseClick(w->text(2), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        w->text(2)->selectAll();
        type(QStringLiteral("00043"));
        key(Qt::Key_Return);
        QCOMPARE(box(0), Asha);
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("__/__/____"));
        QCOMPARE(grid->dataRowCount(), 1);
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QStringLiteral("DK1"));
        QCOMPARE(box(5), QStringLiteral("30"));
        QCOMPARE(box(3), QStringLiteral("10"));
        QCOMPARE(box(4), QStringLiteral("0"));
        QCOMPARE(box(6), QStringLiteral("20"));
        QCOMPARE(w->homeDeliveryMark(), QString());

        // An advance receipt's number exists, but lists nothing.
        key(Qt::Key_Up);
        w->text(2)->selectAll();
        type(QStringLiteral("00044"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(box(0), Asha); // the window keeps what it showed

        // "delete" calls a receipt up the same way; nothing removes it.
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        key(Qt::Key_F7);
        type(QStringLiteral("00042"));
        key(Qt::Key_Return);
        QCOMPARE(grid->dataRowCount(), 3);
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"A return receipt cannot be deleted"});
        QCOMPARE(ledgerRows(), 5);
    }

    // A line whose disc MASMEDIA no longer holds under the loan's category and media code is refused when
    // it is left after an edit: "Invalid Movie Id.", the cursor on its "Movie Id."; the other lines pass
    // with their titles. Both loads tell it: the member's discs (one deleted from the register) and a
    // receipt called up (one disc moved to another category).
    void aLineOfADiscNoLongerRegisteredIsRefused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("calledUp");
        for (Backend backend : TestDatabase::availableBackends()) {
            const QString name = QString::fromLatin1(TestDatabase::backendName(backend));
            QTest::newRow(qPrintable(name + QStringLiteral(", member's discs"))) << backend << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", receipt called up"))) << backend << true;
        }
    }
    void aLineOfADiscNoLongerRegisteredIsRefused()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, calledUp);
        QVERIFY(start(backend));
        if (calledUp) {
            seedReceipts();
            f->exec(QStringLiteral("UPDATE MASMEDIA SET FMEDIATYPE = 'V' WHERE FMEDIACODE = 'DK4'"));
            key(Qt::Key_F5);
            type(QStringLiteral("00042"));
            key(Qt::Key_Return);
            for (int box = 0; box < 3; ++box)
                key(Qt::Key_Return);
        } else {
            f->exec(QStringLiteral("DELETE FROM MASMEDIA WHERE FMEDIACODE = 'DK4'"));
            addFor(Dev);
        }
        QCOMPARE(grid->dataRowCount(), 3);
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 2), QStringLiteral("DK4"));
        for (int row : {1, 2}) {
            grid->activateCell(RETURN1::ReturningColumn, row);
            key(Qt::Key_Space);
            key(Qt::Key_Down);
        }
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Movie Id."});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(active(), qMakePair(int(RETURN1::MediaCodeColumn), 2));
        QCOMPARE(grid->text(RETURN1::TitleColumn, 1), QStringLiteral("TITLE 3"));
    }

    // F4 from a typed "Paid" acts on every line as from the closed cell: the cell is closed and its line
    // worked out, the line checked (F7 then marks it), and the cursor stays, the grid adding no line; on
    // lines 1, 2, 3 and 10 of a member with eleven discs out. The four discs ticked come back with what was
    // paid for each.
    void f4OnEveryLineFromATypedCell_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("typed") << false;
        QTest::newRow("closed") << true;
    }
    void f4OnEveryLineFromATypedCell()
    {
        QFETCH(bool, closedFirst);
        QVERIFY(start());
        for (int i = 8; i <= 15; ++i) {
            const QString code = QStringLiteral("DK%1").arg(i);
            f->exec(
                QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
                               "VALUES ('D', ?, ?, 'EN', ?)"),
                {code, QStringLiteral("TITLE %1").arg(i), Dev});
            lend(QStringLiteral("00011"), Dev, code, -3, QStringLiteral("10"), QStringLiteral("D"));
        }
        addFor(Dev);
        QCOMPARE(grid->dataRowCount(), 11);
        const QList<int> lines{1, 2, 3, 10};
        for (int row : lines) {
            grid->activateCell(RETURN1::ReturningColumn, row);
            key(Qt::Key_Space);
            key(Qt::Key_Tab);
            type(QString::number(row));
            if (closedFirst) {
                key(Qt::Key_Tab);
                key(Qt::Key_Backtab);
                QVERIFY(!grid->isEditing());
            }
            key(Qt::Key_F4);
            QVERIFY(!grid->isEditing());
            QCOMPARE(active(), qMakePair(int(RETURN1::PaidColumn), row));
            QCOMPARE(grid->text(RETURN1::PaidColumn, row), QString::number(row));
            QCOMPARE(grid->text(RETURN1::BalanceColumn, row), QString::number(30 - row));
            QCOMPARE(grid->dataRowCount(), 11);
            key(Qt::Key_F7);
            QVERIFY(w->isRowMarked(row));
            key(Qt::Key_F7);
            QVERIFY(!w->isRowMarked(row));
        }
        QCOMPARE(box(3), QStringLiteral("16"));
        QCOMPARE(f->env.messageTexts(), QStringList());

        confirm->confirmAs(QStringLiteral("CLERK"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = '00042'")), 4);
        QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(FPAID) FROM RECDETL WHERE FRECNO = '00042'")).toInt(),
                 16);
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = '0005' AND FDOR IS NOT NULL")),
                 4);
    }

    // A first click from a header box into the grid lands on the clicked cell: a saved receipt called up,
    // the focus in its date box, a click on line 1's "Paid" and the amount typed goes there. A date box left
    // blank refuses the click: it keeps the focus and the grid its cursor.
    void aFirstClickFromTheHeaderLandsOnItsCell()
    {
        QVERIFY(start());
        seedReceipts();
        key(Qt::Key_F5);
        type(QStringLiteral("00042"));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        const auto click = [this](int col, int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        };

        w->mskdt(0)->clearToPrompts();
        click(RETURN1::PaidColumn, 1);
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(active(), qMakePair(1, 1));
        QVERIFY(w->frame(0)->isEnabled());
        f->env.clearMessages();

        w->mskdt(0)->setMaskedText(today.toString(QStringLiteral("dd/MM/yyyy")));
        click(RETURN1::PaidColumn, 1);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled()); // the header is locked once the grid has the focus
        QCOMPARE(active(), qMakePair(int(RETURN1::PaidColumn), 1));
        // The status bar tells the clicked cell, as when the cursor is walked onto it.
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Paid Amount"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::EditHint);
        type(QStringLiteral("0"));
        key(Qt::Key_Tab);
        QCOMPARE(grid->text(RETURN1::PaidColumn, 1), QStringLiteral("0"));
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), QStringLiteral("25"));
        QCOMPARE(box(3), QStringLiteral("30"));
    }

    // The receipt-number box takes the whole stored number: a receipt past 999,999 is called up.
    void aReceiptOfEightDigitsIsCalledUp()
    {
        QVERIFY(start());
        seedReceipts();
        f->exec(QStringLiteral("UPDATE RECDETL SET FRECNO = '12345678' WHERE FRECNO = '00042'"));
        key(Qt::Key_F5);
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Receipt No.,Maximum length 8"));
        type(QStringLiteral("123456789"));
        QCOMPARE(box(2), QStringLiteral("12345678"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(box(0), Dev);
        QCOMPARE(grid->dataRowCount(), 3);
        QCOMPARE(box(5), QStringLiteral("75"));
    }

    void changingASavedReceipt_data() { TestDatabase::addBackendRows(); }
    void changingASavedReceipt()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        seedReceipts();
        CurrentUser = QStringLiteral("CLERK");
        key(Qt::Key_F5);
        type(QStringLiteral("00042"));
        for (int box = 0; box < 4; ++box)
            key(Qt::Key_Return); // date, movie id, member: into the grid
        QVERIFY(grid->owns(QApplication::focusWidget()));
        typeFirstPaid(QStringLiteral("30"));
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), QStringLiteral("-5"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"You dont have permission to modify the Receipt"});
        QCOMPARE(confirm->calls(), 0);

        CurrentUser = QStringLiteral("ADMIN");
        confirm->confirmAs(QStringLiteral("CLERK"));
        f->env.clearMessages();
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        const Recordset row = f->db().query(QStringLiteral(
            "SELECT FPAID, FDISCOUNT, FBALANCE, FAMOUNT, FUSERNAME FROM RECDETL WHERE FMEDIACODE = 'DK3'"));
        QCOMPARE(row.money("FPAID"), Money::fromPaise(3000));
        QCOMPARE(row.money("FBALANCE"), Money::fromPaise(-500));
        QCOMPARE(row.money("FAMOUNT"), Money::fromPaise(3000));
        QCOMPARE(row.text("FUSERNAME"), QStringLiteral("ADMIN"));
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT FUSERREC FROM CIRCULATE WHERE FMEDIACODE = 'DK3'")).toString(),
            QStringLiteral("CLERK"));
        QCOMPARE(counter(), QStringLiteral("41"));
        QCOMPARE(ledgerRows(), 5);
    }

    // Typing into a saved amount replaces it, F2 adds to it, and Right takes a typed amount on to the next
    // cell. Receipt 00042: DK3 paid 20 with 5 off, DK4 paid 30.
    void typingOverASavedAmount_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("discount");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray n = TestDatabase::backendName(b);
            QTest::addRow("%s/typed over", n.data()) << b << 1 << "5" << qint64(500) << qint64(500);
            QTest::addRow("%s/F2 adds", n.data()) << b << 1 << "{F2}5" << qint64(20500) << qint64(500);
            QTest::addRow("%s/Right to Disc.", n.data())
                << b << 2 << "25{Right}5" << qint64(2500) << qint64(500);
        }
    }
    void typingOverASavedAmount()
    {
        QFETCH(Backend, backend);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(qint64, paid);
        QFETCH(qint64, discount);
        QVERIFY(start(backend));
        seedReceipts();
        key(Qt::Key_F5);
        type(QStringLiteral("00042"));
        for (int box = 0; box < 4; ++box)
            key(Qt::Key_Return); // date, movie id, member: into the grid
        grid->activateCell(RETURN1::PaidColumn, row);
        f->keys(keys);
        confirm->confirmAs(QStringLiteral("ADMIN"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        const Recordset saved = f->db().query(
            QStringLiteral("SELECT FPAID, FDISCOUNT FROM RECDETL WHERE FRECNO = '00042' AND FMEDIACODE = ?"),
            {QStringLiteral("DK%1").arg(row + 2)});
        QCOMPARE(saved.money("FPAID"), Money::fromPaise(paid));
        QCOMPARE(saved.money("FDISCOUNT"), Money::fromPaise(discount));
    }

    void previewAndButtons()
    {
        QVERIFY(start());
        PreviewRecorder previews;
        // Idle: the required-field message, no file, the focus where it was.
        QWidget* focused = QApplication::focusWidget();
        MdiMainMenu::instance()->toolbarButton(CommandWords::Preview)->trigger();
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().startsWith(QLatin1String("Values of the following field(s)")));
        QVERIFY(previews.isEmpty());
        QVERIFY(!QFile::exists(f->env.file(QStringLiteral("Recpt.prn"))));
        QCOMPARE(QApplication::focusWidget(), focused);

        // Adding: nothing saved under "RECNO".
        addFor(Dev);
        f->env.clearMessages();
        reactivate(w);
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QVERIFY(previews.isEmpty());

        // The two buttons print the member's dues from this window's boxes, mode and grid untouched.
        QTest::mouseClick(w->cmd(0), Qt::LeftButton);
        QCOMPARE(previews.lastFile(), f->env.file(QStringLiteral("ballist.prn")));
        QVERIFY(previews.lastContent().contains("DK3"));
        QTest::mouseClick(w->cmd(1), Qt::LeftButton);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("No Details found for the given Customer"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(grid->dataRowCount(), 3);
    }
};

QTEST_MAIN(tst_return1)
#include "tst_return1.moc"
