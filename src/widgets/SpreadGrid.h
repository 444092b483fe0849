#pragma once

#include "SpreadGridCell.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QTableView>

#include <optional>

class QLineEdit;
class SpreadGridModel;

// The spreadsheet grid of the entry windows. Columns and rows count from 1; row 0 is the heading row and
// column 0 the line-number column.
//
// Two cells matter. The *current* cell (col(), row()) is where the program reads and writes: text, check
// value, lock, back colour, bold; a col or row of -1 addresses every column or every row. The *active* cell
// (activeCol(), activeRow()) holds the operator's cursor; activateCell() puts it on the current cell.
// Every accessor also has a direct form taking (col, row).
//
// Events (signals, delivered directly):
// - leaveCell(col, row, newCol, newRow, cancel): raised BEFORE the cursor moves by key or mouse. Setting
//   cancel keeps the cursor; activating a cell inside the handler replaces the move. A click that brings
//   the focus into the grid from another control of its window leaves no cell (the operator was in none):
//   after gotFocus it puts the cursor on the clicked cell as activateCell does, and raises
//   enteredByClick(col, row) for it. Raised with newCol and
//   newRow -1 when the focus leaves the grid, also for another window (a dialog); at that moment
//   QApplication::focusWidget() is the widget taking the focus, while the window's own focusWidget() is still
//   the grid (or its cell editor, see owns()) when the focus went to another window. Raised with newCol and
//   newRow the cell itself when a key closes the open cell where it stands (see Keys); setting cancel or
//   activating a cell then swallows the key. Moves made by the program (activateCell) raise nothing.
// - editMode(col, row, mode, changeMade): mode 1 when a cell opens for typing (changeMade false; the cell
//   still holds the text it had, also when a typed character is about to replace it), mode 0 when it closes,
//   changeMade telling whether its text differs from the text it was opened with. Ticking a check box raises
//   both around its change.
// - change(col, row): the operator changed the cell's text (each typed character, each tick).
// - keyDown(key, modifiers): every key the grid receives, first; key is a Qt::Key, set it to 0 to swallow
//   the key. Keys the grid does not use (F-keys among them) then go on to the parent widgets.
// - keyPress(keyAscii): each typed character (and Backspace, 8) before the cell takes it; change it, or set
//   it to 0 to drop it.
// - numberRefused(col, row, rule): the cursor was to leave a number cell whose text breaks the cell's rule
//   (SpreadCellFormat::breaksRule), or a character typed into an amount cell breaks the amount's rule
//   (SpreadCellFormat::typingRefusal); rule says the rule in words, for the window to show. A refused
//   character leaves the cell as it was, open or closed, also while the message takes the focus.
// - gotFocus() / lostFocus(): the focus enters or leaves the grid within its window; moving to another window
//   and back raises neither (leaveCell with -1 still comes).
//
// Keys: arrows move; Enter and Tab move to the next column, then to the first column of the next row;
// Shift+Tab back; Home/End, Ctrl+Home/Ctrl+End, PageUp/PageDown. Hidden columns are skipped. A character
// typed (or pasted) into an unlocked cell that is not open replaces its text: the cell opens holding just
// that character (filtered by the column's format), and Left/Right still leave it as they leave a closed
// cell. Text that a keyDown handler writes into the cell for that very key stays, and the character goes
// after it. Backspace opens a closed cell the same way, taking its last character off. F2, a double click or
// a click into the open cell's text edit it in place: the text kept, the caret at its end, Left/Right moving
// the caret. In any open cell Home/End move within its text. Esc closes an open cell and restores its earlier
// text. Space or a click ticks an unlocked check box. A locked cell cannot be typed into while protect() is
// on (the default), nor can a display-only cell.
//
// In an open cell the keys that edit its text stay inside it: characters, Backspace, Delete, Home/End, and
// Left/Right while it is edited in place (F2 turns typing into editing in place). The keys that act on the
// grid or its window act exactly as on a closed cell, once the cell is left: Esc first puts the earlier text
// back; a key that moves the cursor leaves the cell as any move does; a function key other than F2, or a
// move key with nowhere to go (Up in row 1), closes the cell where it stands with its leave checks (the
// number rule, then leaveCell for the cell itself). A refusal there swallows the key.
//
// A number cell is left only with a value that keeps its rule: when the operator's text breaks the rule, a
// move (by key or mouse) or a key closing the cell is refused as a whole; the cell closes going back to the
// value the cursor found (a refused value changes nothing), the cursor stays on it, and numberRefused is
// raised. A text the cursor found in the cell (loaded by the program) is never refused. A paste is one
// entry: when the cell refuses a character of it in words, none of it goes in and the cell stays as it was.
// The focus leaving the grid closes the cell as typed and checks nothing; checkActiveNumber() lets a window
// make the same check itself (before a save).
//
// The program writing into the open cell (setText, clearText) or moving the cursor closes the cell first
// (editMode 0), so a key handler that empties a cell on Esc keeps it empty. While the grid's window is being
// closed or destroyed nothing is raised. The 0-based QTableView members (setRowHeight, setColumnHidden ...)
// are not the grid's interface; use the 1-based ones below.
class SpreadGrid : public QTableView
{
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // Size of the sheet; dataRowCount() is the last row with text in any column, hidden ones included (a
    // clear check box counts as empty), 0 when none.
    int maxCols() const;
    void setMaxCols(int cols);
    int maxRows() const;
    void setMaxRows(int rows);
    int dataRowCount() const;

    // Column and row set-up (col -1: every column).
    void setColumnFormat(int col, const SpreadCellFormat& format);
    SpreadCellFormat columnFormat(int col) const;
    void setColHidden(int col, bool hidden);
    bool isColHidden(int col) const;
    // A column's width in characters of the grid's font, following the font when it changes; col 0: the
    // line-number column. Where that width cannot show the column's heading, its widest text or its check
    // box uncut, the column is made just wide enough. Headings wrap at blanks into the height of the heading
    // row.
    void setColWidthChars(int col, double characters);
    // The widest text the column's cells hold by design (a code of full length, the largest amount, a date).
    void setColWidestText(int col, const QString& text);
    void setRowHeightPoints(int row, double points); // row 0: the heading row; -1: every data row
    void setUserResize(bool allowed);                // off by default

    // The current cell.
    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCol(int col) { m_col = col; }
    void setRow(int row) { m_row = row; }
    void setCurrentCell(int col, int row);

    QString text() const { return text(m_col, m_row); }
    void setText(const QString& text) { setText(m_col, m_row, text); }
    bool isChecked() const { return isChecked(m_col, m_row); }
    void setChecked(bool checked) { setChecked(m_col, m_row, checked); }
    bool isLocked() const { return isLocked(m_col, m_row); }
    void setLocked(bool locked) { setLocked(m_col, m_row, locked); }
    QColor backColor() const { return backColor(m_col, m_row); }
    void setBackColor(const QColor& colour) { setBackColor(m_col, m_row, colour); }
    bool isFontBold() const { return isFontBold(m_col, m_row); }
    void setFontBold(bool bold) { setFontBold(m_col, m_row, bold); }
    void clearText() { clearText(m_col, m_row); }
    void insertRow() { insertRow(m_row); }
    void activateCell() { activateCell(m_col, m_row); }

    // The same by position. Row 0 reads and writes the column headings. A read of a range gives its first
    // cell. Check boxes read as text "1" when ticked and "" when clear; setText("1") ticks, any other clears.
    // Number cells show the given number with their decimals.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    bool isChecked(int col, int row) const;
    void setChecked(int col, int row, bool checked);
    bool isLocked(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    QColor backColor(int col, int row) const;
    void setBackColor(int col, int row, const QColor& colour);
    bool isFontBold(int col, int row) const; // (0, -1) the line-number column, (-1, 0) the heading row
    void setFontBold(int col, int row, bool bold);
    void clearText(int col, int row); // text and check values; locks, colours and formats stay
    // A blank row with the columns' own settings goes in before `row`; the rows below move down and the last
    // row drops off, so the row count stays.
    void insertRow(int row);
    void activateCell(int col, int row);

    bool protect() const { return m_protect; }
    void setProtect(bool on) { m_protect = on; }
    bool isCellEditable(int col, int row) const;

    int activeCol() const { return m_activeCol; }
    int activeRow() const { return m_activeRow; }
    bool isEditing() const { return m_editing; }
    // Opens the active cell for editing in place (when it can be), as F2 does, or closes it.
    void setEditing(bool open);
    // The number rule of the active cell, checked as leaving the cell checks it: false, with the cell closed
    // holding the value the cursor found and numberRefused raised, when the operator's text there breaks
    // the rule.
    bool checkActiveNumber();

    // Theme: the area around the cells and the headings' text.
    void setGrayAreaColor(const QColor& colour);
    void setHeadingTextColor(const QColor& colour);

    // True for the grid and for the editor it opens over a cell.
    bool owns(const QWidget* widget) const;

signals:
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void editMode(int col, int row, int mode, bool changeMade);
    void change(int col, int row);
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void keyPress(int& keyAscii);
    void numberRefused(int col, int row, const QString& rule);
    void gotFocus();
    void lostFocus();
    // The click that brought the focus into the grid put the cursor on this cell (see leaveCell).
    void enteredByClick(int col, int row);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // How the open cell was opened: typing replaced its text and Left/Right leave it; editing in place kept
    // its text and Left/Right move the caret.
    enum class OpenedBy { Typing, InPlace };

    void handleKey(QKeyEvent* event);
    bool leaveOpenCellFor(int key, Qt::KeyboardModifiers modifiers);
    bool closeCellInPlace();
    std::optional<QPoint> moveTarget(int key, Qt::KeyboardModifiers modifiers) const;
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    void requestMove(int newCol, int newRow);
    void syncCurrentIndex();
    int nextVisibleCol(int from, int step) const;
    void typeCharacter(QChar typed, bool replace);
    void backspace(QKeyEvent* event);
    void pasteClipboard(bool replace);
    // Where a character typed now goes: the text it joins and the part of it that it replaces.
    struct TypingSpot {
        QString text;
        int selStart = 0;
        int selLength = 0;
    };
    TypingSpot typingSpot(bool replace) const;
    void insertIntoEditor(QChar typed, bool replace);
    void refuseTyping(int col, int row, const QString& rule);
    void forwardToEditor(QKeyEvent* event);
    bool openEditor(OpenedBy how);
    void editInPlace();
    void closeEditor(bool commit);
    void closeEditorIfWithin(int col, int row);
    void noteFoundText();
    void noteFoundTextIfWithin(int col, int row);
    void placeEditor();
    void fitColumns();
    void toggleCheck(int col, int row);
    bool isClosing() const;
    void focusEntered();
    void focusLeft();
    void focusMovedElsewhere(QWidget* now);

    SpreadGridModel* m_model;
    QLineEdit* m_editor;
    int m_col = 1;
    int m_row = 1;
    int m_activeCol = 1;
    int m_activeRow = 1;
    bool m_protect = true;
    bool m_editing = false;
    OpenedBy m_openedBy = OpenedBy::Typing;
    int m_editCol = 0;
    int m_editRow = 0;
    QString m_editStartText;
    QString m_foundText; // the active cell's text as the cursor found it there, or the program wrote it
    bool m_syncingEditor = false;
    bool m_forwardingKey = false;
    bool m_refusingKey = false; // a typed character is being refused: the focus leaving leaves no cell
    bool m_focusWithin = false;
    bool m_enteredByClick = false; // the focus came in with a click that has not reached the grid yet
    bool m_rowHeightSet = false;   // the default row height follows the font until it is set
    quint64 m_activations = 0;
    QHash<int, double> m_widthChars;   // by column, as set
    QHash<int, QString> m_widestTexts; // by column
    QMetaObject::Connection m_focusConnection;
};
