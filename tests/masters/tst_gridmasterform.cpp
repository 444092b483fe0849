// The code-table windows driven as an operator drives them: opening, the commands offered, the grid's
// keys and checks, saving and cancelling, on each database backend.

#include "FarServer.h"
#include "KeptCategories.h"
#include "MastersFixture.h"
#include "ToolbarProbe.h"

#include "mainwindow/CommandWords.h"
#include "mainwindow/MenuPermissions.h"

#include <QFrame>
#include <QMdiArea>
#include <QPointer>

using namespace CommandWords;

namespace
{

// The code cell of a stored row is yellow and locked; that of a new row is white and open.
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

// Takes in the mark column too, so a language row gives four texts, such as L1, Language 1, P and
// an empty one for a row without a mark.
QStringList rowTexts(const SpreadGrid* grid, int row)
{
    QStringList texts;
    for (int col = 1; col <= grid->maxCols(); ++col)
        texts << grid->text(col, row);
    return texts;
}

} // namespace

// Each test opens a window through the fixture, presses keys and then looks in three places: the
// grid, the window's edit store and the table itself. F4 calls the rows up to add (mode A), F5 to
// edit (mode E), F7 sets or clears a row's mark, F6 saves and F11 cancels, both of which lead back
// to the idle mode Z. Leaving a row downwards, or saving from it, puts it into the store, and the
// save then writes the store to the table.
class tst_gridmasterform : public QObject
{
    Q_OBJECT

    std::unique_ptr<MastersFixture> f;

    // Returns null when the main window does not come up, so a caller verifies the form before
    // using it. Rows may be put into the table after this call, since F4 and F5 read the table
    // when they are pressed.
    GridMasterForm* start(Backend backend, const QString& menuItem)
    {
        // An assignment builds the new fixture before it destroys an old one, so f has to be empty
        // here; cleanup() sees to that between tests.
        f = std::make_unique<MastersFixture>(backend);
        if (!f->showMainWindow())
            return nullptr;
        return f->open(menuItem);
    }
    // Writes the rows L1 to L<count> straight to the table, past the window's checks and its edit
    // store. They appear in the grid with the next F4 or F5.
    void addLanguages(int count)
    {
        for (int i = 1; i <= count; ++i)
            f->execute(
                QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES (?, ?, ?)"),
                {QStringLiteral("L%1").arg(i), QStringLiteral("Language %1").arg(i), QStringLiteral("P")});
    }
    // Compares the whole table, each row joined with "|", as in "L4|Tamil|T". A failing QCOMPARE
    // returns from this helper alone; the calling test is still marked as failed but runs on.
    static void expectLanguageRows(MastersFixture& f, const QStringList& rows)
    {
        QCOMPARE(
            f.rows(QStringLiteral("SELECT FLANGCODE, FLANGDESC, FPREFIX FROM MASLANG ORDER BY FLANGCODE")),
            rows);
    }

private Q_SLOTS:
    // Runs after every data row, also after a failed one, so the next test starts without the old
    // windows and database.
    void cleanup() { f.reset(); }

    // Gives one data row for each backend in a column named "backend", which the test fetches.
    void newWindowIsIdle_data() { TestDatabase::addBackendRows(); }
    void newWindowIsIdle()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        // The two rows are in the table, yet the grid must stay empty: an idle window shows no
        // data until F4 or F5.
        addLanguages(2);
        QCOMPARE(form->windowTitle(), QStringLiteral("Languages . . ."));
        QCOMPARE(f->main->panelText(2), QStringLiteral("Language Master"));
        // The empty grid still has one line, so maxRows() is 1 while dataRowCount() is 0.
        QCOMPARE(form->spread()->maxRows(), 1);
        QCOMPARE(form->spread()->dataRowCount(), 0);
        QVERIFY(!form->spread()->isEnabled());
        QVERIFY(!form->spread()->isCellEditable(1, 1));
        QCOMPARE(buttonStates(f->main), only({Add, Edit, Exit, Preview}));
        QCOMPARE(form->statusPanel(2), GridMasterForm::BrowseHint);
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
    }

    void menuItemsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("menuItem");
        // The caption is the title of the window itself, and the title is the text in the main
        // window's panel; for several windows the two differ.
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("N19") << "N19"
                             << "MASCAT"
                             << "Category . . ."
                             << "Category . . .";
        QTest::newRow("N11") << "N11"
                             << "MOVIETYPE"
                             << "Movie Types . . ."
                             << "Type Master";
        QTest::newRow("N12") << "N12"
                             << "MASLANG"
                             << "Languages . . ."
                             << "Language Master";
        QTest::newRow("N18") << "N18"
                             << "MASEMP"
                             << "Employees . . ."
                             << "Designation Master";
        QTest::newRow("N1B") << "N1B"
                             << "MASPROF"
                             << "Profession . . ."
                             << "Profession . . .";
    }
    void menuItemsOpenTheirWindows()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, formName);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        f = std::make_unique<MastersFixture>(Backend::Sqlite);
        QVERIFY(f->showMainWindow());
        // A disabled action ignores trigger(), so the permissions are applied before the menu item
        // is used.
        MenuPermissions::apply(f->main->menuItems(), QStringLiteral("ADMIN"), QString());
        f->main->menuItem(menuItem)->trigger();
        // The cast gives null when no window became active or when it is of another class.
        auto* form = dynamic_cast<GridMasterForm*>(ActiveChild);
        QVERIFY(form);
        QCOMPARE(form->formName(), formName);
        QCOMPARE(form->parentWidget()->windowTitle(), caption);
        QCOMPARE(f->main->panelText(2), title);
        QVERIFY(form->parentWidget()->isMaximized());
        // A second use of the menu item must bring back the open window, not add another one.
        f->main->menuItem(menuItem)->trigger();
        QCOMPARE(f->main->mdiArea()->subWindowList().size(), 1);
    }

    void closeBoxDoesNothingExitClosesWhenIdle_data() { TestDatabase::addBackendRows(); }
    void closeBoxDoesNothingExitClosesWhenIdle()
    {
        QFETCH(Backend, backend);
        // The pointer turns null when the window is destroyed, which is how the test sees that it
        // has closed; a plain pointer would be left dangling.
        QPointer<GridMasterForm> form = start(backend, QStringLiteral("N11"));
        QVERIFY(form);
        auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(window);
        // close() returns false when the window refuses it, and the form must still be on show
        // afterwards.
        QVERIFY(!window->close());
        QVERIFY(form->isVisible());

        f->press(Qt::Key_F5); // editing offers no exit
        QCOMPARE(buttonStates(f->main), only({Save, Cancel}));
        // Ctrl+T is the exit key. During editing no exit is offered, so the key must leave the
        // window open.
        f->press(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form);
        // The answer is set before the key is pressed, because the question comes up and is
        // answered while F11 is being handled.
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_F11);
        QCOMPARE(form->formMode(), QStringLiteral("Z"));

        f->press(Qt::Key_T, Qt::ControlModifier);
        // The window may be destroyed only after the key press has returned, so the check repeats
        // with the event loop running.
        QTRY_VERIFY(!form);
        QVERIFY(!ActiveChild);
        QCOMPARE(f->main->panelText(2), QString());
        // The one message comes from the cancel: neither the close box nor either use of the exit
        // key asks anything.
        QCOMPARE(f->env.messageTexts(), QStringList({"Confirm cancel"}));
    }

    void addShowsStoredRowsLockedAndANewRow_data() { TestDatabase::addBackendRows(); }
    void addShowsStoredRowsLockedAndANewRow()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(3);
        f->press(Qt::Key_F4);
        QCOMPARE(form->formMode(), QStringLiteral("A"));
        QCOMPARE(buttonStates(f->main), only({Save, Cancel}));
        const SpreadGrid* grid = form->spread();
        QVERIFY(grid->isEnabled());
        // Three stored rows and the new one after them.
        QCOMPARE(grid->maxRows(), 4);
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(grid->text(1, row), QStringLiteral("L%1").arg(row));
            QCOMPARE(grid->backColor(1, row), Yellow);
            // A stored row's code is its key in the table and cannot be changed; its description
            // can.
            QVERIFY(!grid->isCellEditable(1, row));
            QVERIFY(grid->isCellEditable(2, row));
        }
        QCOMPARE(rowTexts(grid, 4), QStringList({"", "", "", ""}));
        QCOMPARE(grid->backColor(1, 4), White);
        QVERIFY(grid->isCellEditable(1, 4));
        QCOMPARE(grid->activeCol(), 1);
        QCOMPARE(grid->activeRow(), 4);
        QCOMPARE(form->statusPanel(2), GridMasterForm::EditHint);
        // The blank fourth row is not in the store yet; it gets there once it has passed its row
        // check.
        QCOMPARE(form->workRecordset().records().size(), 3);

        // A typed code comes in capitals and takes four characters.
        f->type(QStringLiteral("ta12x"));
        // Of the five characters typed the last is dropped, and "ta12" becomes "TA12".
        QCOMPARE(grid->text(1, 4), QStringLiteral("TA12"));
        QVERIFY(form->changePending());
    }

    void addOnAnEmptyTableOffersRowOne_data() { TestDatabase::addBackendRows(); }
    void addOnAnEmptyTableOffersRowOne()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N19"));
        QVERIFY(form);
        // With no stored rows the new row is row 1, and the grid does not grow beyond it.
        f->press(Qt::Key_F4);
        QCOMPARE(form->spread()->maxRows(), 1);
        QVERIFY(form->spread()->isCellEditable(1, 1));
        QCOMPARE(form->spread()->activeRow(), 1);
        // A save with nothing entered gives a message and leaves the window in add mode, so the
        // operator can go on typing.
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList({"No Details found"}));
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::None);
        QCOMPARE(form->formMode(), QStringLiteral("A"));
        QCOMPARE(buttonStates(f->main), only({Save, Cancel}));
    }

    void emptySaveMessage_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Messages::Icon>("icon");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            // The wording differs between windows by the full stop and the icon, so both are
            // compared exactly.
            QTest::newRow(name + " languages") << b << "N12"
                                               << "No Details found." << Messages::Icon::Exclamation;
            QTest::newRow(name + " employees") << b << "N18"
                                               << "No Details found" << Messages::Icon::None;
        }
    }
    void emptySaveMessage()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, message);
        QFETCH(Messages::Icon, icon);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        // F5 on an empty table still enters edit mode, and the refused save must not leave it.
        f->press(Qt::Key_F5);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList({message}));
        QCOMPARE(f->env.messages()[0].icon, icon);
        QCOMPARE(form->formMode(), QStringLiteral("E"));
    }

    void repeatedCodeIsRefused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        // Each statement stores the code X1 in the window's own table, so that the code typed in
        // the test repeats it.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("message");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " languages")
                << b << "N12"
                << "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('X1', 'Hindi')"
                << "Language code already Exist!!";
            QTest::newRow(name + " movie types")
                << b << "N11"
                << "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('X1', 'Drama')"
                << "Type code already Exist!!";
            QTest::newRow(name + " employees")
                << b << "N18"
                << "INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('X1', 'Anil', '5')"
                << "Desg. code already selected.";
            QTest::newRow(name + " categories")
                << b << "N19"
                << "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('X1', 'DVD', 'D')"
                << "Category code already exists";
        }
    }
    void repeatedCodeIsRefused()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, insert);
        QFETCH(QString, message);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        f->execute(insert);
        f->press(Qt::Key_F4);
        // The new row is row 2, below the stored X1. The grid turns the typed "x1" into capitals.
        f->type(QStringLiteral("x1"));
        // Leaving the code cell runs its check. The message appears and the cursor stays on the
        // cell.
        f->press(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList({message}));
        QCOMPARE(form->spread()->activeCol(), 1);
        QCOMPARE(form->spread()->activeRow(), 2);
        // The refused row never reached the store: the one record there is the loaded one, still
        // untouched.
        QCOMPARE(form->workRecordset().records().size(), 1);
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Loaded);
    }

    void f7TwiceClearsTheMarkAgain_data() { TestDatabase::addBackendRows(); }
    void f7TwiceClearsTheMarkAgain()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(2);
        f->press(Qt::Key_F5);
        QCOMPARE(form->spread()->activeRow(), 1);
        // F7 stores the row together with its mark, so the record turns to Deleted at once; the
        // table is not touched before a save.
        f->press(Qt::Key_F7);
        QVERIFY(form->spread()->isChecked(4, 1));
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Deleted);
        f->press(Qt::Key_F7);
        QVERIFY(!form->spread()->isChecked(4, 1));
        // Clearing the mark is a store as well, so the record ends as Updated and not as Loaded,
        // and a save would write it back.
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Updated);
        QCOMPARE(form->formMode(), QStringLiteral("E"));
    }

    // While a typed change waits for its row check, F4 and F7 do nothing.
    void keysWaitForAPendingChange_data() { TestDatabase::addBackendRows(); }
    void keysWaitForAPendingChange()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(2);
        f->press(Qt::Key_F5);
        f->press(Qt::Key_Right);
        // F2 opens the cell with its text kept and typing goes on at the end, so "x" gives
        // "Language 1x".
        f->press(Qt::Key_F2);
        f->type(QStringLiteral("x"));
        // The row has a typed change that has not been through the row check. F4 must add no row
        // and F7 must set no mark, and the cursor stays in row 1, column 2.
        f->press(Qt::Key_F4);
        f->press(Qt::Key_F7);
        QCOMPARE(form->spread()->maxRows(), 2);
        QCOMPARE(form->spread()->activeCol(), 2);
        QCOMPARE(form->spread()->activeRow(), 1);
        QVERIFY(!form->spread()->isChecked(4, 1));
        QCOMPARE(form->spread()->text(2, 1), QStringLiteral("Language 1x"));

        // Once the row is through its check, F4 goes to a new row after the data, wherever the cursor is.
        f->press(Qt::Key_Down);
        QVERIFY(!form->changePending());
        QCOMPARE(form->spread()->activeRow(), 2);
        f->press(Qt::Key_F4);
        QCOMPARE(form->spread()->maxRows(), 3);
        QCOMPARE(form->spread()->activeRow(), 3);
        // The blank row from the first F4 is still the last one, so a second F4 does not add
        // another.
        f->press(Qt::Key_F4);
        QCOMPARE(form->spread()->maxRows(), 3);
    }

    // F4 from a typed description acts on every line as from the closed cell: with the change pending it
    // only closes the cell with its check; once the row is through its check, F4 goes to the one new row
    // after the data. On lines 1, 2, 3 and 10 of eleven; every description typed is saved.
    void f4OnEveryLineFromATypedCell_data()
    {
        // In the second run the cell is closed before F4, to show that F4 ends the same way from
        // an open cell and from a closed one.
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("typed") << false;
        QTest::newRow("closed") << true;
    }
    void f4OnEveryLineFromATypedCell()
    {
        QFETCH(bool, closedFirst);
        GridMasterForm* form = start(Backend::Sqlite, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(11);
        f->press(Qt::Key_F5);
        SpreadGrid* grid = form->spread();
        QCOMPARE(grid->dataRowCount(), 11);
        QStringList changed; // "code|description", as stored
        for (int row : {1, 2, 3, 10}) {
            changed << grid->text(1, row) + QStringLiteral("|x%1").arg(row);
            grid->activateCell(2, row);
            // Typing on a cell without F2 replaces its text, so "x1" takes the place of the whole
            // description.
            f->type(QStringLiteral("x%1").arg(row));
            if (closedFirst) {
                // Going left and back again closes the cell but stays in the row, so the change is
                // still pending.
                f->press(Qt::Key_Left);
                f->press(Qt::Key_Right);
                QVERIFY(!grid->isEditing());
            }
            // The first F4 just closes the cell: the cursor stays where it was, the text is kept
            // and the change still waits for its row check.
            f->press(Qt::Key_F4);
            QVERIFY(!grid->isEditing());
            QCOMPARE(grid->activeCol(), 2);
            QCOMPARE(grid->activeRow(), row);
            QCOMPARE(grid->text(2, row), QStringLiteral("x%1").arg(row));
            QVERIFY(form->changePending());

            f->press(Qt::Key_Down); // the row check stores the row
            QVERIFY(!form->changePending());
            f->press(Qt::Key_F4);
            // Eleven data rows and one new row. The count stays at 12 on every turn of the loop,
            // as the blank row is used again.
            QCOMPARE(grid->maxRows(), 12);
            QCOMPARE(grid->activeCol(), 1);
            QCOMPARE(grid->activeRow(), 12);
        }
        QVERIFY(f->env.messages().isEmpty());
        // The cursor is on the blank new row here, and the save must pass over that row without a
        // message.
        f->press(Qt::Key_F6);
        QVERIFY(f->env.messages().isEmpty());
        QStringList stored =
            f->rows(QStringLiteral("SELECT FLANGCODE, FLANGDESC FROM MASLANG WHERE FLANGDESC LIKE 'x%'"));
        // The query has no ORDER BY, so both lists are sorted and just their contents are
        // compared.
        stored.sort();
        changed.sort();
        QCOMPARE(stored, changed);
    }

    // A click three rows lower stores the row and ends on the code cell of the next row.
    void aClickFarBelowEndsOnTheNextRow_data() { TestDatabase::addBackendRows(); }
    void aClickFarBelowEndsOnTheNextRow()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(4);
        f->press(Qt::Key_F5);
        SpreadGrid* grid = form->spread();
        // The model counts from 0, so index (3, 1) is the description cell of row 4, three rows
        // below the active row 1.
        const QRect cell = grid->visualRect(grid->model()->index(3, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The cursor ends at column 1 of row 2, not on the cell that was clicked: a move downwards
        // goes through the next row, so no row is skipped.
        QCOMPARE(grid->activeCol(), 1);
        QCOMPARE(grid->activeRow(), 2);
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Updated);
        QVERIFY(f->env.messages().isEmpty());
    }

    void escEmptiesOnlyARowNotStored_data() { TestDatabase::addBackendRows(); }
    void escEmptiesOnlyARowNotStored()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N18"));
        QVERIFY(form);
        f->execute(
            QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('E1', 'Anil', NULL)"));
        f->press(Qt::Key_F4);
        const SpreadGrid* grid = form->spread();
        // A designation that is NULL in the table shows as "0" in the grid.
        QCOMPARE(rowTexts(grid, 1), QStringList({"E1", "Anil", "0", ""}));
        f->type(QStringLiteral("E2"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("Ravi"));
        // Esc empties the whole row, the code accepted before included, and not just the cell
        // being typed in. The cursor goes back to the code.
        f->press(Qt::Key_Escape);
        QCOMPARE(rowTexts(grid, 2), QStringList({"", "", "", ""}));
        QCOMPARE(grid->activeCol(), 1);
        QCOMPARE(grid->activeRow(), 2);

        f->press(Qt::Key_Up); // a blank row left upwards: no check, no message
        QCOMPARE(grid->activeRow(), 1);
        // Row 1 is a stored row, so the same key must leave its texts alone.
        f->press(Qt::Key_Escape);
        QCOMPARE(rowTexts(grid, 1), QStringList({"E1", "Anil", "0", ""}));
        QVERIFY(f->env.messages().isEmpty());
    }

    // A row left downwards is checked and stored, changed or not, and Save then writes it back.
    void movingDownThroughAnUnchangedRowMakesItAnUpdate_data() { TestDatabase::addBackendRows(); }
    void movingDownThroughAnUnchangedRowMakesItAnUpdate()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N18"));
        QVERIFY(form);
        f->execute(
            QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('E1', 'Anil', NULL)"));
        f->execute(
            QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES ('E2', 'Ravi', 'CL')"));
        f->press(Qt::Key_F5);
        // Nothing was typed in row 1, but leaving it downwards stores it all the same, so it turns
        // to Updated while row 2 stays Loaded.
        f->press(Qt::Key_Down);
        QVERIFY(f->env.messages().isEmpty());
        QCOMPARE(form->spread()->activeCol(), 1);
        QCOMPARE(form->spread()->activeRow(), 2);
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Updated);
        QCOMPARE(form->workRecordset().records()[1].mode, WorkRecordset::Loaded);

        QStringList statements;
        // The injector sees the statements on their way to the database. Returning no error lets
        // each one run, so here it serves to record them.
        DbConnection->setFailureInjector([&statements](const QString& sql) -> std::optional<DbError> {
            statements << sql;
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        // The injector holds a reference to the local list, so it is removed before that list goes
        // away.
        DbConnection->setFailureInjector(nullptr);
        // Row 1 was stored by the move, row 2 (under the cursor) by the save itself.
        const QString update =
            QStringLiteral("UPDATE MASEMP SET FEMPNAME = ?, FDESGCODE = ? WHERE FEMPCODE = ?");
        // Two updates and nothing else may name the table: unchanged rows are written back by
        // UPDATE, never by deleting and inserting them again.
        QCOMPARE(statements.filter(QStringLiteral("MASEMP")), QStringList({update, update}));
        QCOMPARE(
            f->rows(QStringLiteral("SELECT FEMPCODE, FEMPNAME, FDESGCODE FROM MASEMP ORDER BY FEMPCODE")),
            QStringList({"E1|Anil|0", "E2|Ravi|CL"}));
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
        QCOMPARE(buttonStates(f->main),
                 only({Add, Edit, Exit})); // the employees' window offers no preview now
        QCOMPARE(form->statusPanel(2), GridMasterForm::BrowseHint);
        QVERIFY(!form->spread()->isEnabled());
        QCOMPARE(form->spread()->dataRowCount(), 0);
    }

    void saveAppliesAddedChangedAndMarkedRows_data() { TestDatabase::addBackendRows(); }
    void saveAppliesAddedChangedAndMarkedRows()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(3);
        // This disc uses L1, which keeps that language from being deleted further down.
        f->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FLANGCODE) VALUES ('DH00001', 'L1')"));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("L4"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("Tamil"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("t"));
        f->press(Qt::Key_Tab); // into the mark column: the row is checked and stored, a new row follows
        QVERIFY(f->env.messages().isEmpty());
        QCOMPARE(form->spread()->activeRow(), 5);
        // Once stored, the row typed in looks like the loaded ones, with a yellow code cell.
        QCOMPARE(form->spread()->backColor(1, 4), Yellow);

        // Row 2's name changes; rows 1 (used by a disc) and 3 are marked.
        for (int i = 0; i < 3; ++i)
            f->press(Qt::Key_Up);
        QCOMPARE(form->spread()->activeRow(), 2);
        f->press(Qt::Key_Right);
        f->press(Qt::Key_F2);
        f->type(QStringLiteral(" new"));
        // Leaving row 2 downwards stores the new name; without this step the change would still be
        // pending and F7 would do nothing.
        f->press(Qt::Key_Down);
        QCOMPARE(form->spread()->activeRow(), 3);
        f->press(Qt::Key_F7);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F7);

        f->press(Qt::Key_F6);
        QVERIFY(f->env.messages().isEmpty());
        // L1 was marked but stays, without a message, because a disc uses it. L2 has its new name,
        // L3 is gone, and L4 is added with its "t" turned into "T".
        expectLanguageRows(*f, {"L1|Language 1|P", "L2|Language 2 new|P", "L4|Tamil|T"});
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
        QCOMPARE(buttonStates(f->main), only({Add, Edit, Exit, Preview}));
    }

    // The window's actions on a server far away, counted in round trips (exchanges through the relay), not
    // timed: opening it, taking a row's values, the rows called up to add, and a save that adds, changes and
    // deletes rows (one of them kept as a disc uses it).
    void roundTripsOnAFarServer()
    {
        // The relay needs a PostgreSQL server behind it, so without one the test is skipped and
        // not failed.
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        f = std::make_unique<MastersFixture>(far.freshDatabase());
        QVERIFY(f->showMainWindow());
        addLanguages(3);
        f->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FLANGCODE) VALUES ('DH00001', 'L1')"));
        GridMasterForm* form = nullptr;
        // The number is the most round trips the action may take. Exceeding it is noted under the
        // name given and reported by overBounds() at the end, so one action over its bound does
        // not hide the others.
        trips.expect(QStringLiteral("window opened"), 2, [&] { form = f->open(QStringLiteral("N12")); });
        QVERIFY(form);
        trips.expect(QStringLiteral("rows called up"), 1, [&] { f->press(Qt::Key_F4); });
        // Plain typing stays outside the counted actions; what is counted is the Tab that makes
        // the window accept the value.
        f->type(QStringLiteral("L4"));
        trips.expect(QStringLiteral("code accepted"), 1, [&] { f->press(Qt::Key_Tab); });
        f->type(QStringLiteral("Tamil"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("t"));
        trips.expect(QStringLiteral("row accepted"), 1, [&] { f->press(Qt::Key_Tab); });
        for (int i = 0; i < 3; ++i)
            f->press(Qt::Key_Up);
        // From here to the save the steps are those of saveAppliesAddedChangedAndMarkedRows: row 2
        // changes, rows 3 and 1 are marked.
        f->press(Qt::Key_Right);
        f->press(Qt::Key_F2);
        f->type(QStringLiteral(" new"));
        f->press(Qt::Key_Down);
        f->press(Qt::Key_F7);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F7);
        // The save inserts, updates and deletes within three exchanges, so it cannot wait for an
        // answer after each statement of its own.
        trips.expect(QStringLiteral("save"), 3, [&] { f->press(Qt::Key_F6); });
        QVERIFY(f->env.messages().isEmpty());
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        // Few round trips are worth nothing if the rows come out wrong, so the table must look as
        // it does after the same save on a near database.
        expectLanguageRows(*f, {"L1|Language 1|P", "L2|Language 2 new|P", "L4|Tamil|T"});
    }

    // A category that another table still holds refuses the save, named, with nothing written; the
    // language window keeps a used language silently (saveAppliesAddedChangedAndMarkedRows).
    void aCategoryInUseIsNotDeleted_data()
    {
        QTest::addColumn<Backend>("backend");
        // Each statement makes another table hold category B. It is written there as a small 'b',
        // so the search for users has to ignore case.
        QTest::addColumn<QString>("user");
        for (Backend backend : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(backend);
            QTest::newRow(name + ": disc")
                << backend << "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE) VALUES ('BX00001', 'b')";
            QTest::newRow(name + ": rent")
                << backend << "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('b', 'KAN', 10)";
            QTest::newRow(name + ": prefix")
                << backend << "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FCATCODE) VALUES ('K', 'B', 'b')";
            QTest::newRow(name + ": member")
                << backend << "INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('b', '0001')";
        }
    }
    void aCategoryInUseIsNotDeleted()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, user);
        GridMasterForm* form = start(backend, QStringLiteral("N19"));
        QVERIFY(form);
        for (const char* code : {"A", "B", "C"})
            f->execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(code), QStringLiteral("Category ") + QLatin1String(code),
                        QString::fromLatin1(code)});
        f->execute(user);
        const QString categories = QStringLiteral("SELECT FCATCODE FROM MASCAT ORDER BY FCATCODE");
        f->press(Qt::Key_F5);
        QCOMPARE(f->rows(categories), QStringList({"A", "B", "C"}));
        // The test relies on the grid's order: B has to be in row 2 and C in row 3 for the marks
        // below.
        QCOMPARE(form->spread()->text(1, 2), QStringLiteral("B"));
        f->press(Qt::Key_Down);
        f->press(Qt::Key_F7);
        f->press(Qt::Key_Down);
        f->press(Qt::Key_F7);
        QVERIFY(form->spread()->isChecked(4, 2) && form->spread()->isChecked(4, 3));
        // The categories the session keeps for the lines are forgotten by a save, whatever it came
        // to.
        const auto keepCategories = [] {
            Recordset kept(QStringList{QStringLiteral("FCATCODE")});
            kept.appendRow({QStringLiteral("A")});
            KeptCategories::keep(*DbConnection, kept);
            QVERIFY(KeptCategories::of(*DbConnection));
        };
        keepCategories();
        f->press(Qt::Key_F6);
        // Even the refused save drops the kept list, so the next reader has to fetch the
        // categories again.
        QVERIFY(!KeptCategories::of(*DbConnection));
        // B alone is named. C is marked too and nothing uses it, yet it must stay as well, since
        // the refusal covers the whole save.
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{"Category B is used by discs, rents, prefixes or members and cannot be deleted"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->rows(categories), QStringList({"A", "B", "C"}));
        // The window stays in edit mode with its marks, which is why the second save below needs
        // no further keys.
        QCOMPARE(form->formMode(), QStringLiteral("E"));

        // Once nothing holds it, the same save deletes both.
        f->env.clearMessages();
        // The third word of the INSERT is the table name, so "INSERT INTO MASMEDIA ..." becomes
        // "DELETE FROM MASMEDIA".
        f->execute(QStringLiteral("DELETE FROM ") + user.section(QLatin1Char(' '), 2, 2));
        keepCategories();
        f->press(Qt::Key_F6);
        QVERIFY(!KeptCategories::of(*DbConnection));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->rows(categories), QStringList{"A"});
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
    }

    void aFailingStatementRollsEverythingBack_data() { TestDatabase::addBackendRows(); }
    void aFailingStatementRollsEverythingBack()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        addLanguages(2);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("L3"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("Tamil"));
        f->press(Qt::Key_Tab);
        // This Tab passes over the empty prefix, which a language may lack, into the mark column;
        // that stores L3 and opens a new row 4.
        f->press(Qt::Key_Tab);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F7); // L2 marked
        f->press(Qt::Key_Up);
        f->press(Qt::Key_Right);
        f->press(Qt::Key_F2);
        // The change to row 1 is left pending, so the save itself has to check and store that row
        // before it writes. The store then holds an update, a delete and an insert.
        f->type(QStringLiteral("x"));
        // Taken just before the save, to show afterwards that the failure cost the operator none
        // of the typed texts.
        const QList<QStringList> gridBefore{rowTexts(form->spread(), 1), rowTexts(form->spread(), 2),
                                            rowTexts(form->spread(), 3)};

        DbConnection->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            // Just the insert fails. An update or delete that ran before it has to be undone,
            // which the comparison of the table below would show.
            if (sql.startsWith(QLatin1String("INSERT INTO MASLANG")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The disk is full."));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList({"The disk is full."}));
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::None);
        // L1 has its old name and the marked L2 is still there, so no part of the save reached the
        // table.
        expectLanguageRows(*f, {"L1|Language 1|P", "L2|Language 2|P"});
        // The window stays in add mode with Save and Cancel, so the same rows can be saved again.
        QCOMPARE(form->formMode(), QStringLiteral("A"));
        QCOMPARE(buttonStates(f->main), only({Save, Cancel}));
        QCOMPARE((QList<QStringList>{rowTexts(form->spread(), 1), rowTexts(form->spread(), 2),
                                     rowTexts(form->spread(), 3)}),
                 gridBefore);

        // Saved again once the fault is gone, every stored row is applied from the first.
        DbConnection->setFailureInjector(nullptr);
        f->press(Qt::Key_F6);
        // The second save applies all three edits, though no key but F6 was pressed in between:
        // the failed save had left the store as it was.
        expectLanguageRows(*f, {"L1|Language 1x|P", "L3|Tamil|"});
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
    }

    // Each window keeps its own edits: saving one never applies the rows of the other.
    void twoWindowsEditedByTurnsSaveTheirOwnRows_data() { TestDatabase::addBackendRows(); }
    void twoWindowsEditedByTurnsSaveTheirOwnRows()
    {
        QFETCH(Backend, backend);
        GridMasterForm* languages = start(backend, QStringLiteral("N12"));
        QVERIFY(languages);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("L9"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("Hindi"));
        f->press(Qt::Key_Tab);
        // The row is now in the languages' store but not in the table when the second window
        // opens.
        f->press(Qt::Key_Tab);

        GridMasterForm* types = f->open(QStringLiteral("N11"));
        // The second window is a separate form, opened while the first one is still being edited.
        QVERIFY(types && types != languages);
        QCOMPARE(f->main->panelText(2), QStringLiteral("Type Master"));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("M9"));
        f->press(Qt::Key_Tab);
        f->type(QStringLiteral("Drama"));
        f->press(Qt::Key_Tab);

        // Opening the same menu item again returns the window already open, with its edit still in
        // progress.
        QCOMPARE(f->open(QStringLiteral("N12")), languages);
        QCOMPARE(f->main->panelText(2), QStringLiteral("Language Master"));
        // On return Preview is offered beside Save and Cancel, and the hint is the one for
        // browsing, while the mode is still A. The commands offered after a change of window thus
        // differ from those right after F4.
        QCOMPARE(buttonStates(f->main), only({Save, Cancel, Preview}));
        QCOMPARE(languages->statusPanel(2), GridMasterForm::BrowseHint);
        QCOMPARE(languages->formMode(), QStringLiteral("A"));
        // The keys have to go to the grid of the window now in front, so it is given the focus
        // before F6.
        languages->spread()->setFocus();
        f->press(Qt::Key_F6);
        QVERIFY(f->env.messages().isEmpty());
        expectLanguageRows(*f, {"L9|Hindi|"});
        // The movie type M9 is typed but not saved, and the save of the languages must not write
        // it.
        QVERIFY(f->rows(QStringLiteral("SELECT * FROM MOVIETYPE")).isEmpty());

        QCOMPARE(f->open(QStringLiteral("N11")), types);
        types->spread()->setFocus();
        f->press(Qt::Key_F6);
        QCOMPARE(f->rows(QStringLiteral("SELECT FMOVIETYPE, FTYPEDESC FROM MOVIETYPE")),
                 QStringList({"M9|Drama"}));
        // The second save leaves the languages as they were: L9 is neither written twice nor
        // changed.
        expectLanguageRows(*f, {"L9|Hindi|"});
    }

    void aLongDescriptionSurvivesSaveAndReload_data() { TestDatabase::addBackendRows(); }
    void aLongDescriptionSurvivesSaveAndReload()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        QString description;
        for (int i = 0; i < 100; ++i)
            description += QChar(u'a' + i % 26);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("L1"));
        f->press(Qt::Key_Tab);
        // Of the 103 characters typed the last three are dropped. The description is also still
        // being typed when F6 is pressed, and the save must take it in.
        f->type(description + QStringLiteral("xyz")); // the cell takes 100 characters
        f->press(Qt::Key_F6);
        expectLanguageRows(*f, {QStringLiteral("L1|%1|").arg(description)});
        // Calls the row up again from the table, so the length is checked on the way back into the
        // grid too.
        f->press(Qt::Key_F5);
        QCOMPARE(form->spread()->text(2, 1), description);
    }

    // Texts with apostrophes are stored literally, except where the window turns them into backquotes:
    // the professions' and categories' grids as they are typed, the movie types' update.
    void apostrophesAreStoredAsTheWindowSays_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        // The text is what is typed and stored is what the table must hold afterwards; the two
        // differ just for the professions and the categories.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("query");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " languages") << b << "N12"
                                               << "O'BRIEN"
                                               << "O'BRIEN"
                                               << "SELECT FLANGDESC FROM MASLANG";
            // The quotes in this text would end a literal if it were joined into the statement; it
            // has to arrive in the column as plain text.
            QTest::newRow(name + " languages, spliced condition") << b << "N12"
                                                                  << "x' OR '1'='1"
                                                                  << "x' OR '1'='1"
                                                                  << "SELECT FLANGDESC FROM MASLANG";
            // A new movie type keeps its apostrophe. The change to a backquote comes with an
            // update, which movieTypeUpdateTurnsApostrophesIntoBackquotes covers.
            QTest::newRow(name + " movie types") << b << "N11"
                                                 << "O'BRIEN"
                                                 << "O'BRIEN"
                                                 << "SELECT FTYPEDESC FROM MOVIETYPE";
            QTest::newRow(name + " employees") << b << "N18"
                                               << "O'BRIEN"
                                               << "O'BRIEN"
                                               << "SELECT FEMPNAME FROM MASEMP";
            QTest::newRow(name + " professions") << b << "N1B"
                                                 << "O'BRIEN"
                                                 << "O`BRIEN"
                                                 << "SELECT FPROFDESC FROM MASPROF";
            QTest::newRow(name + " categories") << b << "N19"
                                                << "O'BRIEN"
                                                << "O`BRIEN"
                                                << "SELECT FCATDESC FROM MASCAT";
        }
    }
    void apostrophesAreStoredAsTheWindowSays()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, query);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("C1"));
        f->press(Qt::Key_Tab);
        f->type(text);
        // Some windows refuse a row with an empty third value, so one is typed wherever the window
        // has that column.
        if (form->definition().hasThirdColumn()) {
            f->press(Qt::Key_Tab);
            f->type(QStringLiteral("1"));
        }
        f->press(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        // The query has no condition: the row typed here must be the only one in the table.
        QCOMPARE(f->rows(query), QStringList({stored}));
    }

    void movieTypeUpdateTurnsApostrophesIntoBackquotes_data() { TestDatabase::addBackendRows(); }
    void movieTypeUpdateTurnsApostrophesIntoBackquotes()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N11"));
        QVERIFY(form);
        // Written straight to the table, so the text holds a real apostrophe before the window
        // touches it.
        f->execute(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"),
                   {QStringLiteral("M1"), QStringLiteral("O'BRIEN")});
        f->press(Qt::Key_F5);
        f->press(Qt::Key_F6); // the active row is checked and stored: an update
        QCOMPARE(f->rows(QStringLiteral("SELECT FTYPEDESC FROM MOVIETYPE")), QStringList({"O`BRIEN"}));
    }

    // A row added here, marked and cleared again, is still inserted; marked, it is not written at all.
    void anAddedRowMarkedAndClearedIsInserted_data() { TestDatabase::addBackendRows(); }
    void anAddedRowMarkedAndClearedIsInserted()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N1B"));
        QVERIFY(form);
        for (const char* code : {"P1", "P2"}) {
            // On the first pass the window is still idle and this typing has no effect, so F4 is
            // pressed and the code typed again. On the second pass the cursor already stands on
            // the new row 2, and this is the typing that counts.
            f->type(QString::fromLatin1(code));
            if (form->formMode() == QLatin1String("Z")) {
                f->press(Qt::Key_F4);
                f->type(QString::fromLatin1(code));
            }
            f->press(Qt::Key_Tab);
            f->type(QStringLiteral("Doctor"));
            f->press(Qt::Key_Tab);
            f->type(QStringLiteral("d"));
            // The Tab into the mark column stores the row and opens the next one, so after the
            // loop the cursor is on the blank row 3.
            f->press(Qt::Key_Tab);
        }
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F7);
        f->press(Qt::Key_Up);
        f->press(Qt::Key_F7);
        // The second F7 clears the mark of P1 again. P2, one row below, keeps its mark.
        f->press(Qt::Key_F7);
        // P1 goes back to Added and not to Updated: the table has no such row yet, so an update
        // would find nothing to change.
        QCOMPARE(form->workRecordset().records()[0].mode, WorkRecordset::Added);
        QCOMPARE(form->workRecordset().records()[1].mode, WorkRecordset::Deleted);
        f->press(Qt::Key_F6);
        // P2 was added and marked before any save, so it leaves no trace in the table. The typed
        // "d" of P1 is stored as "D".
        QCOMPARE(f->rows(QStringLiteral("SELECT FPROFCODE, FPROFDESC, FPREFIX FROM MASPROF")),
                 QStringList({"P1|Doctor|D"}));
    }

    void missingValuesAreRefusedByTheRowCheck_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("message");
        // The column that is left empty, where the cursor must end up after the message.
        QTest::addColumn<int>("failingCol");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " language name") << b << "N12"
                                                   << "Language Description should be entered." << 2;
            QTest::newRow(name + " designation") << b << "N18"
                                                 << "Percent should be entered" << 3;
        }
    }
    // A row left downwards from its code cell: the row check's message, the cursor on the empty cell.
    void missingValuesAreRefusedByTheRowCheck()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, message);
        QFETCH(int, failingCol);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("C1"));
        // To reach the check of the third value the name has to be filled in, as a missing
        // description is reported first. Left then takes the cursor back to the code cell, so its
        // move to column 3 after the message can be seen.
        if (failingCol == 3) {
            f->press(Qt::Key_Tab);
            f->type(QStringLiteral("Anil"));
            f->press(Qt::Key_Left);
        }
        // The save first runs the row check on the active row. That fails, so nothing is stored or
        // written.
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList({message}));
        QCOMPARE(form->spread()->activeCol(), failingCol);
        QCOMPARE(form->spread()->activeRow(), 1);
        // The refused row is not in the store, and the window stays in add mode for it to be
        // completed.
        QVERIFY(form->workRecordset().isEmpty());
        QCOMPARE(form->formMode(), QStringLiteral("A"));
    }

    void cancelOffersPreviewAsTheWindowSays_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        // Whether Preview is offered again after a cancel. Before the first edit it is offered in
        // each of these windows.
        QTest::addColumn<bool>("preview");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " languages") << b << "N12" << true;
            QTest::newRow(name + " employees") << b << "N18" << false;
            QTest::newRow(name + " professions") << b << "N1B" << true;
        }
    }
    void cancelOffersPreviewAsTheWindowSays()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(bool, preview);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        QCOMPARE(buttonStates(f->main), only({Add, Edit, Exit, Preview}));
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("C1"));
        // Answering No leaves everything as it was, the typed code included.
        f->env.answer(Messages::Answer::No);
        f->press(Qt::Key_F11);
        QCOMPARE(form->formMode(), QStringLiteral("A"));
        QCOMPARE(form->spread()->text(1, 1), QStringLiteral("C1"));
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_F11);
        QCOMPARE(form->formMode(), QStringLiteral("Z"));
        QVERIFY(!form->spread()->isEnabled());
        // Answering Yes empties and locks the grid, as in a newly opened window.
        QCOMPARE(form->spread()->dataRowCount(), 0);
        QCOMPARE(buttonStates(f->main), preview ? only({Add, Edit, Exit, Preview}) : only({Add, Edit, Exit}));
        QCOMPARE(form->statusPanel(2), GridMasterForm::BrowseHint);
    }

    // The table cannot be read at the first activation: the message, and the next activation tries again.
    void aFailedFirstActivationIsDoneAgain()
    {
        // Another window is opened first, so that there is one to change to and come back from
        // later.
        GridMasterForm* form = start(Backend::Sqlite, QStringLiteral("N11"));
        QVERIFY(form);
        // With the table renamed, the employees' window cannot read it when it is first activated.
        f->execute(QStringLiteral("ALTER TABLE MASEMP RENAME TO MASEMP_AWAY"));
        GridMasterForm* employees = f->open(QStringLiteral("N18"));
        QVERIFY(employees);
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().startsWith(QLatin1String("Error Occurred : ")));
        // The grid is still enabled because the failed activation did not get as far as locking
        // it; the check after the second activation shows the difference.
        QVERIFY(employees->spread()->isEnabled());

        f->execute(QStringLiteral("ALTER TABLE MASEMP_AWAY RENAME TO MASEMP"));
        // Going to the other window and back activates the employees' window again, and this time
        // the table can be read.
        f->open(QStringLiteral("N11"));
        f->open(QStringLiteral("N18"));
        // Still the one message from before, so the second activation went through without an
        // error.
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(!employees->spread()->isEnabled());
        QCOMPARE(buttonStates(f->main), only({Add, Edit, Exit, Preview}));
    }
};

// The windows are widgets, so this test needs a full QApplication, unlike the checks that run
// without a window.
QTEST_MAIN(tst_gridmasterform)
#include "tst_gridmasterform.moc"
