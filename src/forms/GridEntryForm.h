#pragma once

#include "DataEntryForm.h"

#include <QColor>
#include <QList>
#include <QStringList>

class SpreadGrid;

// The places where the grid windows show the prompt of their key column (most windows show one text in all).
enum class KeyPrompt {
    GridEntered,           // the grid takes the focus
    LineAppended,          // SetNextAddRow appended a line
    RowClosedByF4,         // F4 closed a line whose row check passed
    MovedDownOntoLastLine, // the cursor moved down onto the grid's last line
    RowAccepted,           // a line passed its row check on leaving it
    CellRefused,           // the key cell was refused by the cell check
};

// F1 in the key column: the pick-list, and the column that receives the chosen name (0: none).
struct GridLookup {
    LookupRequest request;
    int nameColumn = 0;
};

// The lines of the grid as the save treats them (line numbers).
struct GridSaveLines {
    QList<int> ticked;  // delete mark set: deleted from the table, never inserted
    QList<int> added;   // "A" lines without the mark
    QList<int> updated; // "U" lines without the mark
};

// The record window with a detail grid below its header. Columns 1 to MarkColumn - 1 hold the line's data
// (column 1 its key, locked once the line is accepted), column MarkColumn is the delete mark (a check box)
// and the hidden column MarkColumn + 1 the line's `RowStatus`: "A" a new line, "E" a loaded line, "U" a
// loaded line one of whose cells was opened for typing (or filled by F1) and passed the cell check. The key
// cells of a loaded line (column 1, or more where the screen says so) stay locked (neither the got-focus
// step nor F1 changes them), since the save finds the stored row by that key.
//
// The frame runs the grid: its set-up, its part of the reset and of the commands, the passage from the
// header into the grid, the cell-leave rule (cell check, then row check, then the next line), and the grid
// keys Space (copy the cell above into an empty cell the operator types in, from line 2 down), Esc (empty a
// new last line), F7 (delete mark), F4 (close the line, then go to the blank line waiting at the end, or
// append one when the last line holds data, on every line alike) and F1 (the lookup of the column the
// cursor is in). Esc in the grid never asks to cancel. A key typed into an open cell acts as on a closed
// one: the grid first closes the cell, and a cell closed where it stands for a key passes the cell check
// alone (no row check, no move). A number cell refused by its rule shows the rule in a message (caption
// "Message"), as the screens' cell checks do.
//
// A screen derives from it, lays out its header in frame(0), sets the grid's data columns (formats,
// headings, widths) in its constructor, and supplies the hooks below together with those of DataEntryForm.
// Its header check (checkField of the header box) loads the lines through display_record (marking each
// with showLoadedLine) and then calls afterHeaderLoaded.
class GridEntryForm : public DataEntryForm
{
    Q_OBJECT
public:
    // markColumn: the delete-mark column; the grid gets markColumn + 1 columns.
    explicit GridEntryForm(int markColumn, QWidget* parent = nullptr);

    void AEDproc(const QString& operation) override;
    // Moves to column 1 of the line after `row`, or appends a new line when `row` is the last data line.
    // A grid whose lines come only from loads (loadedLinesEntryColumn) moves to its entry column of the next
    // line and never appends.
    void SetNextAddRow(int row);

    SpreadGrid* grid() const { return spread; }
    int markColumn() const { return MarkColumn; }
    QString rowStatus(int row) const;
    bool isRowMarked(int row) const;

protected:
    SpreadGrid* spread = nullptr;
    const int MarkColumn;
    bool CellEditPending = false;
    bool RowEditPending = false;
    bool BlankRowAtEnd = false;
    QString EditStartText;

    // ---- hooks of the grid windows
    // Status panel 1 while column `col` is entered (empty for none).
    virtual QString columnPrompt(int col) const;
    // The key column's prompt at each place; the prompt of column 1 unless the screen words one otherwise.
    virtual QString keyColumnPrompt(KeyPrompt place) const;
    // The column in which the grid's got-focus step unlocks nothing in edit mode (0: none).
    virtual int exemptColumn() const { return 0; }
    // F1 in the key column (none).
    virtual std::optional<GridLookup> keyColumnLookup() const;
    // F1 in column `col` of line `row`: the key column's lookup, none elsewhere, unless the screen gives a
    // column its own.
    virtual std::optional<GridLookup> columnLookup(int col, int row) const;
    // How many columns from column 1 on make up a loaded line's key: locked when the line is loaded, never
    // opened by the got-focus step, and not refilled by F1 (1).
    virtual int loadedKeyColumns() const { return 1; }
    // Moving into this column or a later one finishes the line: its row check runs (the delete mark).
    virtual int lineEndColumn() const { return MarkColumn; }
    // Where the lines come from. 0 (the default): they are typed in; F4 and SetNextAddRow append a new last
    // line and the cursor goes to its column 1. A column: every line comes from a load; F4 and SetNextAddRow
    // never append, the cursor goes on to this column of the next line, the load leaves it there on line 1
    // while adding, and Esc on a new last line empties only this column and those after it.
    virtual int loadedLinesEntryColumn() const { return 0; }
    // The check of the cell being left, with its own messages; col/row the cell left, newCol/newRow the
    // cell entered (-1 when the focus leaves the grid).
    virtual bool ValidateCell(int col, int row, int newCol, int newRow, bool flag);
    // The check of a line being left or closed with F4, with its own messages; it leaves current the column
    // the cursor should return to when it fails.
    virtual bool ValidateRow(int row);

    // ---- services for the screens
    void setRowStatus(int row, const QString& status);
    // A line the loader has filled: "E", its key cells locked.
    void showLoadedLine(int row);
    // The end of the header check: a new line to type into (adding), line 1 (editing), or the grid
    // (deleting).
    void afterHeaderLoaded();
    GridSaveLines saveLines() const;
    // True when no data column of the line holds anything but blanks.
    bool isLineBlank(int row) const;
    // The colour of appended lines and of the grid when adding starts.
    static QColor windowBackground();
    // A code scanned into the grid (ScanWatch, once what the scan typed into a cell is put back) fills a line
    // at once. lineForScan: the line it fills, the cursor put on its column 1: the cursor's line when it is a
    // new line whose last key cell is empty (what the clerk typed in the others stays), else the blank new
    // line at the end, else a line appended. enterScannedLine: the texts go into the line's cells from column
    // 1 on, each checked as the cursor leaving it rightward checks it, then the line as leaving it downward;
    // taken, the next line opens as after a line typed and left, ready for the next scan; refused (the check
    // said why), the line is emptied again with the cursor on its column 1. True when taken.
    int lineForScan();
    bool enterScannedLine(int row, const QStringList& cells);
    // A scan refused before its line was filled (the window said why): the line emptied, as above.
    void dropScannedLine(int row);

    // ---- DataEntryForm hooks the grid frame fills
    // The cursor's cell must keep its number rule (else the save stops with the rule's message). A cell
    // still open for typing when the save starts is closed as if the cursor left it for itself: it keeps its
    // text, runs the cell check (a refusal stops the save) and a loaded line becomes "U", so nothing typed is
    // lost. A screen that overrides this calls it first.
    bool beforeSaveTransaction() override;
    QWidget* keyBox() const override;
    void resetExtras() override;
    void beforeFirstReset() override;
    void FocusOrderEnd() override;

private:
    void InitGrid();
    void spread_EditMode(int col, int row, int mode, bool changeMade);
    void spread_LeaveCell(int col, int row, int newCol, int newRow);
    void spread_KeyDown(int key);
    void spread_KeyPress(int& keyAscii);
    void spread_GotFocus();
    void leaveCell(int col, int row, int newCol, int newRow);
    // The status bar and the toolbar for the cell the cursor enters, by key or by click.
    void showCellHint(int col);
    void refuseCell(int col, int row);
    void acceptCell(int row);
    void refuseNumber(int col, int row, const QString& rule);
    void rowCheck(int row, int newRow);
    void closeLineWithF4();
    void columnLookupF1(int col);
    bool isLoadedKeyCell(int col, int row) const;
    void lockKeyCell(int row);
    void showKeyPrompt(KeyPrompt place, const QString& modeHint);
    void showGridError(const std::exception& e);
};
