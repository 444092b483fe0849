#include "LookupStub.h"
#include "ScreenFixture.h"
#include "TestGridWindow.h"

#include "SpreadGrid.h"
#include "mainwindow/CommandWords.h"

#include <QAction>
#include <QLineEdit>

#include <memory>

using namespace CommandWords;

class tst_gridentryform : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    MdiMainMenu* main = nullptr;
    QPointer<TestGridWindow> w;
    SpreadGrid* grid = nullptr;

    // Category D has rents for EN and HI; category V has none.
    bool start(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')"));
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')"));
        f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10)"));
        f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'HI', 12.5)"));
        main = f->showMainWindow();
        if (!main)
            return false;
        w = f->open<TestGridWindow>(QStringLiteral("TSTG"),
                                    [](QWidget* parent) { return new TestGridWindow(parent); });
        grid = w ? w->grid() : nullptr;
        return w != nullptr;
    }

    // A command, then the category typed into the header and Enter: the grid is loaded and entered.
    void openCategory(Qt::Key command, const QString& category) { f->openWith(command, category); }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { f->press(k, modifiers); }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }
    int rents() { return f->scalar(QStringLiteral("SELECT COUNT(*) FROM RENTDET")).toInt(); }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    void enteringTheGrid()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled());
        QCOMPARE(grid->dataRowCount(), 3);
        QCOMPARE(w->rowStatus(1), QStringLiteral("E"));
        QCOMPARE(w->rowStatus(3), QStringLiteral("A"));
        QVERIFY(grid->isLocked(1, 1));
        QCOMPARE(active(), qMakePair(1, 3));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Enter Language Code, maximum length 4"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);

        // An empty header keeps the grid closed.
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        f->press(Qt::Key_F4);
        f->env.clearMessages();
        w->grid()->setFocus();
        QCOMPARE(f->env.messageTexts(), QStringList{"Information should be entered"});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QVERIFY(w->frame(0)->isEnabled());
    }

    void aCellOpenedAndLeftUnchangedMakesItsLineU()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        QCOMPARE(active(), qMakePair(1, 1));
        key(Qt::Key_Right);
        QCOMPARE(active(), qMakePair(2, 1));
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Enter Rent / Day"));
        key(Qt::Key_F2); // opened for typing, nothing typed
        QVERIFY(grid->isEditing());
        key(Qt::Key_Down);
        QCOMPARE(w->rowStatus(1), QStringLiteral("U"));
        QCOMPARE(w->rowStatus(2), QStringLiteral("E"));
        QCOMPARE(active(), qMakePair(1, 2)); // the row check passed: the next line's key cell
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void movingLeftChecksNothing()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("V")); // no rents: one new line
        QCOMPARE(grid->dataRowCount(), 1);
        QCOMPARE(active(), qMakePair(1, 1));
        key(Qt::Key_Right); // an empty key refused: the cursor stays
        QCOMPARE(w->refusals, QStringList{"cell 1"});
        QCOMPARE(active(), qMakePair(1, 1));
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Enter Language Code"));

        f->type(QStringLiteral("ta"));
        key(Qt::Key_Tab);
        QCOMPARE(active(), qMakePair(2, 1));
        QCOMPARE(grid->text(1, 1), QStringLiteral("TA"));
        f->type(QStringLiteral("9"));
        key(Qt::Key_Backtab);
        QCOMPARE(active(), qMakePair(1, 1));
        QCOMPARE(w->refusals, QStringList{"cell 1"});
    }

    void escapeOnTheNewLastLineEmptiesItAndKeepsIt()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        f->type(QStringLiteral("TA"));
        key(Qt::Key_Escape);
        QCOMPARE(grid->text(1, 3), QString());
        QCOMPARE(w->rowStatus(3), QStringLiteral("A"));
        QCOMPARE(grid->dataRowCount(), 3);
        QCOMPARE(active(), qMakePair(1, 3));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(f->env.messageTexts(), QStringList()); // no "Confirm cancel" in the grid

        // On a loaded line Esc changes nothing.
        key(Qt::Key_Up);
        key(Qt::Key_Escape);
        QCOMPARE(grid->text(1, 2), QStringLiteral("HI"));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void f7WaitsForAPassingF4()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_F7);
        QVERIFY(w->isRowMarked(1));
        key(Qt::Key_F7);
        QVERIFY(!w->isRowMarked(1));

        key(Qt::Key_Right);
        key(Qt::Key_F2);
        key(Qt::Key_F7); // a cell is open
        QVERIFY(!w->isRowMarked(1));
        key(Qt::Key_Escape); // closes the cell; the line edit is still pending
        QVERIFY(!grid->isEditing());
        key(Qt::Key_F7);
        QVERIFY(!w->isRowMarked(1));

        key(Qt::Key_F4); // the row check passes: to the new last line
        QCOMPARE(active(), qMakePair(1, 3));
        key(Qt::Key_F7); // not on the new last line
        QVERIFY(!w->isRowMarked(3));
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        key(Qt::Key_F7);
        QVERIFY(w->isRowMarked(1));
    }

    void spaceCopiesTheCellAboveFromLineTwoDown()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        key(Qt::Key_Space);
        QCOMPARE(trimBlanks(grid->text(1, 3)), QStringLiteral("HI"));

        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        openCategory(Qt::Key_F4, QStringLiteral("V"));
        QCOMPARE(active(), qMakePair(1, 1));
        key(Qt::Key_Space);
        QCOMPARE(trimBlanks(grid->text(1, 1)), QString());
    }

    // A check box below a ticked one is ticked by Space, not given the tick above and then toggled off.
    void spaceTicksACheckBoxWithoutCopying()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        grid->setChecked(3, 1, true);
        grid->activateCell(3, 2);
        grid->setFocus();
        key(Qt::Key_Space);
        QVERIFY(w->isRowMarked(2));
        QVERIFY(w->isRowMarked(1));
    }

    void f4RightAfterAnAppendReturnsToThatLine()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        QCOMPARE(active(), qMakePair(1, 3));
        key(Qt::Key_Up); // out of the untouched new line: no check, it stays
        QCOMPARE(active(), qMakePair(1, 2));
        QCOMPARE(f->env.messageTexts(), QStringList());
        key(Qt::Key_F4);
        QCOMPARE(active(), qMakePair(1, 3));
        QCOMPARE(grid->dataRowCount(), 3);

        // Typed into and closed with F4, the line is accepted and no longer waits: F4 appends the next one,
        // and F4 again returns to that new line.
        f->type(QStringLiteral("TA"));
        key(Qt::Key_Tab);
        f->type(QStringLiteral("20"));
        key(Qt::Key_Backtab);
        key(Qt::Key_F4);
        QCOMPARE(grid->text(1, 3), QStringLiteral("TA"));
        QCOMPARE(grid->dataRowCount(), 4);
        QCOMPARE(active(), qMakePair(1, 4));
        key(Qt::Key_F4);
        QCOMPARE(grid->dataRowCount(), 4);
        QCOMPARE(active(), qMakePair(1, 4));
    }

    // F4 closes a typed line and appends the next one on every line alike: straight from the typed rent
    // ("typed") as from the rent cell after the cursor left it and came back ("closed"), on line 10 as on
    // line 1, and on line 3 after its empty key was refused. Ten lines, ten rows saved.
    void everyLineClosedWithF4_data()
    {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("typed") << false;
        QTest::newRow("closed") << true;
    }
    void everyLineClosedWithF4()
    {
        QFETCH(bool, closedFirst);
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("V")); // no rents: one new line
        for (int row = 1; row <= 10; ++row) {
            QCOMPARE(active(), qMakePair(1, row));
            if (row == 3) {
                key(Qt::Key_Tab);
                QCOMPARE(w->refusals, QStringList{"cell 3"});
                QCOMPARE(f->env.messageTexts(), QStringList{"Enter Language Code"});
                QCOMPARE(active(), qMakePair(1, 3));
                f->env.clearMessages();
            }
            f->type(QStringLiteral("L%1").arg(row));
            key(Qt::Key_Tab);
            f->type(QString::number(row));
            if (closedFirst) {
                key(Qt::Key_Left);
                key(Qt::Key_Right);
                QVERIFY(!grid->isEditing());
            }
            key(Qt::Key_F4);
            QCOMPARE(grid->text(2, row), QStringLiteral("%1.00").arg(row));
            QCOMPARE(active(), qMakePair(1, row + 1));
            QCOMPARE(grid->dataRowCount(), row + 1);
            QCOMPARE(w->rowStatus(row + 1), QStringLiteral("A"));
        }
        QCOMPARE(w->refusals, QStringList{"cell 3"});
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM RENTDET WHERE FCATCODE = 'V'")).toInt(), 10);
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT FRENT FROM RENTDET WHERE FCATCODE = 'V' AND FLANGCODE = 'L10'"))
                .toInt(),
            10);
    }

    void f1FillsTheKeyCell()
    {
        QVERIFY(start());
        LookupStub lookup;
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        lookup.choose(QStringLiteral("TA"), QStringLiteral("Tamil"));
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 1);
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASLANG"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("TA"));
        QCOMPARE(LookupCode, QString());
        key(Qt::Key_F7); // the line edit is pending
        QVERIFY(!w->isRowMarked(3));
    }

    void f1InAnotherColumnAndLoadedKeyColumns()
    {
        QVERIFY(start());
        w->loadedKeys = 2;
        w->rentLookup = true;
        LookupStub lookup;
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        for (int row : {1, 2})
            QVERIFY(grid->isLocked(1, row) && grid->isLocked(2, row));
        QVERIFY(!grid->isLocked(2, 3));
        f->type(QStringLiteral("TA"));
        key(Qt::Key_Tab);
        QCOMPARE(active(), qMakePair(2, 3));
        lookup.choose(QStringLiteral("15"), QStringLiteral("Tamil"));
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 1);
        QCOMPARE(lookup.requests().constLast().code.expression, QStringLiteral("FRENTDVD"));
        QCOMPARE(grid->text(2, 3), QStringLiteral("15.00"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("TA"));

        // A loaded line: its second key column takes no lookup and no typing, in add or edit mode.
        grid->activateCell(2, 2);
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 1);
        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        QVERIFY(grid->isLocked(1, 1) && grid->isLocked(2, 1));
        const QString rent = grid->text(2, 1);
        grid->activateCell(2, 1);
        f->type(QStringLiteral("9"));
        QCOMPARE(grid->text(2, 1), rent);
    }

    void theScreenChoosesTheColumnThatFinishesALine()
    {
        QVERIFY(start());
        w->lineEnd = 2;
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        f->type(QStringLiteral("TA"));
        key(Qt::Key_Tab); // into column 2: the line is checked and a new one appended
        QCOMPARE(w->refusals, QStringList());
        QCOMPARE(grid->dataRowCount(), 4);
        QCOMPARE(active(), qMakePair(1, 4));
    }

    // A grid whose lines come only from loads: the load leaves the cursor in the entry column of line 1, a
    // line checked on leaving it hands the cursor to the next line's entry column, and neither F4 nor the
    // end of the last line appends one; Esc on a new last line empties only the entered columns.
    void linesComeOnlyFromLoads()
    {
        QVERIFY(start());
        w->entryColumn = 2;
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        QCOMPARE(grid->dataRowCount(), 2);
        QCOMPARE(active(), qMakePair(2, 1));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        key(Qt::Key_F2);
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Backspace);
        f->type(QStringLiteral("15"));
        key(Qt::Key_Down); // line 1 checked: on to the entry column of line 2
        QCOMPARE(w->refusals, QStringList());
        QCOMPARE(active(), qMakePair(2, 2));
        key(Qt::Key_F4);
        QCOMPARE(grid->dataRowCount(), 2);
        QCOMPARE(active(), qMakePair(2, 2));
        key(Qt::Key_F2);
        f->type(QStringLiteral("9"));
        key(Qt::Key_Tab); // into the mark column: the last line is checked and nothing is appended
        QCOMPARE(w->refusals, QStringList());
        QCOMPARE(grid->dataRowCount(), 2);
        QCOMPARE(grid->maxRows(), 2);

        w->setRowStatus(2, QStringLiteral("A"));
        key(Qt::Key_Left);
        key(Qt::Key_Escape);
        QCOMPARE(grid->text(1, 2), QStringLiteral("HI"));
        QCOMPARE(grid->text(2, 2), QString());
        QCOMPARE(active(), qMakePair(1, 2));
        QCOMPARE(grid->dataRowCount(), 2);
    }

    void saveWritesTheLinesByStatusAndMark_data() { TestDatabase::addBackendRows(); }
    void saveWritesTheLinesByStatusAndMark()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_F7); // EN ticked
        key(Qt::Key_Down);
        key(Qt::Key_Tab);
        key(Qt::Key_F2);
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Backspace);
        f->type(QStringLiteral("14"));
        key(Qt::Key_Return); // into the mark column: HI checked and accepted, a new line
        QCOMPARE(active(), qMakePair(1, 3));
        f->type(QStringLiteral("TA"));
        key(Qt::Key_Tab);
        f->type(QStringLiteral("8"));
        key(Qt::Key_Backtab);
        QCOMPARE(w->rowStatus(2), QStringLiteral("U"));
        QCOMPARE(w->rowStatus(3), QStringLiteral("A"));

        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO RENTDET")))
                return DbError(DbErrorNumber::DataTruncated, QStringLiteral("Numeric value out of range"));
            return std::nullopt;
        });
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QString::number(DbErrorNumber::DataTruncated) + "  Numeric value out of range"});
        QCOMPARE(w->formMode(), QStringLiteral("E"));
        QCOMPARE(grid->dataRowCount(), 3);
        QVERIFY(w->isRowMarked(1));
        QCOMPARE(w->rowStatus(3), QStringLiteral("A"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("TA"));
        QVERIFY(!f->db().inTransaction());
        QCOMPARE(rents(), 2); // the delete and the update were rolled back with the insert
        QCOMPARE(f->scalar(QStringLiteral("SELECT FRENT FROM RENTDET WHERE FLANGCODE = 'HI'")).toDouble(),
                 12.5);

        f->db().setFailureInjector({});
        key(Qt::Key_F6);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(grid->dataRowCount(), 0);
        const Recordset rows =
            f->db().query(QStringLiteral("SELECT FLANGCODE, FRENT FROM RENTDET ORDER BY FLANGCODE"));
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.text(QStringLiteral("FLANGCODE")), QStringLiteral("HI"));
        QCOMPARE(rows.money(QStringLiteral("FRENT")), Money::fromPaise(1400));
        QVERIFY(main->toolbarButton(Add)->isEnabled());
    }

    void deleteLocksTheKeysAndTicksLines()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F7, QStringLiteral("D"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(grid->isLocked(1, 1) && grid->isLocked(1, 2));
        key(Qt::Key_Down);
        key(Qt::Key_F7);
        key(Qt::Key_F6);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM RENTDET WHERE FLANGCODE = 'HI'")).toInt(), 0);
        QCOMPARE(rents(), 1);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }
};

QTEST_MAIN(tst_gridentryform)
#include "tst_gridentryform.moc"
