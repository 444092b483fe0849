#include "SpreadGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(SpreadCellFormat)

namespace
{

// A window holding a box, the grid and another box; it records the keys that reach it from the grid.
class GridWindow : public QWidget
{
public:
    GridWindow()
    {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        grid = new SpreadGrid(this);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        resize(600, 400);

        // Code, description, rent, delete mark, hidden row status.
        grid->setMaxCols(5);
        grid->setMaxRows(3);
        grid->setColumnFormat(1, SpreadCellFormat::edit(4, true));
        grid->setColumnFormat(3, SpreadCellFormat::number(2, 0, 999.99));
        grid->setColumnFormat(4, SpreadCellFormat::checkBox());
        grid->setColHidden(5, true);

        QObject::connect(grid, &SpreadGrid::leaveCell, grid,
                         [this](int c, int r, int nc, int nr, bool& cancel) {
                             log << QStringLiteral("leave %1,%2>%3,%4").arg(c).arg(r).arg(nc).arg(nr);
                             focusAtLeave = QApplication::focusWidget();
                             if (onLeave)
                                 onLeave(c, r, nc, nr, cancel);
                         });
        QObject::connect(grid, &SpreadGrid::editMode, grid, [this](int c, int r, int mode, bool changed) {
            log << QStringLiteral("edit %1,%2 %3 %4").arg(c).arg(r).arg(mode).arg(int(changed));
            if (mode == 1)
                textAtOpening = grid->text(c, r);
        });
        QObject::connect(grid, &SpreadGrid::change, grid,
                         [this](int c, int r) { log << QStringLiteral("change %1,%2").arg(c).arg(r); });
        QObject::connect(grid, &SpreadGrid::gotFocus, grid, [this] { log << QStringLiteral("got"); });
        QObject::connect(grid, &SpreadGrid::lostFocus, grid, [this] { log << QStringLiteral("lost"); });
        QObject::connect(grid, &SpreadGrid::keyDown, grid, [this](int& key, Qt::KeyboardModifiers) {
            keysDown << key;
            if (onKeyDown)
                onKeyDown(key);
        });
        QObject::connect(grid, &SpreadGrid::keyPress, grid, [this](int& keyAscii) {
            if (onKeyPress)
                onKeyPress(keyAscii);
        });
        QObject::connect(grid, &SpreadGrid::numberRefused, grid, [this](int c, int r, const QString& rule) {
            log << QStringLiteral("refused %1,%2").arg(c).arg(r);
            rules << rule;
        });
    }

    void showFocused()
    {
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        log.clear();
        keysDown.clear();
    }

    // Keys go where the operator's keyboard sends them: the focused widget (the grid or its cell editor).
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    SpreadGrid* grid;
    QLineEdit* before;
    QLineEdit* after;
    QStringList log;
    QStringList rules; // the rules named by numberRefused
    QList<int> keysDown;
    QList<int> keysReachingWindow;
    QWidget* focusAtLeave = nullptr;
    QString textAtOpening;
    std::function<void(int, int, int, int, bool&)> onLeave;
    std::function<void(int&)> onKeyDown;
    std::function<void(int&)> onKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysReachingWindow << event->key(); }
};

// Calls a function for each event a watched object receives; the function answers whether to stop it.
class FocusOutFilter : public QObject
{
public:
    explicit FocusOutFilter(std::function<bool(QObject*, QEvent*)> onEvent) : m_onEvent(std::move(onEvent)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_onEvent(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_onEvent;
};

} // namespace

class tst_spreadgrid : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<GridWindow> w;

private Q_SLOTS:
    void init()
    {
        w = std::make_unique<GridWindow>();
        w->showFocused();
    }
    void cleanup() { w.reset(); }

    void keyMoves_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<int>("endRow");

        QTest::newRow("down") << 1 << 1 << int(Qt::Key_Down) << 0 << 1 << 2;
        QTest::newRow("up") << 2 << 3 << int(Qt::Key_Up) << 0 << 2 << 2;
        QTest::newRow("up in row 1 stays") << 2 << 1 << int(Qt::Key_Up) << 0 << 2 << 1;
        QTest::newRow("down in last row stays") << 2 << 3 << int(Qt::Key_Down) << 0 << 2 << 3;
        QTest::newRow("right") << 1 << 1 << int(Qt::Key_Right) << 0 << 2 << 1;
        QTest::newRow("left") << 3 << 2 << int(Qt::Key_Left) << 0 << 2 << 2;
        QTest::newRow("left in column 1 stays") << 1 << 2 << int(Qt::Key_Left) << 0 << 1 << 2;
        QTest::newRow("right before hidden column stays") << 4 << 1 << int(Qt::Key_Right) << 0 << 4 << 1;
        QTest::newRow("enter to next column") << 1 << 1 << int(Qt::Key_Return) << 0 << 2 << 1;
        QTest::newRow("tab to next column") << 2 << 2 << int(Qt::Key_Tab) << 0 << 3 << 2;
        QTest::newRow("tab wraps past hidden column") << 4 << 1 << int(Qt::Key_Tab) << 0 << 1 << 2;
        QTest::newRow("enter wraps to next row") << 4 << 2 << int(Qt::Key_Enter) << 0 << 1 << 3;
        QTest::newRow("tab in last cell stays") << 4 << 3 << int(Qt::Key_Tab) << 0 << 4 << 3;
        QTest::newRow("shift tab wraps back")
            << 1 << 2 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 4 << 1;
        QTest::newRow("home") << 3 << 2 << int(Qt::Key_Home) << 0 << 1 << 2;
        QTest::newRow("ctrl end") << 1 << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << 4 << 3;
    }
    void keyMoves()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, endCol);
        QFETCH(int, endRow);
        w->grid->activateCell(col, row);
        QVERIFY(w->log.isEmpty()); // the program's own moves raise nothing

        w->key(key, Qt::KeyboardModifiers(modifiers));

        const QStringList expected =
            endCol == col && endRow == row
                ? QStringList()
                : QStringList{QStringLiteral("leave %1,%2>%3,%4").arg(col).arg(row).arg(endCol).arg(endRow)};
        QCOMPARE(w->log, expected);
        QCOMPARE(w->grid->activeCol(), endCol);
        QCOMPARE(w->grid->activeRow(), endRow);
    }

    void refusedLeaveKeepsTheCell()
    {
        w->onLeave = [](int, int, int, int, bool& cancel) { cancel = true; };
        w->key(Qt::Key_Down);
        QCOMPARE(w->log, QStringList{"leave 1,1>1,2"});
        QCOMPARE(w->grid->activeRow(), 1);
        QCOMPARE(w->grid->activeCol(), 1);
    }

    void redirectedLeaveLandsWhereTheHandlerSays()
    {
        w->onLeave = [this](int, int, int, int, bool&) { w->grid->activateCell(3, 3); };
        w->key(Qt::Key_Down);
        QCOMPARE(w->log, QStringList{"leave 1,1>1,2"});
        QCOMPARE(w->grid->activeCol(), 3);
        QCOMPARE(w->grid->activeRow(), 3);

        // Putting the cursor back on the cell it leaves also counts as the handler's own move.
        w->onLeave = [this](int c, int r, int, int, bool&) { w->grid->activateCell(c, r); };
        w->key(Qt::Key_Up);
        QCOMPARE(w->grid->activeRow(), 3);
    }

    void mouseClickMovesThroughLeaveCellAndTicks()
    {
        const QRect cell = w->grid->visualRect(w->grid->model()->index(1, 3)); // column 4, row 2
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w->log, (QStringList{"leave 1,1>4,2", "edit 4,2 1 0", "change 4,2", "edit 4,2 0 1"}));
        QVERIFY(w->grid->isChecked(4, 2));

        w->log.clear();
        w->onLeave = [](int, int, int, int, bool& cancel) { cancel = true; };
        const QRect other = w->grid->visualRect(w->grid->model()->index(2, 3));
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(w->log, QStringList{"leave 4,2>4,3"});
        QVERIFY(!w->grid->isChecked(4, 3));
    }

    // A click from another box of the window puts the cursor on the clicked cell: the grid takes the focus
    // (gotFocus), and no cell is left, since the operator was in none; the next key types into that cell.
    // From then on a click leaves the cell the cursor is in. A box whose leave check takes the focus back
    // keeps it: the click does nothing in the grid.
    void aClickFromAnotherBoxLandsOnItsCell()
    {
        w->grid->activateCell(2, 1);
        w->before->setFocus();
        w->log.clear();
        const auto click = [this](int col, int row) {
            const QRect cell = w->grid->visualRect(w->grid->model()->index(row - 1, col - 1));
            QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        click(3, 3);
        QCOMPARE(w->log, QStringList{"got"});
        QCOMPARE(w->grid->activeCol(), 3);
        QCOMPARE(w->grid->activeRow(), 3);
        w->type("5");
        QCOMPARE(w->grid->text(3, 3), QString("5"));

        w->log.clear();
        click(2, 2);
        QCOMPARE(w->log, (QStringList{"edit 3,3 0 1", "leave 3,3>2,2"}));
        QCOMPARE(w->grid->activeRow(), 2);

        // A check box clicked from outside is ticked at once.
        w->after->setFocus();
        w->log.clear();
        click(4, 1);
        QCOMPARE(w->log, (QStringList{"got", "edit 4,1 1 0", "change 4,1", "edit 4,1 0 1"}));
        QVERIFY(w->grid->isChecked(4, 1));

        // The box refuses to be left: the focus stays with it and the grid's cursor stays.
        w->grid->activateCell(2, 1);
        w->before->setFocus();
        const auto refuse = [this](QObject*, QEvent* event) {
            if (event->type() == QEvent::FocusOut)
                w->before->setFocus();
            return false;
        };
        FocusOutFilter filter(refuse);
        w->before->installEventFilter(&filter);
        w->log.clear();
        click(3, 2);
        w->before->removeEventFilter(&filter);
        QCOMPARE(QApplication::focusWidget(), w->before);
        QCOMPARE(w->grid->activeCol(), 2);
        QCOMPARE(w->grid->activeRow(), 1);
        QCOMPARE(w->log, QStringList());
        w->type("7");
        QCOMPARE(w->grid->text(3, 2), QString());
    }

    void focusLeavingRaisesLeaveCellWithMinusOne()
    {
        w->grid->activateCell(2, 2);
        w->after->setFocus();
        QCOMPARE(w->log, (QStringList{"leave 2,2>-1,-1", "lost"}));
        QCOMPARE(w->focusAtLeave, w->after); // the handler can tell where the focus goes

        w->log.clear();
        w->grid->setFocus();
        QCOMPARE(w->log, QStringList{"got"});
    }

    void focusLeavingAnOpenCellClosesItFirst()
    {
        w->grid->activateCell(2, 1);
        w->type("ab");
        w->log.clear();
        w->before->setFocus();
        QCOMPARE(w->log, (QStringList{"edit 2,1 0 1", "leave 2,1>-1,-1", "lost"}));
        QCOMPARE(w->grid->text(2, 1), QString("ab"));
        QVERIFY(!w->grid->isEditing());
    }

    void anotherWindowTakingTheFocusRaisesOnlyLeaveCell()
    {
        QWidget dialog;
        auto* box = new QLineEdit(&dialog);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
        QTRY_COMPARE(w->log, QStringList{"leave 1,1>-1,-1"});
        QVERIFY(w->grid->owns(w->window()->focusWidget())); // the window's own control is still the grid

        dialog.close();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY(w->grid->hasFocus());
        QCOMPARE(w->log, QStringList{"leave 1,1>-1,-1"});
    }

    void closingTheWindowRaisesNothing()
    {
        // Handlers of a window being closed or destroyed may be half gone.
        w->grid->activateCell(2, 1);
        w->type("a");
        w->log.clear();
        w->close();
        QVERIFY(w->log.isEmpty());
        QCOMPARE(w->grid->text(2, 1), QString("a"));
    }

    void typingOpensTheCellAndRaisesChange()
    {
        w->grid->activateCell(2, 1);
        w->type("a");
        QVERIFY(w->grid->isEditing());
        QCOMPARE(w->grid->text(2, 1), QString("a")); // readable while the cell is open
        w->type("b");
        QCOMPARE(w->log, (QStringList{"edit 2,1 1 0", "change 2,1", "change 2,1"}));

        w->log.clear();
        w->key(Qt::Key_Down);
        QCOMPARE(w->log, (QStringList{"edit 2,1 0 1", "leave 2,1>2,2"}));
        QCOMPARE(w->grid->text(2, 1), QString("ab"));
        QVERIFY(!w->grid->isEditing());
    }

    void tabFromAnOpenCellClosesItAndMovesOn()
    {
        w->grid->activateCell(1, 1);
        w->type("ab");
        w->log.clear();
        w->key(Qt::Key_Tab);
        QCOMPARE(w->log, (QStringList{"edit 1,1 0 1", "leave 1,1>2,1"}));
        QCOMPARE(w->grid->activeCol(), 2);
        QCOMPARE(w->grid->text(1, 1), QString("AB"));
    }

    // A closed cell takes a typed character in place of its text; F2, a double click or a click into the
    // open text keep the text and let Left/Right move the caret. Keys: one character is typed, a name is a
    // key, "dblclick" double-clicks the cell, "click" clicks into the open cell, "paste" pastes "7".
    void typingIntoAFilledCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<bool>("open");

        const auto row = [](const char* name, int col, const char* before, const QStringList& keys,
                            const char* after, int endCol, bool open) {
            QTest::newRow(name) << col << QString::fromLatin1(before) << keys << QString::fromLatin1(after)
                                << endCol << open;
        };
        row("a character replaces the text", 2, "XY", {"z"}, "z", 2, true);
        row("further characters follow it", 2, "XY", {"z", "w"}, "zw", 2, true);
        row("an amount is replaced", 3, "20.00", {"5", "Down"}, "5.00", 3, false);
        row("a full cell takes a replacement", 1, "ABCD", {"x"}, "X", 1, true);
        row("a refused character keeps the text", 3, "20.00", {"a"}, "20.00", 3, false);
        row("typed, Right leaves the cell", 2, "XY", {"z", "Right"}, "z", 3, false);
        row("typed, Left leaves the cell", 2, "XY", {"z", "Left"}, "z", 1, false);
        row("typed, Home moves the caret", 2, "XY", {"z", "Home", "q"}, "qz", 2, true);
        row("typed, Esc brings the text back", 2, "XY", {"z", "Escape"}, "XY", 2, false);
        row("F2 keeps the text, caret at its end", 2, "XY", {"F2", "z"}, "XYz", 2, true);
        row("F2, Left moves the caret", 2, "XY", {"F2", "Left", "z"}, "XzY", 2, true);
        row("F2, Right at the end stays", 3, "20.00", {"F2", "Right", "Backspace", "Down"}, "20.00", 3,
            false);
        row("F2, Esc brings the text back", 2, "XY", {"F2", "Backspace", "Escape"}, "XY", 2, false);
        row("F2 after typing moves the caret", 2, "XY", {"z", "F2", "Left", "q"}, "qz", 2, true);
        row("a double click keeps the text", 2, "XY", {"dblclick", "Left", "z"}, "XzY", 2, true);
        row("a click into the typed text moves the caret", 2, "XY", {"z", "w", "click", "Left", "q"}, "qzw",
            2, true);
        row("Backspace takes the last character off", 2, "XY", {"Backspace", "Right"}, "X", 3, false);
        row("a paste replaces the text", 3, "20.00", {"paste", "Down"}, "7.00", 3, false);
        row("the empty cell takes the character", 2, "", {"z", "Right"}, "z", 3, false);
    }
    void typingIntoAFilledCell()
    {
        QFETCH(int, col);
        QFETCH(QString, before);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        QFETCH(int, endCol);
        QFETCH(bool, open);
        w->grid->setText(col, 1, before);
        w->grid->activateCell(col, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("7"));
        const QRect cell = w->grid->visualRect(w->grid->model()->index(0, col - 1));
        for (const QString& key : keys) {
            if (key.size() == 1)
                w->type(key);
            else if (key == u"dblclick")
                QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
            else if (key == u"click")
                QTest::mouseClick(QApplication::focusWidget(), Qt::LeftButton, {}, QPoint(2, 5));
            else if (key == u"paste")
                w->key(Qt::Key_V, Qt::ControlModifier);
            else
                w->key(QKeySequence::fromString(key)[0].key());
        }
        QCOMPARE(w->grid->text(col, 1), after);
        QCOMPARE(w->grid->activeCol(), endCol);
        QCOMPARE(w->grid->isEditing(), open);
    }

    // A cell holds one line: a pasted line break (CR LF, CR or LF) is one blank, as in every other box.
    void pastedLineBreaksBecomeBlanks_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd") << QStringLiteral("ab cd");
        QTest::newRow("LF") << QStringLiteral("ab\ncd") << QStringLiteral("ab cd");
        QTest::newRow("CR") << QStringLiteral("ab\rcd") << QStringLiteral("ab cd");
        QTest::newRow("two breaks") << QStringLiteral("ab\r\n\ncd") << QStringLiteral("ab  cd");
    }
    void pastedLineBreaksBecomeBlanks()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        w->grid->activateCell(2, 1);
        QGuiApplication::clipboard()->setText(pasted);
        w->key(Qt::Key_V, Qt::ControlModifier);
        w->key(Qt::Key_Tab);
        QCOMPARE(w->grid->text(2, 1), after);
    }

    // A paste that an amount's rule refuses is refused as a whole, in the rule's words: the cell, closed or
    // opened keeping its text, holds what it held before the paste, and nothing of the paste is left to be
    // saved. A paste the rule takes goes in as typed keys do, a letter dropped.
    void aRefusedPasteLeavesTheCellAsItWas_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        QTest::newRow("closed, a point") << false << "34.567"
                                         << "7" << true;
        QTest::newRow("open, a point") << true << "34.567"
                                       << "7" << true;
        QTest::newRow("closed, a fifth digit") << false << "12345"
                                               << "7" << true;
        QTest::newRow("open, past the largest") << true << "9999"
                                                << "7" << true;
        QTest::newRow("closed, taken") << false << "345"
                                       << "345" << false;
        QTest::newRow("open, taken after the text") << true << "34"
                                                    << "734" << false;
        QTest::newRow("closed, a letter dropped") << false << "3a4"
                                                  << "34" << false;
    }
    void aRefusedPasteLeavesTheCellAsItWas()
    {
        QFETCH(bool, open);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(bool, refused);
        w->grid->setColumnFormat(3, SpreadCellFormat::amount(0, 0, 9999));
        w->grid->setText(3, 0, "Paid");
        w->grid->setText(3, 1, "7");
        w->grid->activateCell(3, 1);
        if (open)
            w->key(Qt::Key_F2);
        QGuiApplication::clipboard()->setText(pasted);
        w->key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->rules, refused ? QStringList{"Paid takes whole rupees from 0 to 9999"} : QStringList());
        w->key(Qt::Key_Down);
        QCOMPARE(w->grid->text(3, 1), kept);
        QCOMPARE(w->grid->activeRow(), 2);
        QCOMPARE(w->rules.size(), refused ? 1 : 0);
    }

    // The cell opened by typing tells its handlers the text it had, and closes telling whether it changed.
    void typingOverATextRaisesEditModeWithTheTextBefore()
    {
        w->grid->setText(2, 1, "XY");
        w->grid->activateCell(2, 1);
        w->type("z");
        QCOMPARE(w->textAtOpening, QString("XY"));
        QCOMPARE(w->log, (QStringList{"edit 2,1 1 0", "change 2,1"}));
        w->grid->setText(3, 1, "20");
        w->grid->activateCell(3, 1);
        w->log.clear();
        w->type("20");
        w->key(Qt::Key_Down);
        QCOMPARE(w->log,
                 (QStringList{"edit 3,1 1 0", "change 3,1", "change 3,1", "edit 3,1 0 0", "leave 3,1>3,2"}));
    }

    // Right from a cell opened by typing is a move like any other: the leave check can refuse or redirect it.
    void rightFromATypedCellRunsTheLeaveCheck()
    {
        w->grid->setText(2, 1, "XY");
        w->grid->activateCell(2, 1);
        w->onLeave = [](int, int, int, int, bool& cancel) { cancel = true; };
        w->type("z");
        w->log.clear();
        w->key(Qt::Key_Right);
        QCOMPARE(w->log, (QStringList{"edit 2,1 0 1", "leave 2,1>3,1"}));
        QCOMPARE(w->grid->activeCol(), 2);
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->grid->text(2, 1), QString("z"));

        w->onLeave = [this](int, int, int, int, bool&) { w->grid->activateCell(1, 2); };
        w->type("q"); // the closed cell again: "q" replaces "z"
        w->key(Qt::Key_Left);
        QCOMPARE(w->grid->text(2, 1), QString("q"));
        QCOMPARE(w->grid->activeCol(), 1);
        QCOMPARE(w->grid->activeRow(), 2);
    }

    // Space copying the cell above: the keyDown handler's text stays, and the Space goes after it.
    void textWrittenByTheKeyDownHandlerStays()
    {
        w->grid->setText(2, 1, "HI");
        w->grid->activateCell(2, 2);
        w->onKeyDown = [this](int& key) {
            if (key == Qt::Key_Space && w->grid->text(2, 2).isEmpty())
                w->grid->setText(2, 2, w->grid->text(2, 1));
        };
        w->key(Qt::Key_Space);
        QCOMPARE(w->grid->text(2, 2), QString("HI "));
        w->type("x");
        QCOMPARE(w->grid->text(2, 2), QString("HI x"));
    }

    void escapeRestoresTheOpenCell()
    {
        w->grid->setText(2, 1, "XY");
        w->grid->activateCell(2, 1);
        w->key(Qt::Key_F2);
        w->type("z");
        QCOMPARE(w->grid->text(2, 1), QString("XYz"));
        w->log.clear();
        w->key(Qt::Key_Escape);
        QCOMPARE(w->log, QStringList{"edit 2,1 0 0"});
        QCOMPARE(w->grid->text(2, 1), QString("XY"));
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->grid->activeRow(), 1);
    }

    void keyDownHandlerEmptyingTheOpenCellWinsOverEscape()
    {
        // A window's Esc handler empties the row; the grid's own Esc must not bring the typed text back.
        w->onKeyDown = [this](int& key) {
            if (key == Qt::Key_Escape)
                w->grid->setText(2, 1, QString());
        };
        w->grid->setText(2, 1, "OLD");
        w->grid->activateCell(2, 1);
        w->type("x");
        w->key(Qt::Key_Escape);
        QCOMPARE(w->grid->text(2, 1), QString());
        QVERIFY(!w->grid->isEditing());
    }

    void lockedCellRefusesTyping()
    {
        w->grid->setLocked(1, 1, true);
        w->type("ab");
        QVERIFY(w->log.isEmpty());
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->grid->text(1, 1), QString());

        w->grid->setProtect(false); // locks count only while the sheet is protected
        w->type("ab");
        QCOMPARE(w->grid->text(1, 1), QString("AB"));
    }

    void displayCellsAndLockedCheckBoxesRefuseTheOperator()
    {
        w->grid->setColumnFormat(2, SpreadCellFormat::display());
        w->grid->activateCell(2, 1);
        w->type("a");
        w->key(Qt::Key_F2);
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->grid->text(2, 1), QString());

        w->grid->setLocked(4, 1, true);
        w->grid->activateCell(4, 1);
        w->key(Qt::Key_Space);
        QVERIFY(!w->grid->isChecked(4, 1));
        QVERIFY(w->log.isEmpty());
    }

    // A character that cannot be part of its cell's value is dropped; a number is never cut to fit its
    // cell: a value breaking the rule is refused as a whole when the cursor is to leave it, and the cell goes
    // back to the value it had. An amount of rupees refuses the key that would break its rule as it is
    // pressed.
    void typedCharactersAreFiltered_data()
    {
        QTest::addColumn<SpreadCellFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("rule"); // the refusal's rule; empty: taken
        // An amount refuses a key as it is pressed and the cell is left with the rest; any other refusal
        // comes as the cell is left, and the cursor stays.
        QTest::addColumn<bool>("left");

        const SpreadCellFormat twoDecimals = SpreadCellFormat::number(2, 0, 999.99);
        const SpreadCellFormat whole = SpreadCellFormat::number(0, 0, 9999);
        const QString twoDecimalsRule = "Amount takes numbers with at most two decimals from 0 to 999.99";
        const QString wholeRule = "Amount takes whole numbers from 0 to 9999";
        QTest::newRow("upper case, at most 4") << SpreadCellFormat::edit(4, true) << "ab'cde"
                                               << "AB'C"
                                               << "" << true;
        QTest::newRow("text as typed") << SpreadCellFormat::edit(60) << "aB c"
                                       << "aB c"
                                       << "" << true;
        QTest::newRow("2 decimals shown") << twoDecimals << "12.5"
                                          << "12.50"
                                          << "" << true;
        QTest::newRow("letters dropped") << twoDecimals << "1a2"
                                         << "12.00"
                                         << "" << true;
        QTest::newRow("third decimal refused") << twoDecimals << "12.345"
                                               << "" << twoDecimalsRule << false;
        QTest::newRow("no sign below 0") << twoDecimals << "-5"
                                         << "" << twoDecimalsRule << false;
        QTest::newRow("above maximum refused") << twoDecimals << "1000"
                                               << "" << twoDecimalsRule << false;
        QTest::newRow("point alone refused") << twoDecimals << "."
                                             << "" << twoDecimalsRule << false;
        QTest::newRow("whole number: no point") << whole << "12.5"
                                                << "" << wholeRule << false;
        QTest::newRow("whole number: at most 9999") << whole << "10000"
                                                    << "" << wholeRule << false;
        QTest::newRow("whole number: 9999") << whole << "9999"
                                            << "9999"
                                            << "" << true;
        QTest::newRow("below minimum refused")
            << SpreadCellFormat::number(1, 1, 5) << "0.5"
            << ""
            << "Amount takes numbers with at most one decimal from 1 to 5" << false;
        QTest::newRow("one decimal") << SpreadCellFormat::number(1, 1, 5) << "4"
                                     << "4.0"
                                     << "" << true;
        QTest::newRow("twelve digits") << SpreadCellFormat::number(2, 0, 999999999999.99) << "999999999999.99"
                                       << "999999999999.99"
                                       << "" << true;
        QTest::newRow("an amount in its plain form") << SpreadCellFormat::amount(2, 0, 9999) << "20.20"
                                                     << "20.2"
                                                     << "" << true;
        QTest::newRow("paise alone") << SpreadCellFormat::amount(2, 0, 9999) << "0.30"
                                     << "0.3"
                                     << "" << true;
        // Amounts of rupees: the key that breaks the rule is refused in its words as it is pressed.
        const SpreadCellFormat paise = SpreadCellFormat::amount(2, 0, 9999);
        QTest::newRow("whole rupees: no point") << SpreadCellFormat::amount(0, 0, 9999) << "12.5"
                                                << "125"
                                                << "Amount takes whole rupees from 0 to 9999" << true;
        QTest::newRow("rupees: a third decimal") << paise << "0.305"
                                                 << "0.3"
                                                 << "Amount takes rupees with at most two decimals" << true;
        QTest::newRow("rupees: no minus sign") << paise << "-5"
                                               << "5"
                                               << "Amount takes no negative amounts" << true;
        QTest::newRow("rupees: a fifth digit")
            << paise << "10000"
            << "1000"
            << "Amount takes rupees with at most two decimals from 0 to 9999" << true;
        QTest::newRow("rupees: letters dropped") << paise << "1a2"
                                                 << "12"
                                                 << "" << true;
        QTest::newRow("rupees: a point alone goes back to the value")
            << paise << "."
            << ""
            << "Amount takes rupees with at most two "
               "decimals from 0 to 9999"
            << false;
    }
    void typedCharactersAreFiltered()
    {
        QFETCH(SpreadCellFormat, format);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, rule);
        QFETCH(bool, left);
        w->grid->setColumnFormat(2, format);
        w->grid->setText(2, 0, "Amount");
        w->grid->activateCell(2, 1);
        w->type(typed);
        w->key(Qt::Key_Down);
        QCOMPARE(w->grid->text(2, 1), kept);
        QCOMPARE(w->rules, rule.isEmpty() ? QStringList() : QStringList{rule});
        QCOMPARE(w->grid->activeRow(), left ? 2 : 1);
        QVERIFY(!w->grid->isEditing());
    }

    // Every way of leaving a number cell meets its rule: a click elsewhere, a key closing it where it
    // stands, the window's own check; a refused value goes back to the one the cursor found there, and the
    // cursor stays. The focus leaving the grid keeps the text unchecked, for the window's check to refuse.
    void aBrokenNumberKeepsTheCursorHowEverItIsLeft()
    {
        const QStringList rule{"Rent takes numbers with at most two decimals from 0 to 999.99"};
        w->grid->setText(3, 0, "Rent");
        w->grid->setText(3, 1, "20");
        w->grid->activateCell(3, 1);
        w->type("1.234");
        w->log.clear();
        const QRect other = w->grid->visualRect(w->grid->model()->index(1, 3)); // the mark of row 2
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(w->log, (QStringList{"edit 3,1 0 1", "change 3,1", "refused 3,1"}));
        QVERIFY(!w->grid->isChecked(4, 2));
        QCOMPARE(w->rules, rule);
        QCOMPARE(w->grid->text(3, 1), QString("20.00"));

        w->type("1.234");
        w->log.clear();
        w->keysDown.clear();
        w->key(Qt::Key_F4);
        QCOMPARE(w->log, (QStringList{"edit 3,1 0 1", "change 3,1", "refused 3,1"}));
        QVERIFY(w->keysDown.isEmpty()); // the key did nothing
        QCOMPARE(w->grid->text(3, 1), QString("20.00"));
        QCOMPARE(w->grid->activeRow(), 1);

        w->type("1.234");
        w->log.clear();
        w->after->setFocus();
        QCOMPARE(w->log, (QStringList{"edit 3,1 0 1", "leave 3,1>-1,-1", "lost"}));
        QCOMPARE(w->grid->text(3, 1), QString("1.234"));
        QVERIFY(!w->grid->checkActiveNumber());
        QCOMPARE(w->grid->text(3, 1), QString("20.00"));
        QCOMPARE(w->rules, rule + rule + rule);

        w->grid->setFocus();
        w->type("1.23");
        w->key(Qt::Key_Down);
        QCOMPARE(w->grid->text(3, 1), QString("1.23"));
        QCOMPARE(w->grid->activeRow(), 2);
        QVERIFY(w->grid->checkActiveNumber());
    }

    // Only the operator's value meets the rule: a number the program wrote (a stored rating of 0) stands.
    void aValueTheProgramWroteIsNeverRefused()
    {
        w->grid->setColumnFormat(2, SpreadCellFormat::number(1, 1, 5));
        w->grid->setText(2, 1, "0");
        QCOMPARE(w->grid->text(2, 1), QString("0.0"));
        w->grid->activateCell(2, 1);
        w->key(Qt::Key_F2);
        w->key(Qt::Key_Down);
        QCOMPARE(w->grid->activeRow(), 2);
        QVERIFY(w->rules.isEmpty());
    }

    // The rule in words, for every kind of number cell the screens have.
    void ruleTexts()
    {
        QCOMPARE(SpreadCellFormat::amount(0, 0, 9999).ruleText("Paid"),
                 QString("Paid takes whole rupees from 0 to 9999"));
        QCOMPARE(SpreadCellFormat::amount(2, 0, 9999).ruleText("Disc."),
                 QString("Disc. takes rupees with at most two decimals from 0 to 9999"));
        QCOMPARE(SpreadCellFormat::amount(2, 0, 999999999999.99).ruleText("Rent / Day"),
                 QString("Rent / Day takes rupees with at most two decimals from 0 to 999999999999.99"));
        QCOMPARE(SpreadCellFormat::number(1, 1, 5).ruleText("Rating / 5"),
                 QString("Rating / 5 takes numbers with at most one decimal from 1 to 5"));
        QCOMPARE(SpreadCellFormat::number(0, 0, 99999999).ruleText("Last No."),
                 QString("Last No. takes whole numbers from 0 to 99999999"));
    }

    void keyPressCanChangeOrDropACharacter()
    {
        w->onKeyPress = [](int& keyAscii) {
            if (keyAscii == '\'')
                keyAscii = '`';
            if (keyAscii == 'x')
                keyAscii = 0;
        };
        w->grid->activateCell(2, 1);
        w->type("a'x");
        QCOMPARE(w->grid->text(2, 1), QString("a`"));
    }

    void keyDownCanSwallowAKey()
    {
        w->onKeyDown = [](int& key) {
            if (key == Qt::Key_Down)
                key = 0;
        };
        w->key(Qt::Key_Down);
        QVERIFY(w->log.isEmpty());
        QCOMPARE(w->grid->activeRow(), 1);
        QCOMPARE(w->keysDown, QList<int>{Qt::Key_Down});
    }

    void functionKeysReachKeyDownAndTheWindow()
    {
        w->key(Qt::Key_F4);
        w->grid->activateCell(2, 1);
        w->type("a");
        w->keysDown.clear();
        w->key(Qt::Key_F7); // with the cell open: it is closed first
        QCOMPARE(w->keysDown, QList<int>{Qt::Key_F7});
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->keysReachingWindow, (QList<int>{Qt::Key_F4, Qt::Key_F7}));
    }

    // A key with a meaning for the grid or its window acts on an open cell exactly as on a closed one, once
    // the cell is left: a move leaves it as any move does, Esc puts its text back, a function key or a move
    // with nowhere to go closes it where it stands (leaveCell for the cell itself). Only Left/Right in a cell
    // edited in place, Home/End and Backspace stay inside it. So on every line: rows 1, 2, 3 and 10 of a
    // sheet of 11 rows shown whole, and row 3 just after its cell was refused once. Cell (2, row) holds "XY";
    // "typed" types "z" over it, "F2" opens it and types "z" after it; the log is what the key raised.
    void keysActOnAnOpenCellAsOnAClosedOne_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("refusedBefore");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<bool>("open");

        const QStringList states{"closed", "typed", "F2"};
        const auto leave = [](int row, int newCol, int newRow) {
            return QStringList{QStringLiteral("leave 2,%1>%2,%3").arg(row).arg(newCol).arg(newRow)};
        };
        for (const auto& [row, refusedBefore] :
             {std::pair{1, false}, {2, false}, {3, false}, {10, false}, {3, true}}) {
            const QString line =
                QStringLiteral("row %1%2").arg(row).arg(refusedBefore ? " after a refusal" : "");
            // The outcome from a closed cell, and from an open one unless `inside` says the key stays in it.
            const auto add = [&](const char* name, int key, const QStringList& closedLog, int endCol,
                                 int endRow, const QStringList& insideIn = {}) {
                for (const QString& state : states) {
                    QStringList log = closedLog;
                    bool open = false;
                    if (insideIn.contains(state)) {
                        log.clear();
                        open = true;
                    } else if (state != u"closed") {
                        const QString here = QStringLiteral("2,%1").arg(row);
                        if (key == Qt::Key_Escape)
                            log.prepend(QStringLiteral("edit %1 0 0").arg(here));
                        else if (log.isEmpty())
                            log = QStringList{QStringLiteral("edit %1 0 1").arg(here),
                                              QStringLiteral("leave %1>%1").arg(here)};
                        else
                            log.prepend(QStringLiteral("edit %1 0 1").arg(here));
                    }
                    const bool stays = insideIn.contains(state);
                    QTest::addRow("%s, %s, %s", name, qPrintable(line), qPrintable(state))
                        << state << key << row << refusedBefore << log << (stays ? 2 : endCol)
                        << (stays ? row : endRow) << open;
                }
            };
            add("F4", Qt::Key_F4, {}, 2, row);
            add("F7", Qt::Key_F7, {}, 2, row);
            add("F6", Qt::Key_F6, {}, 2, row);
            add("F11", Qt::Key_F11, {}, 2, row);
            add("F1", Qt::Key_F1, {}, 2, row);
            add("Esc", Qt::Key_Escape, {}, 2, row);
            add("Enter", Qt::Key_Return, leave(row, 3, row), 3, row);
            add("Tab", Qt::Key_Tab, leave(row, 3, row), 3, row);
            add("Down", Qt::Key_Down, leave(row, 2, row + 1), 2, row + 1);
            if (row > 1) {
                add("Up", Qt::Key_Up, leave(row, 2, row - 1), 2, row - 1);
                add("Page Up", Qt::Key_PageUp, leave(row, 2, 1), 2, 1);
            } else {
                add("Up", Qt::Key_Up, {}, 2, 1); // nowhere to go
                add("Page Up", Qt::Key_PageUp, {}, 2, 1);
            }
            add("Page Down", Qt::Key_PageDown, leave(row, 2, 11), 2, 11);
            add("Right", Qt::Key_Right, leave(row, 3, row), 3, row, {"F2"});
            add("Left", Qt::Key_Left, leave(row, 1, row), 1, row, {"F2"});
            add("Home", Qt::Key_Home, leave(row, 1, row), 1, row, {"typed", "F2"});
        }
    }
    void keysActOnAnOpenCellAsOnAClosedOne()
    {
        QFETCH(QString, state);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(bool, refusedBefore);
        QFETCH(QStringList, log);
        QFETCH(int, endCol);
        QFETCH(int, endRow);
        QFETCH(bool, open);
        w->grid->setMaxRows(11);
        const int lastRowBottom = w->grid->rowViewportPosition(10) + w->grid->rowHeight(10);
        QVERIFY2(lastRowBottom <= w->grid->viewport()->height(), "the sheet is shown whole: a page holds it");
        if (refusedBefore) {
            // The cell's check refuses it once: Tab leaves the cursor on it, closed with what was typed.
            w->onLeave = [](int, int, int, int, bool& cancel) { cancel = true; };
            w->grid->activateCell(2, row);
            w->type("q");
            w->key(Qt::Key_Tab);
            QCOMPARE(w->grid->activeCol(), 2);
            QCOMPARE(w->grid->activeRow(), row);
            QVERIFY(!w->grid->isEditing());
            w->onLeave = nullptr;
        }
        w->grid->setText(2, row, "XY");
        w->grid->activateCell(2, row);
        if (state == u"F2")
            w->key(Qt::Key_F2);
        if (state != u"closed")
            w->type("z");
        QCOMPARE(w->grid->isEditing(), state != u"closed");
        w->log.clear();
        w->keysDown.clear();

        w->key(key);
        QCOMPARE(w->log, log);
        QCOMPARE(w->keysDown, QList<int>{key}); // after the cell was left, the key goes on
        QCOMPARE(w->grid->activeCol(), endCol);
        QCOMPARE(w->grid->activeRow(), endRow);
        QCOMPARE(w->grid->isEditing(), open);
        if (key == Qt::Key_Escape)
            QCOMPARE(w->grid->text(2, row), QString("XY"));
        else if (state != u"closed")
            QCOMPARE(w->grid->text(2, row), QString(state == u"typed" ? "z" : "XYz"));
    }

    // The checks of a cell closed for a key can refuse it: the key then does nothing at all.
    void aRefusedCellSwallowsTheKey()
    {
        w->onLeave = [](int, int, int, int, bool& cancel) { cancel = true; };
        w->grid->activateCell(2, 1);
        w->type("z");
        w->keysDown.clear();
        w->log.clear();
        w->key(Qt::Key_F4);
        QCOMPARE(w->log, (QStringList{"edit 2,1 0 1", "leave 2,1>2,1"}));
        QVERIFY(w->keysDown.isEmpty());
        QVERIFY(w->keysReachingWindow.isEmpty());

        // Putting the cursor back on the cell is a refusal too.
        w->onLeave = [this](int c, int r, int, int, bool&) { w->grid->activateCell(c, r); };
        w->type("q");
        w->keysDown.clear();
        w->key(Qt::Key_F7);
        QVERIFY(w->keysDown.isEmpty());
        QCOMPARE(w->grid->text(2, 1), QString("q"));
    }

    void spaceTicksACheckBox()
    {
        w->grid->activateCell(4, 2);
        w->key(Qt::Key_Space);
        QCOMPARE(w->log, (QStringList{"edit 4,2 1 0", "change 4,2", "edit 4,2 0 1"}));
        QVERIFY(w->grid->isChecked(4, 2));
        QCOMPARE(w->grid->text(4, 2), QString("1"));
        w->key(Qt::Key_Space);
        QVERIFY(!w->grid->isChecked(4, 2));
        QCOMPARE(w->grid->text(4, 2), QString());
    }

    void dataRowCountCountsHiddenColumnsAndTicks()
    {
        QCOMPARE(w->grid->dataRowCount(), 0);
        w->grid->setText(5, 3, "A"); // the hidden status column
        QCOMPARE(w->grid->dataRowCount(), 3);
        w->grid->setText(5, 3, QString());
        QCOMPARE(w->grid->dataRowCount(), 0);
        w->grid->setChecked(4, 2, true);
        QCOMPARE(w->grid->dataRowCount(), 2);
        w->grid->setChecked(4, 2, false); // a clear box is empty
        QCOMPARE(w->grid->dataRowCount(), 0);
        w->grid->setText(2, 1, " "); // blanks are text
        QCOMPARE(w->grid->dataRowCount(), 1);
    }

    void insertRowPutsABlankRowAndKeepsTheCount()
    {
        for (int r = 1; r <= 3; ++r)
            w->grid->setText(1, r, QStringLiteral("R%1").arg(r));
        w->grid->setLocked(2, -1, true); // a column setting
        w->grid->setLocked(1, 2, true);  // a cell's own setting
        w->grid->setBackColor(1, 2, Qt::yellow);
        w->grid->setCurrentCell(1, 2);
        w->grid->insertRow();

        QCOMPARE(w->grid->maxRows(), 3);
        QCOMPARE(w->grid->text(1, 2), QString());
        QCOMPARE(w->grid->text(1, 3), QString("R2")); // "R3" dropped off the end
        QCOMPARE(w->grid->text(1, 1), QString("R1"));
        QVERIFY(!w->grid->isLocked(1, 2));
        QCOMPARE(w->grid->backColor(1, 2), QColor(Qt::white));
        QVERIFY(w->grid->isLocked(1, 3)); // settings move with their row
        QCOMPARE(w->grid->backColor(1, 3), QColor(Qt::yellow));
        QVERIFY(w->grid->isLocked(2, 2)); // the new row takes the column's settings
    }

    void clearingTheWholeSheetKeepsLocksAndColours()
    {
        w->grid->setText(1, 1, "AB");
        w->grid->setText(5, 2, "E");
        w->grid->setChecked(4, 3, true);
        w->grid->setLocked(1, 1, true);
        w->grid->setBackColor(1, 1, Qt::yellow);
        w->grid->setCurrentCell(-1, -1);
        w->grid->clearText();
        QCOMPARE(w->grid->dataRowCount(), 0);
        QVERIFY(w->grid->isLocked(1, 1));
        QCOMPARE(w->grid->backColor(1, 1), QColor(Qt::yellow));
    }

    void minusOneAddressesWholeColumnsRowsAndSheet()
    {
        w->grid->setCurrentCell(1, -1);
        w->grid->setLocked(true);
        w->grid->setMaxRows(5);
        QVERIFY(w->grid->isLocked(1, 5)); // rows added later take the column's lock
        w->grid->setCurrentCell(1, 5);
        w->grid->setLocked(false);
        QVERIFY(!w->grid->isLocked(1, 5));
        QVERIFY(w->grid->isLocked(1, 4));

        w->grid->setCurrentCell(-1, 2);
        w->grid->setText("1");
        QCOMPARE(w->grid->text(2, 2), QString("1"));
        QVERIFY(w->grid->isChecked(4, 2));
        QCOMPARE(w->grid->text(3, 2), QString("1.00"));
        QCOMPARE(w->grid->text(2, 3), QString());

        w->grid->setCurrentCell(-1, -1);
        w->grid->setBackColor(Qt::red);
        QCOMPARE(w->grid->backColor(3, 3), QColor(Qt::red));
        w->grid->setLocked(false);
        QVERIFY(!w->grid->isLocked(1, 4)); // the sheet setting replaces the column's

        w->grid->setText(3, 0, "Rent / Day");
        QCOMPARE(w->grid->model()->headerData(2, Qt::Horizontal).toString(), QString("Rent / Day"));
        w->grid->setFontBold(-1, 0, true);
        QVERIFY(w->grid->isFontBold(-1, 0));
        QVERIFY(!w->grid->isFontBold(0, -1));
    }

    void manyRowsStayQuick()
    {
        w->grid->setMaxRows(5000);
        for (int r = 1; r <= 5000; ++r) {
            for (int c = 1; c <= 3; ++c)
                w->grid->setText(c, r, QStringLiteral("%1").arg(r));
        }
        QCOMPARE(w->grid->dataRowCount(), 5000);
        w->grid->setCurrentCell(1, -1);
        w->grid->setLocked(true);
        w->grid->activateCell(1, 4999);
        w->key(Qt::Key_Down);
        QCOMPARE(w->grid->activeRow(), 5000);
        w->grid->setCurrentCell(1, 1);
        w->grid->insertRow();
        QCOMPARE(w->grid->text(1, 5000), QString("4999"));
    }
};

QTEST_MAIN(tst_spreadgrid)
#include "tst_spreadgrid.moc"
