// Membership cancellation driven from the keyboard on both backends: the member load with its balance
// and discs out, the checks, the save with its condition, and the toolbar.

#include "LookupStub.h"
#include "MembersFixture.h"
#include "ScreenFixture.h"
#include "TextContrast.h"
#include "ToolbarProbe.h"

#include "DateBox.h"
#include "MemberScreens.h"
#include "cancel/MASCUSTCAN.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <memory>

using namespace MembersFixture;
using namespace CommandWords;

namespace
{

// RAJESH holds three discs (one at rent 0) and owes 180 of charges besides their rent; ANITA paid 20 in
// advance; ZARA is cancelled already.
void addCancellationFixture(Connection& db)
{
    // Three members are enough for the cases below: one with debts and discs, one overpaid with
    // nothing on loan, and one cancelled.
    addCodeTables(db);
    addMember(db, {"0001", "RAJESH KUMAR", Null, Null, Null, {"D"}, {}});
    addMember(db, {"0002", "ANITA", Null, Null, Null, {"D"}, {}});
    addMember(db, {"0003", "ZARA", Null, Null, Null, {"D"}, {}});
    // Only RAJESH gets an FDOM here. ANITA keeps the null one she was added with, which lets a
    // later test check that a missing date shows as the empty mask.
    db.execute(QStringLiteral("UPDATE MASCUST SET FDEPOSIT = 500, FDOM = ? WHERE FCUSTCODE = '0001'"),
               {SqlValue::date(QDate(2024, 2, 1))});
    db.execute(QStringLiteral("UPDATE MASCUST SET FDEPOSIT = 250.50 WHERE FCUSTCODE = '0002'"));
    db.execute(
        QStringLiteral("UPDATE MASCUST SET FCANCEL = 'C', FCANREM = 'EARLIER' WHERE FCUSTCODE = '0003'"));
    for (const char* code : {"DE00001", "DE00002", "DE00003"})
        addDisc(db, code, "D", "MOVIE", "EN");
    // The rents add 10 + 20 + 0 to the balance the tests expect: a disc issued today already
    // counts one day at 10, one issued two days ago counts two days at 10, and the disc at rent 0
    // adds nothing but still counts as one of the three pending.
    addLoan(db, "0001", "DE00001", "D", daysAgo(0), "10");
    addLoan(db, "0001", "DE00002", "D", daysAgo(2), "10");
    addLoan(db, "0001", "DE00003", "D", daysAgo(2), "0");
    // The 'D' row leaves 500 - 300 - 20 = 180 owing. The 'A' row must not be worked out the same
    // way: 20 - 20 - 0 would be 0, while the test expects -20, so for an advance only the paid
    // amount counts, in the member's favour.
    db.execute(
        QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT) "
                       "VALUES ('00001', '0001', 'D', 500, 300, 20), ('00002', '0002', 'A', 20, 20, 0)"));
}

} // namespace

class tst_mascustcan : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Both pointers come from the fixture and are not deleted here; they are valid only between
    // start() and cleanup().
    MdiMainMenu* main = nullptr;
    MASCUSTCAN* w = nullptr;

    // The result is returned rather than checked here, so that the caller's QVERIFY ends the test
    // itself; a failed check inside a helper would leave only the helper. The rows go in before
    // any window is opened, and the member screens are registered before one is opened by its key.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        addCancellationFixture(f->db());
        main = f->showMainWindow();
        if (!main)
            return false;
        registerMemberScreens();
        w = f->open<MASCUSTCAN>(QStringLiteral("n27"));
        return w != nullptr;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(key, modifiers); }

    // Edit, the member code and Enter.
    void load(const QString& code)
    {
        // Edit mode must put the focus in the code box, because the typing goes to whichever
        // widget has it. After a valid code the focus is in the reason box, so callers can type
        // the reason straight away. A failed check returns from load() only, and the calling test
        // carries on.
        press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type(code);
        press(Qt::Key_Return);
    }

    // Reads the stored row rather than the window, so a test can tell what was really saved. A
    // column name can't be a bound parameter, so it is put into the text, while the code is bound.
    QVariant column(const QString& name, const QString& code)
    {
        return f->scalar(QStringLiteral("SELECT %1 FROM MASCUST WHERE FCUSTCODE = ?").arg(name), {code});
    }

private Q_SLOTS:
    // Qt Test runs this after every data row, also after a failed one, so each row starts from a
    // new database and window. The raw pointers are cleared because what they point to goes with
    // the fixture.
    void cleanup()
    {
        f.reset();
        main = nullptr;
        w = nullptr;
    }

    void cancelsAMemberWhoStillHoldsDiscs_data() { TestDatabase::addBackendRows(); }
    void cancelsAMemberWhoStillHoldsDiscs()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        QCOMPARE(w->windowTitle(), QStringLiteral("Cancel Receipt . . ."));
        QCOMPARE(buttonStates(main), only({Edit, Exit}));
        QVERIFY(!w->frame(0)->isEnabled());

        press(Qt::Key_F5);
        QCOMPARE(w->formMode(), QStringLiteral("E"));
        QCOMPARE(buttonStates(main), only({Save, Cancel}));
        QCOMPARE(main->panelText(6), QStringLiteral("edit Mode"));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Cust. Code, Maximum length 6, Press F1 for Help"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::EditHint);
        f->type(QStringLiteral("0001"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(3));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Reason for Cancellation, Maximum length 100"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("RAJESH KUMAR"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("500"));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("01/02/2024"));
        QCOMPARE(w->text(4)->text(), QStringLiteral("210")); // 500 - 300 - 20 + 10 + 20 + 0
        QVERIFY(w->pendingStrip()->isVisible());
        QCOMPARE(w->pendingStrip()->text(), QStringLiteral("3 Movies are Pending from this Customer"));
        // Red, not the screen colour the theme gives the window's labels.
        QCOMPARE(w->pendingStrip()->grab().toImage().pixelColor(1, 1), QColor(255, 0, 0));
        QVERIFY(paintedTextContrast(w->pendingStrip()) >= 4.5); // and its text reads on it

        // The apostrophe is replaced as it is typed, but the outer spaces stay in the box. They
        // are trimmed only in the save, which is why the stored reason below differs from the text
        // shown here.
        f->type(QStringLiteral("  moved o'ut  "));
        QCOMPARE(w->text(3)->text(), QStringLiteral("  moved o`ut  "));
        press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Membership is Cancelled Successfully!!"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(column("FCANCEL", "0001").toString(), QStringLiteral("C"));
        QCOMPARE(column("FCANREM", "0001").toString(), QStringLiteral("moved o`ut"));
        // The time is midnight: the cancellation records a day, not a moment. The fixed day means
        // that the program's date in the tests can't be the computer's clock.
        QCOMPARE(SqlValue::toDateTime(column("FCANDATE", "0001")),
                 QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        QCOMPARE(column("FCANUSER", "0001").toString(), QStringLiteral("ADMIN"));
        // The update must touch the loaded member alone; a save without its condition on the code
        // would show here.
        QVERIFY(column("FCANCEL", "0002").isNull());

        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(1)->text(), QString());
        QVERIFY(!w->pendingStrip()->isVisible());
        QCOMPARE(buttonStates(main), only({Edit, Exit}));
        QCOMPARE(main->panelText(6), QString()); // the mode panel shows the window back at rest

        // Typed again: the code of a cancelled member is refused.
        f->env.clearMessages();
        load(QStringLiteral("0001"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Code"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
    }

    void balancesOverpaidAndWithoutDiscs_data() { TestDatabase::addBackendRows(); }
    void balancesOverpaidAndWithoutDiscs()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        load(QStringLiteral("0001"));
        QVERIFY(w->pendingStrip()->isVisible());
        // Another member in the same edit: the strip goes, the overpaid balance shows its minus.
        w->text(0)->setFocus();
        // Entering the code box from the empty reason box raises no message, as the last check of
        // this test confirms; moving forward past an empty reason is refused.
        w->text(0)->setText(QStringLiteral("0002"));
        press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ANITA"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("250.5"));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("__/__/____"));
        QCOMPARE(w->text(4)->text(), QStringLiteral("-20"));
        QVERIFY(!w->pendingStrip()->isVisible());
        QVERIFY(f->env.messages().isEmpty());
    }

    void theLookupListsMembersNotCancelled()
    {
        QVERIFY(start(Backend::Sqlite));
        // The stub answers F1 in place of the list, so its choice has to be set before the key is
        // pressed. It also keeps the request for the checks below.
        LookupStub lookup;
        lookup.choose(QStringLiteral("0002"), QStringLiteral("ANITA"));
        press(Qt::Key_F5);
        press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ANITA"));
        const LookupRequest request = lookup.requests().constFirst();
        QCOMPARE(request.table, QStringLiteral("mascust"));
        QCOMPARE(request.code.expression, QStringLiteral("fcustcode"));
        QCOMPARE(request.name.expression, QStringLiteral("fcustname"));
        // Runs the filter with its own parameters instead of comparing its wording, so it may be
        // rewritten as long as it still offers the same members.
        const Recordset offered = f->db().query(QStringLiteral("SELECT fcustcode FROM mascust WHERE ") +
                                                    request.filter.text + " ORDER BY fcustcode",
                                                request.filter.params);
        QCOMPARE(offered.recordCount(), 2); // not 0003

        // Esc in the list empties both boxes; leaving the empty code box asks for it.
        lookup.escape();
        press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(w->text(1)->text(), QString());
        press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty reason")
            << "0001"
            << ""
            << QStringList{
                   "Values of the following field(s) are missing or invalid \rReason for Cancellation\r"};
        // F6 is pressed while the focus is still in the code box, so the save has to check the
        // code itself and can't rely on the member loaded earlier.
        QTest::newRow("unknown code typed before the save")
            << "0009"
            << "MOVED" << QStringList{"Invalid Customer Code"};
    }
    void refusedSaves()
    {
        QFETCH(QString, code);
        QFETCH(QString, reason);
        QFETCH(QStringList, messages);
        QVERIFY(start(Backend::Sqlite));
        load(QStringLiteral("0001"));
        f->type(reason);
        w->text(0)->setFocus();
        w->text(0)->setText(code);
        press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), messages);
        // In the unknown code row this also shows that the save didn't fall back on 0001, the
        // member loaded before the code was changed.
        QVERIFY(column("FCANCEL", "0001").isNull());
        QCOMPARE(w->formMode(), QStringLiteral("E"));
    }

    // Another workstation cancels the member after this one loaded him: before the save's check, and
    // between the check and the update. Either way its cancellation stands and this window stays in edit.
    void cancelledMeanwhile_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("insideTheSave");
        for (Backend backend : TestDatabase::availableBackends()) {
            QTest::addRow("%s/before the save", TestDatabase::backendName(backend)) << backend << false;
            QTest::addRow("%s/after the check", TestDatabase::backendName(backend)) << backend << true;
        }
    }
    void cancelledMeanwhile()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, insideTheSave);
        QVERIFY(start(backend));
        // A second connection with the same settings plays the other workstation, so its change
        // reaches the window only through the database.
        std::unique_ptr<Connection> other = Connection::open(f->db().settings());
        const auto cancelElsewhere = [&] {
            // FCANUSER is left out on purpose: as long as it is null afterwards, this window's own
            // update can't have written the row.
            other->execute(QStringLiteral("UPDATE MASCUST SET FCANCEL = 'C', FCANREM = 'OTHER WORKSTATION' "
                                          "WHERE FCUSTCODE = '0001'"));
        };
        load(QStringLiteral("0001"));
        f->type(QStringLiteral("MOVED"));
        if (insideTheSave) {
            // The hook sees the SQL of the window's connection and uses the BEGIN of the save as
            // the point between check and update. Resetting the connection makes the cancellation
            // happen once and closes it. Returning no error lets the statement go on, so the save
            // is stopped by the changed row and not by a made-up failure.
            f->db().setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive) && other) {
                    cancelElsewhere();
                    other.reset();
                }
                return std::nullopt;
            });
        } else {
            cancelElsewhere();
        }
        press(Qt::Key_F6);
        // The hook holds references to locals of this test, so it is removed before they go out of
        // scope.
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts(), QStringList{"This Membership is already Cancelled!!"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(column("FCANREM", "0001").toString(), QStringLiteral("OTHER WORKSTATION"));
        QVERIFY(column("FCANUSER", "0001").isNull());
        QCOMPARE(w->formMode(), QStringLiteral("E"));
        // The typed reason survives the refusal, and the focus goes back to the code box so that
        // another member can be entered.
        QCOMPARE(w->text(3)->text(), QStringLiteral("MOVED"));
        QCOMPARE(QApplication::focusWidget(), w->text(0));
    }

    void idleKeysAndTheDateBox()
    {
        QVERIFY(start(Backend::Sqlite));
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            press(key);
        QVERIFY(f->env.messages().isEmpty());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));

        load(QStringLiteral("0001"));
        w->mskdt(0)->setFocus(); // the reason is required before the later date box
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->text(3));
        f->env.clearMessages();
        f->type(QStringLiteral("MOVED"));
        w->mskdt(0)->setFocus();
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Mem. Date, Maximum length 10"));
        // The 31st of February fills the mask but is no real date, so it is refused on leaving the
        // box and the focus returns there.
        w->mskdt(0)->setMaskedText(QStringLiteral("31/02/2024"));
        w->text(3)->setFocus();
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        // A valid date, so the box can be left, and different from the stored 1 February 2024, so
        // writing it would show in the check after F6.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/01/2020"));
        w->text(3)->setFocus();
        press(Qt::Key_F6);
        QCOMPARE(SqlValue::toDateTime(column("FDOM", "0001")).date(), QDate(2024, 2, 1)); // never saved

        // QPointer turns null when the window is destroyed, whereas w would keep its old address.
        // The short wait lets the event loop run, so a deferred deletion can take place before the
        // check.
        QPointer<MASCUSTCAN> window(w);
        press(Qt::Key_T, Qt::ControlModifier);
        QTest::qWait(0);
        QVERIFY(!window);
    }
};

// The class is declared in this source file and uses Q_OBJECT, so its moc output has to be
// included here, after the class.
QTEST_MAIN(tst_mascustcan)
#include "tst_mascustcan.moc"
