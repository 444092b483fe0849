/*
 * Runs the real main window with fake screens inside it and checks how shortcut keys, toolbar
 * buttons and DispatchCommand reach the active screen. Before each case, init builds a new fixture
 * and opens a screen browsing the second of three rows. A case then presses keys or triggers
 * buttons and compares the calls the screen recorded with the states of buttons and items and the
 * texts of the panels. The globals ActiveChild and NavRecordset link screens and dispatcher:
 * opening a screen fills the recordset, and the move commands walk through it.
 */
#include "MainWindowFixture.h"
#include "ToolbarProbe.h"

#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandTarget.h"
#include "mainwindow/CommandWords.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace CommandWords;

namespace
{

// A data-entry screen that records what the dispatcher asks of it.
class FakeScreen : public QWidget, public CommandTarget
{
public:
    // firstMode is only stored here; the toolbar is not touched until the main window activates
    // the screen and calls firstActivation.
    FakeScreen(const QString& name, const QString& firstMode, QWidget* parent)
        : QWidget(parent), m_name(name), m_firstMode(firstMode)
    {
        // The title differs from the form name so that a test can tell which one the main window's
        // panel 2 shows.
        setWindowTitle(name + QStringLiteral(" Title"));
        auto* layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        description = new QLineEdit(this);
        layout->addWidget(code);
        layout->addWidget(description);
    }

    QString formName() const override { return m_name; }
    QWidget* formWidget() override { return this; }
    // Counted because it must run once in a screen's life: bringing the screen to the front again
    // must restore its buttons and not set them up anew.
    void firstActivation() override
    {
        ++firstActivations;
        SetToolbarMode(m_firstMode);
    }
    void AEDproc(const QString& operation) override
    {
        calls << QStringLiteral("AEDproc ") + operation;
        // The mode is the first letter of the command word as a capital: "edit" gives "E", which
        // modeWord later turns back into a word for the mode panel.
        formMode = operation.left(1).toUpper();
    }
    void CmdSave_Click() override
    {
        calls << QStringLiteral("save");
        // Returns to the idle mode "Z" and then offers the browsing buttons, just as the cancel
        // does; the mode panel has to be empty afterwards.
        formMode = QStringLiteral("Z");
        SetToolbarMode(QStringLiteral("N"));
    }
    void cmdcancel_Click() override
    {
        calls << QStringLiteral("cancel");
        formMode = QStringLiteral("Z");
        SetToolbarMode(QStringLiteral("N"));
    }
    void display_record(Recordset& rsdisp, QString& tagname) override
    {
        // tagname is the word of the move and FCODE the row reached, so moving to the third row is
        // recorded as "next C3".
        calls << tagname + QLatin1Char(' ') + rsdisp.text(QStringLiteral("FCODE"));
        code->setText(rsdisp.text(QStringLiteral("FCODE")));
    }
    // The namespace must be spelled out: inside the class, the plain name modeWord finds this
    // member, which takes no argument, and hides the function of the same name.
    QString modeWord() const override { return CommandWords::modeWord(formMode); }

    QStringList calls;
    QString formMode = QStringLiteral("Z");
    int firstActivations = 0;
    QLineEdit* code = nullptr;
    QLineEdit* description = nullptr;

private:
    QString m_name;
    QString m_firstMode;
};

// A report screen: answers VPSproc only.
class FakeReport : public QWidget, public CommandTarget
{
public:
    explicit FakeReport(QWidget* parent) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Daily Collection"));
    }
    QString formName() const override { return QStringLiteral("DAILYCOLL"); }
    QWidget* formWidget() override { return this; }
    // Starts from mode "X" and then switches on three commands singly; the test expects exactly
    // these three to be offered.
    void firstActivation() override
    {
        SetToolbarMode(QStringLiteral("X"));
        SetCommandEnabled(Exit, true);
        SetCommandEnabled(Preview, true);
        SetCommandEnabled(Spool, true);
    }
    // FakeScreen does not override this one, and aCommandTheScreenLacksShowsTheError relies on
    // that.
    void VPSproc(QString& operation) override { calls << operation; }
    QStringList calls;
};

Recordset threeRows()
{
    Recordset rs({QStringLiteral("FCODE")});
    for (const char* code : {"C1", "C2", "C3"})
        rs.appendRow({QString::fromLatin1(code)});
    return rs;
}

// Commands are numbered from 1, so the state of command i stands at index i - 1. The tests compare
// this list directly with buttonStates, so both must keep the same order.
QList<bool> itemStates(MdiMainMenu* main)
{
    QList<bool> states;
    for (int i = 1; i <= Count; ++i)
        states << main->alternateKey(i)->isEnabled();
    return states;
}

} // namespace

// Qt Test calls init before and cleanup after each test, so every case starts with its own main
// window and one open screen.
class tst_dispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    // A plain pointer to the fixture's window, good only as long as f lives; cleanup clears it
    // after the fixture has gone.
    MdiMainMenu* main = nullptr;
    // A QPointer turns null when the screen is deleted, which lets a test check that closing a
    // screen really destroys it.
    QPointer<FakeScreen> screen;
    QPointer<FakeScreen> lastOpened;

    // Opens a data-entry screen through the menu item N19 (browsing three rows, the second one shown).
    FakeScreen* openScreen(const QString& item = QStringLiteral("N19"),
                           const QString& name = QStringLiteral("MASCAT"))
    {
        // The factory runs only when the item has no open screen yet. Opening the item again
        // brings the existing screen to the front and leaves NavRecordset as it is.
        ScreenRegistry::registerScreen(item, ScreenKind::Child, [this, name](QWidget* parent) {
            NavRecordset = threeRows();
            // The middle row has neighbours on both sides, so all four moves are offered at the
            // start.
            NavRecordset.setAbsolutePosition(2);
            lastOpened = new FakeScreen(name, QStringLiteral("N"), parent);
            return lastOpened.data();
        });
        // Cleared first, so that if the factory does not run the caller gets null and not the
        // screen of an earlier call.
        lastOpened = nullptr;
        main->openScreen(item);
        return lastOpened;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the widget holding the focus, as the operator's would, so a shortcut has to
        // work even while a text box is being edited. Without a focus widget the main window gets
        // them.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
        QTest::keyClick(target, key, modifiers);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<MainWindowFixture>(Backend::Sqlite);
        f->addControlRow(QStringLiteral("Zenthrope"));
        main = f->showMainWindow();
        QVERIFY(main);
        // focusWidget() is null until the window is active, and press would then send its keys
        // elsewhere. A failed check in init also keeps the test itself from running.
        QVERIFY(QTest::qWaitForWindowActive(main));
        screen = openScreen();
        QVERIFY(screen);
        screen->code->setFocus();
    }
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    void activationHandsTheToolbarToTheScreen()
    {
        // FakeScreen has two base classes, so the cast picks the CommandTarget part, the same type
        // of pointer that ActiveChild holds.
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(screen.data()));
        QCOMPARE(main->panelText(2), QStringLiteral("MASCAT Title"));
        QCOMPARE(screen->firstActivations, 1);
        QCOMPARE(buttonStates(main), only({Add, Edit, Delete, Exit, First, Previous, Next, Last}));
        QCOMPARE(itemStates(main), buttonStates(main));
    }

    void nextFindsTheEndOneStepLate()
    {
        press(Qt::Key_F3);
        QCOMPARE(screen->calls, QStringList({"next C3"}));
        // The third row is the last, but Next is still enabled: the end shows only when a further
        // step finds no row.
        QVERIFY(main->toolbarButton(Next)->isEnabled());
        QVERIFY(main->toolbarButton(Last)->isEnabled());

        press(Qt::Key_F3);
        // The second press finds nothing after C3, shows C3 again, and only then switches Next and
        // Last off.
        QCOMPARE(screen->calls, QStringList({"next C3", "next C3"}));
        QVERIFY(!main->toolbarButton(Next)->isEnabled());
        QVERIFY(!main->alternateKey(Last)->isEnabled());
        QVERIFY(main->toolbarButton(First)->isEnabled());
        QVERIFY(main->alternateKey(Previous)->isEnabled());
    }

    void lastThenPreviousOffersNextAgain()
    {
        main->toolbarButton(Last)->trigger();
        // Unlike Next, Last knows at once that it stands on the end, so both forward moves go off
        // without a further step.
        QVERIFY(!main->toolbarButton(Next)->isEnabled());
        QVERIFY(!main->alternateKey(Last)->isEnabled());
        main->toolbarButton(Previous)->trigger();
        QCOMPARE(screen->calls, QStringList({"last C3", "previous C2"}));
        QVERIFY(main->toolbarButton(Next)->isEnabled());
        QVERIFY(main->alternateKey(Last)->isEnabled());

        press(Qt::Key_F8);
        QCOMPARE(screen->calls.last(), QStringLiteral("first C1"));
        QVERIFY(!main->toolbarButton(First)->isEnabled());
        QVERIFY(!main->alternateKey(Previous)->isEnabled());
        press(Qt::Key_F2); // disabled: nothing happens
        // Still the three calls last, previous and first; the F2 press added none.
        QCOMPARE(screen->calls.size(), 3);
    }

    // The mode panel shows the mode the active screen is in: the save and the cancel that return it to
    // idle empty the panel, and another screen brought to the front shows its own.
    void theModePanelShowsTheScreensMode()
    {
        main->toolbarButton(Edit)->trigger();
        QCOMPARE(screen->calls, QStringList({"AEDproc edit"}));
        QCOMPARE(main->panelText(6), QStringLiteral("edit Mode"));
        QCOMPARE(buttonStates(main), only({Save, Cancel}));
        QCOMPARE(itemStates(main), only({Save, Cancel}));
        press(Qt::Key_F6);
        QCOMPARE(screen->calls.last(), QStringLiteral("save"));
        QCOMPARE(main->panelText(6), QString());

        press(Qt::Key_F4);
        QCOMPARE(main->panelText(6), QStringLiteral("add Mode"));
        // No answer was set beforehand, and the environment's reply to the question lets the
        // cancel go through. The test below sets No to get the other outcome.
        press(Qt::Key_F11);
        QCOMPARE(screen->calls.last(), QStringLiteral("cancel"));
        QCOMPARE(main->panelText(6), QString());
        QCOMPARE(f->env.messageTexts(), QStringList({"Confirm cancel"}));
        QCOMPARE(f->env.messages()[0].caption, QStringLiteral("Cancel"));
        QCOMPARE(f->env.messages()[0].buttons, Messages::Buttons::YesNo);

        press(Qt::Key_F7);
        QCOMPARE(main->panelText(6), QStringLiteral("delete Mode"));
        // The new screen is idle, so the panel empties although the first screen is still in
        // delete mode behind it.
        QVERIFY(openScreen(QStringLiteral("N11"), QStringLiteral("MOVIETYPE")));
        QCOMPARE(main->panelText(6), QString());
        main->openScreen(QStringLiteral("N19"));
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(screen.data()));
        // The word must come from the screen itself, which kept its mode while it was in the
        // background.
        QCOMPARE(main->panelText(6), QStringLiteral("delete Mode"));
    }

    void cancelAnsweredNoKeepsModeDataAndFocus()
    {
        press(Qt::Key_F5);
        screen->description->setFocus();
        QTest::keyClicks(screen->description, QStringLiteral("Thriller"));
        // Set before the key press, because the question is asked and answered while that key is
        // being handled.
        f->env.answer(Messages::Answer::No);
        press(Qt::Key_F11);
        QCOMPARE(screen->calls, QStringList({"AEDproc edit"}));
        QCOMPARE(screen->formMode, QStringLiteral("E"));
        QCOMPARE(screen->description->text(), QStringLiteral("Thriller"));
        QCOMPARE(QApplication::focusWidget(), screen->description);
        QCOMPARE(buttonStates(main), only({Save, Cancel}));
    }

    void exitLeavesNoScreenAndNothingOffered()
    {
        press(Qt::Key_F5);
        QCOMPARE(main->panelText(6), QStringLiteral("edit Mode"));
        // Edit mode offers only Save and Cancel, so the screen has to be saved back to browsing
        // before Ctrl+T can exit it.
        main->toolbarButton(Save)->trigger();
        press(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(ActiveChild == nullptr);
        // At this point the screen may be deleted already or merely hidden; both count as gone.
        QVERIFY(!screen || screen->isHidden());
        QCOMPARE(main->panelText(2), QString());
        QCOMPARE(main->panelText(6), QString());
        QCOMPARE(buttonStates(main), only({}));
        QCOMPARE(itemStates(main), only({}));
        // Lets the event loop run, so that a deletion still waiting is carried out before the
        // QPointer is checked.
        QTest::qWait(0);
        QVERIFY(!screen);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 0);

        QTest::keyClick(main, Qt::Key_F4);
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void aScreenGetsBackExactlyItsButtons()
    {
        // The screen switches a single button of its own before another screen comes to the front.
        SetCommandEnabled(Delete, false);
        SetToolbarButtonEnabled(Preview, true);
        const QList<bool> buttons = buttonStates(main);
        const QList<bool> items = itemStates(main);

        FakeScreen* other = openScreen(QStringLiteral("N11"), QStringLiteral("MOVIETYPE"));
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(other));
        QCOMPARE(main->panelText(2), QStringLiteral("MOVIETYPE Title"));
        press(Qt::Key_F4);
        QCOMPARE(buttonStates(main), only({Save, Cancel}));

        main->openScreen(QStringLiteral("N19")); // open already: brought to the front
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(screen.data()));
        QCOMPARE(screen->firstActivations, 1);
        // Delete off and Preview on differ from what mode "N" gives, so calling SetToolbarMode
        // again on the way back would fail this comparison.
        QCOMPARE(buttonStates(main), buttons);
        // The items follow the kept button states.
        QCOMPARE(itemStates(main), buttons);
        Q_UNUSED(items);

        main->openScreen(QStringLiteral("N11"));
        // The kept states work both ways: the second screen returns in its add mode with Save and
        // Cancel, not with the first screen's buttons.
        QCOMPARE(buttonStates(main), only({Save, Cancel}));
        QCOMPARE(other->firstActivations, 1);
    }

    void exitBringsTheNextScreenInFrontIntoCommand()
    {
        FakeScreen* other = openScreen(QStringLiteral("N11"), QStringLiteral("MOVIETYPE"));
        press(Qt::Key_F4);
        press(Qt::Key_F11); // confirmed: back to browsing
        other->calls.clear();
        main->openScreen(QStringLiteral("N19"));
        // Exits the screen in front; the other one, still open behind it, must become the active
        // one without being opened again.
        press(Qt::Key_T, Qt::ControlModifier);
        QTest::qWait(0);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(other));
        QCOMPARE(main->panelText(2), QStringLiteral("MOVIETYPE Title"));
        QCOMPARE(buttonStates(main), only({Add, Edit, Delete, Exit, First, Previous, Next, Last}));
    }

    void aScreenClosedByItsCloseBoxLeavesNoActiveScreen()
    {
        // Closes the subwindow directly, not through the Exit command, so the main window has to
        // notice by itself that its active screen has gone.
        main->mdiArea()->activeSubWindow()->close();
        QTest::qWait(0);
        QVERIFY(ActiveChild == nullptr);
        QCOMPARE(buttonStates(main), only({}));
        QCOMPARE(main->panelText(2), QString());
    }

    void unknownWordsDoNothing_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("empty (the Print button's tag)") << QString();
        // Command words are matched by exact case: "add" is a command, "ADD" is not.
        QTest::newRow("capitals") << "ADD";
        QTest::newRow("unknown") << "refresh";
    }
    void unknownWordsDoNothing()
    {
        QFETCH(QString, word);
        const QList<bool> before = buttonStates(main);
        // Called directly, so the word reaches the dispatcher without a key or an enabled button
        // in between.
        DispatchCommand(word);
        QCOMPARE(screen->calls, QStringList());
        QCOMPARE(buttonStates(main), before);
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void aCommandTheScreenLacksShowsTheError()
    {
        // Browsing does not offer Preview, so it is switched on by hand; otherwise Ctrl+W would do
        // nothing and never reach the screen.
        SetCommandEnabled(Preview, true);
        press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList({"Object doesn't support this property or method"}));
        QCOMPARE(f->env.messages()[0].caption, QStringLiteral("Message"));
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::Exclamation);
    }

    void aFailingMoveLeavesTheButtonsAsTheyWere()
    {
        // The screen's display raises an error it does not handle: the step's remaining actions are skipped.
        NavRecordset = Recordset({QStringLiteral("FOTHER")});
        // The row has a field, but not the FCODE that display_record reads, so the move finds a
        // row and then fails while showing it.
        NavRecordset.appendRow({QStringLiteral("x")});
        const QList<bool> before = buttonStates(main);
        press(Qt::Key_F9);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(f->env.messages()[0].caption, QStringLiteral("Message"));
        QCOMPARE(buttonStates(main), before);
    }

    void browseModeWithoutRowsOffersNoMoves()
    {
        NavRecordset = Recordset({QStringLiteral("FCODE")});
        // Replacing the recordset does not change the buttons by itself; setting the mode again
        // makes it look at the rows, and with none the four moves are left out.
        SetToolbarMode(QStringLiteral("N"));
        QCOMPARE(buttonStates(main), only({Add, Edit, Delete, Exit}));
    }

    void theSearchButtonIsNeverVisible()
    {
        for (const QString& mode : {QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("X")}) {
            SetToolbarMode(mode);
            SetCommandEnabled(Search, true);
            // Asks the widget that the toolbar made for the action, since that is what the
            // operator would see. Enabling the command must not bring it into view, while its menu
            // item stays visible.
            QVERIFY(!main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))
                         ->widgetForAction(main->toolbarButton(Search))
                         ->isVisible());
            QVERIFY(main->alternateKey(Search)->isVisible());
        }
    }

    void reportScreensOfferTheirOwnCommands()
    {
        FakeReport* report = nullptr;
        ScreenRegistry::registerScreen(QStringLiteral("N35"), ScreenKind::Child, [&report](QWidget* parent) {
            report = new FakeReport(parent);
            return report;
        });
        main->openScreen(QStringLiteral("N35"));
        QCOMPARE(buttonStates(main), only({Exit, Preview, Spool}));
        press(Qt::Key_W, Qt::ControlModifier);
        press(Qt::Key_O, Qt::ControlModifier);
        press(Qt::Key_P, Qt::ControlModifier); // Print is not offered
        // Two entries for three key presses: the Ctrl+P press must leave no trace.
        QCOMPARE(report->calls, QStringList({"preview", "spool"}));
        // FakeReport does not override modeWord, so the default it inherits has to leave the mode
        // panel empty.
        QCOMPARE(main->panelText(6), QString());
    }
};

QTEST_MAIN(tst_dispatch)
#include "tst_dispatch.moc"
