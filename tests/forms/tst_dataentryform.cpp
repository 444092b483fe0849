/*
 * Drives a data-entry screen through simulated key presses and checks what a user would notice:
 * where the focus goes, which messages appear, what the status panels and toolbar show, and what
 * reaches the database. A test calls start() to build a fixture, a main window and a
 * TestRecordWindow, then presses F4 to begin adding, fills boxes and presses the key under test.
 * The window's own records, such as fieldChecks, shown, activations and rowsRead, tell which steps
 * ran behind the visible result. Browsing and activation also go through the globals NavRecordset
 * and ActiveChild, so a test depends on its own window being the active one. Tests with backend
 * rows repeat the same steps on each database.
 */
#include "ScreenFixture.h"
#include "TestRecordWindow.h"

#include "DateBox.h"
#include "TextKeyFilter.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>

#include <memory>

using namespace CommandWords;

// Qt Test runs the private slots as tests and takes a test's rows from the slot of the same name
// ending in _data. The helpers above the slots section are ordinary members, so they are not run
// as tests.
class tst_dataentryform : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Plain pointer set by start() and set back to null in cleanup().
    MdiMainMenu* main = nullptr;
    // A QPointer turns null by itself when the window is destroyed, which
    // closeBoxDoesNothingCtrlTCloses uses as its proof that the screen is really gone.
    QPointer<TestRecordWindow> w;

    // Builds the environment for one test and returns false when the main window or the screen
    // could not be opened. Callers wrap it in QVERIFY, so a failed start ends the test before w is
    // used.
    bool start(Backend backend = Backend::Sqlite, const QString& data = QString())
    {
        f = std::make_unique<ScreenFixture>(backend);
        // The rows go in before the screen opens, so the browse list it loads on opening already
        // holds them; browsingReadsOneRecordByItsCode counts two records straight after start().
        if (!data.isEmpty())
            f->exec(data);
        main = f->showMainWindow();
        if (!main)
            return false;
        w = f->open<TestRecordWindow>(QStringLiteral("TST1"),
                                      [](QWidget* parent) { return new TestRecordWindow(parent); });
        return w != nullptr;
    }

    // Turns a reference such as "M0" into a widget: the first character picks the kind and the
    // rest is the index. M gives a date box, H a check box, and any other letter falls through to
    // a text box. The reference must not be empty, and "L0" is not understood here, so the list
    // tests pick the list themselves.
    QWidget* control(const QString& ref) const
    {
        const QChar kind = ref.at(0);
        const int index = ref.mid(1).toInt();
        if (kind == QLatin1Char('M'))
            return w->mskdt(index);
        if (kind == QLatin1Char('H'))
            return w->chk(index);
        return w->text(index);
    }

    // F4, then every box filled so that leaving any of them passes.
    void startAddingFilled()
    {
        f->press(Qt::Key_F4);
        // Box 0 is left as F4 leaves it. The others get a text that names their index, so box 3
        // holds "X3".
        for (int i : {1, 2, 3, 4, 5, 6, 7})
            w->text(i)->setText(QStringLiteral("X%1").arg(i));
        // The day comes first in the mask, as the 31/02 and 12/13 rows below show; this value is a
        // valid date, so leaving the box raises no message.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
    }

private Q_SLOTS:
    // Runs after each test function and each data row, also after a failed one, so no window or
    // database carries over. The fixture goes first, then the raw pointer is cleared; w needs no
    // line because it follows the window's destruction.
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    // The rows pin parts of the walk: T2 is first, T1 comes just before T3, T5 is followed by M0
    // and then T6, and T7 is followed by H0. A disabled neighbour is not skipped; the focus stays
    // where it was.
    void focusWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<QString>("expected");
        // The key is cast to int because the column was added as int, and Qt Test insists that the
        // type streamed in matches the column's type.
        QTest::newRow("Enter in T5 goes to M0") << "T5" << int(Qt::Key_Return) << ""
                                                << "M0";
        QTest::newRow("Down in T5 goes to M0") << "T5" << int(Qt::Key_Down) << ""
                                               << "M0";
        QTest::newRow("Enter in the date box goes on") << "M0" << int(Qt::Key_Return) << ""
                                                       << "T6";
        QTest::newRow("Up in the date box goes back") << "M0" << int(Qt::Key_Up) << ""
                                                      << "T5";
        QTest::newRow("Up in the first entry stays") << "T2" << int(Qt::Key_Up) << ""
                                                     << "T2";
        QTest::newRow("a disabled next entry keeps the focus") << "T0" << int(Qt::Key_Return) << "T1"
                                                               << "T0";
        QTest::newRow("a disabled entry before keeps the focus") << "T3" << int(Qt::Key_Up) << "T1"
                                                                 << "T3";
        QTest::newRow("Enter in the last box reaches the check box") << "T7" << int(Qt::Key_Return) << ""
                                                                     << "H0";
        QTest::newRow("Up in the check box comes back") << "H0" << int(Qt::Key_Up) << ""
                                                        << "T7";
    }
    void focusWalk()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, disabled);
        QFETCH(QString, expected);
        QVERIFY(start());
        startAddingFilled();
        if (!disabled.isEmpty())
            control(disabled)->setEnabled(false);
        control(from)->setFocus();
        // Confirms that the starting box really took the focus; otherwise a row that expects the
        // focus to stay could pass or fail for the wrong reason.
        QCOMPARE(QApplication::focusWidget(), control(from));

        f->press(key);
        QCOMPARE(QApplication::focusWidget(), control(expected));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    // The date format is tested in both directions, but a required empty box is refused only going
    // forward. So 31/02/2024 with Up stays in M0 with a message, while an empty required box with
    // Up goes to T5 silently.
    void dateBoxLeaveChecks_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("required");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int forward = Qt::Key_Return;
        const int back = Qt::Key_Up;
        QTest::newRow("31 February") << "31/02/2024" << false << forward << "Invalid date format"
                                     << "M0";
        QTest::newRow("month 13") << "12/13/2024" << false << forward << "Invalid date format"
                                  << "M0";
        QTest::newRow("an impossible date left backward is checked too")
            << "31/02/2024" << false << back << "Invalid date format"
            << "M0";
        QTest::newRow("leap day") << "29/02/2024" << false << forward << ""
                                  << "T6";
        // The mask with its blanks counts as empty and not as a malformed date, so no format
        // message appears.
        QTest::newRow("empty, not required") << "__/__/____" << false << forward << ""
                                             << "T6";
        QTest::newRow("empty, required, forward")
            << "__/__/____" << true << forward << "Information should be entered"
            << "M0";
        QTest::newRow("empty, required, backward") << "__/__/____" << true << back << ""
                                                   << "T5";
    }
    void dateBoxLeaveChecks()
    {
        QFETCH(QString, date);
        QFETCH(bool, required);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(start());
        startAddingFilled();
        // M0 joins the required list just for the rows that ask for it; T2 is on the list in both
        // cases and was filled above.
        w->useLists(required ? QStringLiteral("T2,M0") : QStringLiteral("T2"), 2);
        w->mskdt(0)->setMaskedText(date);
        w->mskdt(0)->setFocus();

        f->press(key);
        QCOMPARE(f->env.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QApplication::focusWidget(), control(focus));
        // Icon and caption are compared just for the format message. The rows without a message
        // have an empty list, on which constFirst() must not be called.
        if (message == QLatin1String("Invalid date format")) {
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
            QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        }
    }

    // A screen can take the date-format test off a box (or put it on others).
    void aDateBoxWithoutTheFormatTest()
    {
        QVERIFY(start());
        startAddingFilled();
        w->useLists(QStringLiteral("T2"), 1);
        // With no box left in formatChecked, the same 31/02/2024 that is refused in
        // dateBoxLeaveChecks passes and the focus moves on to T6.
        w->formatChecked.clear();
        w->mskdt(0)->setMaskedText(QStringLiteral("31/02/2024"));
        w->mskdt(0)->setFocus();
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("T6")));
    }

    void leavingARequiredBox()
    {
        QVERIFY(start());
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        f->press(Qt::Key_Return); // T2 -> T0 ("NEW")
        f->press(Qt::Key_Return); // T0 -> T1
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        // fieldChecks lists the boxes whose own check was run, in order: T2, then T0.
        QCOMPARE(w->fieldChecks, QList<int>({2, 0}));

        f->press(Qt::Key_Return); // T1 is required and empty
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(QApplication::focusWidget(), w->text(1));

        // Messages add up in the fixture, so the list is emptied to let the next comparison speak
        // for the Up key alone.
        f->env.clearMessages();
        f->press(Qt::Key_Up); // backward: nothing checked
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        // Still the two entries from before: the refusal of the empty T1 came ahead of the
        // screen's own check, and moving backward did not run that check either.
        QCOMPARE(w->fieldChecks, QList<int>({2, 0}));
    }

    // Mode Z is the idle state before F4 and after a cancel or save, A the state while adding.
    // Escape asks in A and does nothing in Z.
    void escapeAsksToCancelOnlyWhileEntering()
    {
        QVERIFY(start());
        w->setFocus();
        f->press(Qt::Key_Escape);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));

        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setFocus();
        // The answer serves one question: the Escape after this one is answered Yes without
        // another call.
        f->env.answer(Messages::Answer::No);
        f->press(Qt::Key_Escape);
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm cancel"});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Cancel"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(QApplication::focusWidget(), w->text(1));

        f->press(Qt::Key_Escape); // answered Yes
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QVERIFY(!w->frame(0)->isEnabled());
        // A confirmed cancel also empties the boxes, so nothing of the dropped record is left on
        // display.
        QCOMPARE(w->text(1)->text(), QString());
    }

    void closeBoxDoesNothingCtrlTCloses()
    {
        QVERIFY(start());
        // The screen sits inside an MDI sub-window, and it is that frame's close() that stands for
        // a click on the close box.
        auto* window = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(window);
        window->close();
        // Lets waiting events and deferred deletions run, so a close that takes effect late would
        // still be caught by the checks below.
        QTest::qWait(0);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(w.data()));

        f->press(Qt::Key_T, Qt::ControlModifier);
        QTest::qWait(0);
        QVERIFY(!w);
        QVERIFY(ActiveChild == nullptr);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 0);
    }

    void hints()
    {
        QVERIFY(start());
        QCOMPARE(w->statusPanelText(1), QString());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);
        QCOMPARE(DataEntryForm::ResetHint,
                 QStringLiteral(" F4-Add, F5-Edit, F6-Save, F7-Delete, F11-Cancel"));

        f->press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Code,Maximum length 10"));
        QCOMPARE(w->statusPanelText(2), QStringLiteral(" F6-Save, F11-Cancel "));

        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Old name"));
        w->text(1)->setFocus();
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Movie Name,Maximum length 100"));
        // Entering a box selects its whole text, so typing replaces the old value.
        QCOMPARE(w->text(1)->selectedText(), QStringLiteral("Old name"));
        // A box tagged "F1" names its lookup key after the length.
        w->text(0)->setFocus();
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Movie Id.,Maximum length 10, Press F1 for Help"));

        // Prepared ahead because F11 asks before it drops the entry.
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_F11);
        QCOMPARE(w->statusPanelText(1), QString());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);
    }

    // The numeric row shows the filter working character by character: from 1a2.5'x the a, the
    // apostrophe and the x are dropped, leaving 12.5. In the other boxes the apostrophe is
    // replaced by a backquote, not dropped.
    void keyFilters_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("apostrophe in any box") << 1 << "O'BRIEN"
                                               << "O`BRIEN";
        QTest::newRow("upper-case box") << 2 << "a'b"
                                        << "A`B";
        QTest::newRow("numeric box drops letters and the apostrophe") << 6 << "1a2.5'x"
                                                                      << "12.5";
    }
    void keyFilters()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QVERIFY(start());
        f->press(Qt::Key_F4);
        // F4 leaves the focus in box 2, so it is given a value before the focus moves to the box
        // under test. That box is cleared once it has the focus, which also covers the row where
        // it is box 2 itself.
        w->text(2)->setText(QStringLiteral("AC"));
        w->text(box)->setFocus();
        w->text(box)->clear();
        f->type(typed);
        QCOMPARE(w->text(box)->text(), shown);
    }

    void typedCharacterRules()
    {
        // Apostrophe replacement is on, box 2 is upper case and box 6 is numeric. An empty result
        // means the character is dropped.
        const KeyFilters rules{true, {2}, {6}};
        QCOMPARE(filterTypedCharacter(rules, 1, QLatin1Char('\'')), std::optional<QChar>(QLatin1Char('`')));
        QCOMPARE(filterTypedCharacter(rules, 2, QLatin1Char('q')), std::optional<QChar>(QLatin1Char('Q')));
        // The numeric rule wins over the replacement: a backquote would be no use in a number.
        QCOMPARE(filterTypedCharacter(rules, 6, QLatin1Char('\'')), std::nullopt);
        // Unicode counts this character as a digit too, so a test with QChar::isDigit() alone
        // would let it in.
        QCOMPARE(filterTypedCharacter(rules, 6, QChar(0x0663)), std::nullopt); // an Arabic-Indic digit
        // Backspace arrives as a character and has to pass, or a numeric box could not be
        // corrected from the keyboard.
        QCOMPARE(filterTypedCharacter(rules, 6, QLatin1Char('\b')), std::optional<QChar>(QLatin1Char('\b')));
        QCOMPARE(filterTypedCharacter(KeyFilters{}, 1, QLatin1Char('\'')),
                 std::optional<QChar>(QLatin1Char('\'')));
    }

    void saveStoresInOneTransactionAndResets_data() { TestDatabase::addBackendRows(); }
    void saveStoresInOneTransactionAndResets()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("ac"));
        w->text(1)->setFocus();
        f->press(Qt::Key_F6);
        // The missing box is named by its description, and a carriage return follows the heading
        // and the name. The focus and mode A stay, so the user can go on typing at once.
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral(
                     "Values of the following field(s) are missing or invalid \rMovie Name\r")});
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        f->type(QStringLiteral("O'Action"));
        f->press(Qt::Key_F6);
        // Typed as "ac" and "O'Action", the record is found under "AC" with a backquote: what is
        // stored is the filtered text.
        QCOMPARE(f->scalar(QStringLiteral("SELECT FTYPEDESC FROM MOVIETYPE WHERE FMOVIETYPE = ?"), {"AC"})
                     .toString(),
                 QStringLiteral("O`Action"));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QVERIFY(!w->frame(0)->isEnabled());
        QCOMPARE(w->fieldChecks.last(), 1); // the focused box was checked before the save
        QVERIFY(main->toolbarButton(Add)->isEnabled());
        QVERIFY(!main->toolbarButton(Save)->isEnabled());
        QVERIFY(main->toolbarButton(First)->isEnabled()); // the new code joined the browse list
    }

    // The browse list holds the codes only; a save puts the added code at its place without reading the
    // list again, and each move reads the one record on display by its code.
    void browsingReadsOneRecordByItsCode_data() { TestDatabase::addBackendRows(); }
    void browsingReadsOneRecordByItsCode()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES "
                                              "('AC', 'Action'), ('DR', 'Drama')")));
        // A single field per record shows that the list carries codes without descriptions.
        QCOMPARE(NavRecordset.fieldCount(), 1);
        QCOMPARE(NavRecordset.recordCount(), 2);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("co"));
        w->text(1)->setText(QStringLiteral("Comedy"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->activations, 1);
        QStringList codes;
        for (NavRecordset.moveFirst(); !NavRecordset.eof(); NavRecordset.moveNext())
            codes << NavRecordset.text(QStringLiteral("FMOVIETYPE"));
        QCOMPARE(codes, QStringList({"AC", "CO", "DR"}));
        // The loop above ran the shared recordset to its end; it goes back to AC so that the next
        // step lands on CO.
        NavRecordset.moveFirst();

        // Rows may have been read before this point, so the moves are measured as a difference.
        const int readBefore = w->rowsRead;
        w->setFocus();
        f->press(Qt::Key_Right); // next
        QCOMPARE(w->text(2)->text(), QStringLiteral("CO"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Comedy"));
        f->press(Qt::Key_Down); // last
        QCOMPARE(w->text(1)->text(), QStringLiteral("Drama"));
        f->press(Qt::Key_Up); // first
        QCOMPARE(w->text(1)->text(), QStringLiteral("Action"));
        // Three moves read three rows. Fetching the whole table of three records on each move
        // would have given nine.
        QCOMPARE(w->rowsRead - readBefore, 3);
        QCOMPARE(w->activations, 1);
    }

    // Another counter holds the database longer than a save may wait: the program is serviced while it
    // waits (embedded database), the refusal reads in words, and the typed record stays for another try.
    void saveRefusedWhileAnotherCounterHoldsTheDatabase_data() { TestDatabase::addBackendRows(); }
    void saveRefusedWhileAnotherCounterHoldsTheDatabase()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        auto other = Connection::open(f->db().settings());
        // Declared after the connection it uses, so on leaving the test it is destroyed before
        // that connection.
        auto holding = std::make_unique<Transaction>(*other);
        // An open transaction in PostgreSQL holds no table lock by itself. EXCLUSIVE mode
        // conflicts with the lock an INSERT takes, so the save has to wait.
        if (backend == Backend::Postgres)
            other->execute(QStringLiteral("LOCK TABLE MOVIETYPE IN EXCLUSIVE MODE"));
        f->db().setLockWaitLimit(400);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Action"));
        bool servicedWhileWaiting = false;
        // Set to fire within the wait, at 100 against a limit of 400. The flag can turn true only
        // if events are processed while F6 is still being handled.
        QTimer::singleShot(100, this, [&] { servicedWhileWaiting = true; });
        f->press(Qt::Key_F6);
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{"The database is busy at another counter. Nothing was saved; please try again."});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        if (backend == Backend::Sqlite)
            QVERIFY(servicedWhileWaiting);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Action"));
        QVERIFY(!f->db().inTransaction());

        // Destroying the transaction ends it and frees the lock, so the same F6 can now succeed
        // with the record still typed in.
        holding.reset();
        f->press(Qt::Key_F6);
        // The earlier message was not cleared, so a count of one means that the second save raised
        // none.
        QCOMPARE(f->env.messageTexts().size(), 1);
        QCOMPARE(f->scalar(QStringLiteral("SELECT FTYPEDESC FROM MOVIETYPE WHERE FMOVIETYPE = ?"), {"AC"})
                     .toString(),
                 QStringLiteral("Action"));
    }

    void failedSaveKeepsModeAndFields_data() { TestDatabase::addBackendRows(); }
    void failedSaveKeepsModeAndFields()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Action"));
        // Fails the insert into MOVIETYPE and lets other statements through, so the error strikes
        // once the transaction is already open.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO MOVIETYPE")))
                return DbError(DbErrorNumber::DataTruncated, QStringLiteral("String data, right truncation"));
            return std::nullopt;
        });
        // Starts at -1 to tell a callback that was not run from one that ran with no messages,
        // which gives 0. A failing QVERIFY inside the lambda leaves just the lambda, so the -1
        // stays and the comparison below fails.
        qsizetype messagesAtRollback = -1;
        w->onRollback = [&] {
            QVERIFY(!f->db().inTransaction());
            messagesAtRollback = f->env.messages().size();
        };
        f->press(Qt::Key_F6);
        QCOMPARE(messagesAtRollback, 0); // the screen hears of the rollback before the failure is shown
        // A database error is shown as its number, two spaces and the text.
        QCOMPARE(f->env.messageTexts(), QStringList{QString::number(DbErrorNumber::DataTruncated) +
                                                    "  String data, right truncation"});
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Action"));
        QVERIFY(!f->db().inTransaction());
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 0);
        QVERIFY(main->toolbarButton(Save)->isEnabled());
    }

    // A screen whose check refuses the focused box stops the save there; by default the save goes on.
    void aRefusedFocusedBoxStopsTheSave()
    {
        QVERIFY(start());
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Action"));
        w->text(1)->setFocus();
        w->refuseChecks = true;
        // Counting rollbacks tells a save stopped before its transaction from one that was begun
        // and undone; the empty table alone would fit both.
        int rollbacks = 0;
        w->onRollback = [&] { ++rollbacks; };
        f->press(Qt::Key_F6);
        QCOMPARE(w->fieldChecks.last(), 1);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(rollbacks, 0); // no transaction was begun
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 0);

        w->refuseChecks = false;
        f->press(Qt::Key_F6);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 1);
    }

    // A screen with its own field table answers the required-field test in place of RequiredFields.
    void screenDecidesTheRequiredFieldTest()
    {
        QVERIFY(start());
        bool filled = false;
        int asked = 0;
        // Stands in for the required-field test and counts its calls: one F6 asks once, and a
        // false answer stops the save with the mode still A.
        w->ownRequiredCheck = [&] {
            ++asked;
            return filled;
        };
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Action"));
        f->press(Qt::Key_F6);
        QCOMPARE(asked, 1);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 0);
        // Accepted although RequiredFields names a blank box.
        filled = true;
        w->text(1)->clear();
        f->press(Qt::Key_F6);
        // The list was not cleared after the first F6, so this also shows that the refused save
        // put up no message of its own.
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 1);
    }

    // F6 does not move the focus by itself, so the date box must be checked as part of the save.
    // Otherwise 31/02/2024 would go unnoticed until after the store.
    void saveWithTheFocusInTheDateBoxChecksTheDateFirst()
    {
        QVERIFY(start());
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("AC"));
        w->text(1)->setText(QStringLiteral("Action"));
        w->mskdt(0)->setMaskedText(QStringLiteral("31/02/2024"));
        w->mskdt(0)->setFocus();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE")).toInt(), 0);
    }

    void arrowsBrowseWhileIdle()
    {
        QVERIFY(start());
        w->setFocus();
        f->press(Qt::Key_Down); // nothing to browse
        QCOMPARE(w->shown, QStringList());

        f->exec(QStringLiteral(
            "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'Action'), ('DR', 'Drama')"));
        // The rows were inserted after the screen opened, so the browse list is replaced by hand
        // and the toolbar is set again to match it.
        NavRecordset = DbConnection->query(QStringLiteral("SELECT * FROM MOVIETYPE ORDER BY FMOVIETYPE"));
        SetToolbarMode(QStringLiteral("N"));
        // The arrow keys go to the widget with the focus, so the toolbar change must not have
        // moved it away from the window.
        QCOMPARE(QApplication::focusWidget(), w.data());

        f->press(Qt::Key_Down);
        QCOMPARE(w->shown, QStringList{"last"});
        QCOMPARE(w->text(2)->text(), QStringLiteral("DR"));
        f->press(Qt::Key_Down); // its button is off now
        f->press(Qt::Key_Right);
        QCOMPARE(w->shown, QStringList{"last"});
        f->press(Qt::Key_Left);
        QCOMPARE(w->text(2)->text(), QStringLiteral("AC"));
        f->press(Qt::Key_Up);
        // Down and Right on the last record added nothing. Reaching AC with Left does not switch
        // First off, so Up is still carried out there.
        QCOMPARE(w->shown, QStringList({"last", "previous", "first"}));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void reactivationKeepsTheBrowseListAndRestoresTheToolbar()
    {
        QVERIFY(start());
        QCOMPARE(w->activations, 1);
        // Leaves the first screen in the middle of an addition, so that its toolbar differs from
        // that of the idle second one.
        f->press(Qt::Key_F4);
        QPointer<TestRecordWindow> other =
            f->open<TestRecordWindow>(QStringLiteral("TST2"), [](QWidget* parent) {
                return new TestRecordWindow(parent, QStringLiteral("TESTREC2"));
            });
        QVERIFY(other);
        QVERIFY(main->toolbarButton(Add)->isEnabled());

        // Asking for a name that is already open brings that window back instead of creating
        // another, as ActiveChild shows.
        main->openScreen(QStringLiteral("TST1"));
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(w.data()));
        QCOMPARE(w->activations, 1); // given back, not read again
        QVERIFY(main->toolbarButton(Save)->isEnabled());
        QVERIFY(!main->toolbarButton(Add)->isEnabled());
        QCOMPARE(w->formMode(), QStringLiteral("A"));
    }

    // ---- the check-box list

    void listInTheFocusWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("listEnabled");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("currentRow");
        QTest::newRow("forward makes the first item current")
            << "M0" << int(Qt::Key_Return) << true << "L0" << 0;
        QTest::newRow("backward the last") << "T6" << int(Qt::Key_Up) << true << "L0" << 2;
        QTest::newRow("first item even when disabled") << "M0" << int(Qt::Key_Down) << false << "M0" << 0;
        QTest::newRow("last item even when disabled") << "T6" << int(Qt::Key_Up) << false << "T6" << 2;
    }
    void listInTheFocusWalk()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(bool, listEnabled);
        QFETCH(QString, focus);
        QFETCH(int, currentRow);
        QVERIFY(start());
        // Places the list between M0 and T6, so both ways into it can be tried.
        w->useFocusOrder(QStringLiteral("T2,T0,T1,M0,L0,T6,T7"), 7);
        startAddingFilled();
        w->fillList();
        w->list(0)->setEnabled(listEnabled);
        // Starts on the middle item, so that a move to row 0 or to row 2 shows as a change.
        w->list(0)->setCurrentRow(1);
        control(from)->setFocus();
        f->press(key);
        // control() would read "L0" as a text box, so the list is chosen here.
        QCOMPARE(QApplication::focusWidget(), focus == QLatin1String("L0") ? w->list(0) : control(focus));
        QCOMPARE(w->list(0)->currentRow(), currentRow);
    }

    // Return and Up step through the items first and leave the list only from its last or first
    // one.
    void keysInTheList()
    {
        QVERIFY(start());
        w->useFocusOrder(QStringLiteral("T2,T0,T1,M0,L0,T6,T7"), 7);
        startAddingFilled();
        w->fillList();
        w->mskdt(0)->setFocus();
        f->press(Qt::Key_Return); // into the list, first item
        f->press(Qt::Key_Space);
        f->press(Qt::Key_Return);
        QCOMPARE(w->list(0)->currentRow(), 1);
        f->press(Qt::Key_Return);
        // Three presses on the last item tick, untick and tick it again, so it ends ticked. The
        // middle item was passed with Return alone and stays unticked.
        f->press(Qt::Key_Space);
        f->press(Qt::Key_Space);
        f->press(Qt::Key_Space);
        QCOMPARE(w->list(0)->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w->list(0)->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w->list(0)->item(2)->checkState(), Qt::Checked);
        f->press(Qt::Key_Return); // from the last item the walk goes on
        QCOMPARE(QApplication::focusWidget(), w->text(6));
        // Coming back from T6 lands on row 2, so two more presses reach row 0 and a third leaves
        // for M0.
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->list(0));
        QCOMPARE(w->list(0)->currentRow(), 2);
        f->press(Qt::Key_Up); // Up inside the list moves the highlight
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->list(0));
        QCOMPARE(w->list(0)->currentRow(), 0);
        f->press(Qt::Key_Up); // and on the first item walks back
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_dataentryform)
#include "tst_dataentryform.moc"
