/*
 * Runs the entry of lines in a grid below a window's header fields, from opening a cell to sorting
 * the lines for the save. Opening a cell stores its text and marks cell and line as pending;
 * leaving it runs the screen's cell check, then at the end of a line its row check, after which
 * the next line is made ready. A hidden column beside the tick box holds a status letter per line,
 * from which saveLines() builds its lists. A command sets FormMode before it moves the focus,
 * because the grid's focus handler acts on it.
 */
#include "GridEntryForm.h"

#include "BlankText.h"
#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "fields/FieldChecks.h"
#include "fields/FieldLeave.h"
#include "fields/FormClearing.h"
#include "lookup/ShowLookupList.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString FocusTagSpread = QStringLiteral("spread");
// The line status kept in the hidden column: "A" for a line appended here, "E" for one loaded and
// left as it was, "U" for a loaded line in which a cell was opened and accepted.
const QString StatusAdded = QStringLiteral("A");
const QString StatusLoaded = QStringLiteral("E");
const QString StatusUpdated = QStringLiteral("U");
const QString HelpHint = QStringLiteral(", F1-Help");
const QString CellMessageCaption = QStringLiteral("Message");
// Grid columns and lines count from 1; index 0 is the heading and -1 stands for the whole column
// or line.
constexpr int KeyColumn = 1;

bool isBlank(const QString& text)
{
    return trimBlanks(text).isEmpty();
}

} // namespace

GridEntryForm::GridEntryForm(int markColumn, QWidget* parent) : DataEntryForm(parent), MarkColumn(markColumn)
{
    // The grid's frame is reached as frame(1) in the reset and the commands, so no other frame may
    // be added before it.
    QFrame* gridFrame = addFrame();
    auto* layout = new QVBoxLayout(gridFrame);
    spread = new SpreadGrid(gridFrame);
    spread->setObjectName(QStringLiteral("spread"));
    setControlTag(spread, FocusTagSpread);
    layout->addWidget(spread);
    spread->setMinimumHeight(240);
    // With MarkColumn 5, columns 1 to 4 take data, column 5 is the tick box and column 6 holds the
    // status.
    spread->setMaxCols(MarkColumn + 1);
    spread->setMaxRows(1);
    spread->setColumnFormat(MarkColumn, SpreadCellFormat::checkBox());
    spread->setColumnFormat(MarkColumn + 1, SpreadCellFormat::display());

    connect(spread, &SpreadGrid::editMode, this, &GridEntryForm::spread_EditMode);
    connect(spread, &SpreadGrid::leaveCell, this, [this](int col, int row, int newCol, int newRow, bool&) {
        spread_LeaveCell(col, row, newCol, newRow);
    });
    // The key arrives by reference but is handed on by value, so this handler cannot change it;
    // keyPress below passes the reference through because its handler replaces a character.
    connect(spread, &SpreadGrid::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers) { spread_KeyDown(key); });
    connect(spread, &SpreadGrid::keyPress, this, &GridEntryForm::spread_KeyPress);
    connect(spread, &SpreadGrid::numberRefused, this, &GridEntryForm::refuseNumber);
    connect(spread, &SpreadGrid::gotFocus, this, &GridEntryForm::spread_GotFocus);
    connect(spread, &SpreadGrid::enteredByClick, this, [this](int col, int) { showCellHint(col); });
}

// ---- lines

QString GridEntryForm::rowStatus(int row) const
{
    return spread->text(MarkColumn + 1, row);
}

void GridEntryForm::setRowStatus(int row, const QString& status)
{
    spread->setText(MarkColumn + 1, row, status);
}

bool GridEntryForm::isRowMarked(int row) const
{
    return spread->isChecked(MarkColumn, row);
}

bool GridEntryForm::isLineBlank(int row) const
{
    // The tick and the status lie outside the range, so a freshly appended line with status "A"
    // still counts as blank.
    for (int col = 1; col < MarkColumn; ++col) {
        if (!isBlank(spread->text(col, row)))
            return false;
    }
    return true;
}

void GridEntryForm::showLoadedLine(int row)
{
    setRowStatus(row, StatusLoaded);
    const QColor idle = idleFieldColour();
    // Locks the columns that identify a loaded line, so that its key stays as it was read. With
    // loadedKeyColumns() at 2, columns 1 and 2 are locked; at 0 the loop locks nothing.
    for (int col = KeyColumn; col <= loadedKeyColumns(); ++col) {
        spread->setLocked(col, row, true);
        spread->setBackColor(col, row, idle);
    }
}

bool GridEntryForm::isLoadedKeyCell(int col, int row) const
{
    // Column 1 counts as a key cell even when loadedKeyColumns() is 0. A line with an empty status
    // is treated as loaded, since the test is for anything but "A".
    return col >= KeyColumn && col <= std::max(KeyColumn, loadedKeyColumns()) &&
           rowStatus(row) != StatusAdded;
}

GridSaveLines GridEntryForm::saveLines() const
{
    GridSaveLines lines;
    const int last = spread->dataRowCount();
    for (int row = 1; row <= last; ++row) {
        // The order of the tests puts a line into one list at most: a tick wins over the status,
        // so a ticked "U" line is in ticked and not in updated. An unticked "E" line is in none.
        // Blank lines are not filtered out here.
        if (isRowMarked(row))
            lines.ticked << row;
        else if (rowStatus(row) == StatusAdded)
            lines.added << row;
        else if (rowStatus(row) == StatusUpdated)
            lines.updated << row;
    }
    return lines;
}

QColor GridEntryForm::windowBackground()
{
    return QApplication::palette().color(QPalette::Base);
}

void GridEntryForm::lockKeyCell(int row)
{
    spread->setLocked(KeyColumn, row, true);
    spread->setBackColor(KeyColumn, row, idleFieldColour());
}

void GridEntryForm::showKeyPrompt(KeyPrompt place, const QString& modeHint)
{
    setStatusPanelText(1, keyColumnPrompt(place));
    setStatusPanelText(2, modeHint + HelpHint);
}

void GridEntryForm::showGridError(const std::exception& e)
{
    // DbError carries its own message text; other exceptions have only what(), which is read as
    // UTF-8.
    const auto* db = dynamic_cast<const DbError*>(&e);
    Messages::show(db ? db->text() : QString::fromUtf8(e.what()));
}

// ---- scans

int GridEntryForm::lineForScan()
{
    // Looks for a line to receive a scan in three steps: the active line if it is new and its last
    // key column is blank, then the grid's last line if it is new and wholly blank, then whatever
    // line SetNextAddRow() makes active.
    int row = spread->activeRow();
    if (rowStatus(row) != StatusAdded ||
        !isBlank(spread->text(std::max(KeyColumn, loadedKeyColumns()), row))) {
        row = spread->maxRows();
        if (rowStatus(row) != StatusAdded || !isLineBlank(row)) {
            SetNextAddRow(spread->dataRowCount());
            row = spread->activeRow();
        }
    }
    spread->activateCell(KeyColumn, row);
    return row;
}

void GridEntryForm::dropScannedLine(int row)
{
    // Empties the data columns but leaves the status, so the line stays an "A" line and can take
    // the next scan.
    for (int col = KeyColumn; col < MarkColumn; ++col)
        spread->clearText(col, row);
    // Without an edit pending, leaving the grid or pressing F4 does not run the checks on the
    // emptied line.
    CellEditPending = false;
    RowEditPending = false;
    EditStartText.clear();
    spread->activateCell(KeyColumn, row);
    spread->setFocus(Qt::OtherFocusReason);
}

bool GridEntryForm::enterScannedLine(int row, const QStringList& cells)
{
    const auto refused = [this, row] {
        dropScannedLine(row);
        return false;
    };
    // All cells are written before the first check, so a check can read the other cells of the
    // line. The list must hold at most MarkColumn - 1 entries, because a longer one would write
    // into the tick and status columns.
    for (int i = 0; i < cells.size(); ++i)
        spread->setText(KeyColumn + i, row, cells.at(i));
    RowEditPending = true;
    for (int i = 0; i < cells.size(); ++i) {
        const int col = KeyColumn + i;
        // Set again for each cell because acceptCell() clears it.
        CellEditPending = true;
        EditStartText.clear();
        spread->setCurrentCell(col, row);
        if (!ValidateCell(col, row, col + 1, row, true))
            return refused();
        acceptCell(row);
    }
    if (!ValidateRow(row))
        return refused();
    lockKeyCell(row);
    // Cleared before moving on, so the accepted line is no longer pending when the cursor reaches
    // the next one.
    RowEditPending = false;
    SetNextAddRow(row);
    showKeyPrompt(KeyPrompt::RowAccepted, EditHint);
    spread->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- hooks with defaults

QString GridEntryForm::columnPrompt(int) const
{
    return QString();
}

QString GridEntryForm::keyColumnPrompt(KeyPrompt) const
{
    // By default the key column shows the same prompt whatever the occasion; a screen overrides
    // this to tell them apart.
    return columnPrompt(KeyColumn);
}

std::optional<GridLookup> GridEntryForm::keyColumnLookup() const
{
    return std::nullopt;
}

std::optional<GridLookup> GridEntryForm::columnLookup(int col, int) const
{
    return col == KeyColumn ? keyColumnLookup() : std::nullopt;
}

bool GridEntryForm::ValidateCell(int, int, int, int, bool)
{
    return true;
}

bool GridEntryForm::ValidateRow(int)
{
    return true;
}

bool GridEntryForm::beforeSaveTransaction()
{
    // A save can begin while a cell is still open, before its leave check has run, so that cell is
    // closed and checked here first. False stops the save.
    if (!spread->checkActiveNumber())
        return false;
    if (!spread->isEditing())
        return true;
    // The position is taken before editing ends and set again afterwards, so that the check works
    // on the cell that was open.
    const int col = spread->activeCol();
    const int row = spread->activeRow();
    spread->setEditing(false);
    spread->setCurrentCell(col, row);
    // The target equals the cell itself, which tells the check that the cursor is not moving on.
    if (!ValidateCell(col, row, col, row, true)) {
        refuseCell(col, row);
        return false;
    }
    // Gives a loaded line its "U" before the save collects its lines; otherwise the change in the
    // open cell would not be among the updated ones.
    acceptCell(row);
    return true;
}

QWidget* GridEntryForm::keyBox() const
{
    return text(0);
}

void GridEntryForm::FocusOrderEnd()
{
    // Entering the grid triggers spread_GotFocus(), which tests the required header fields.
    spread->setFocus(Qt::OtherFocusReason);
}

// ---- set-up, reset, commands

void GridEntryForm::beforeFirstReset()
{
    InitGrid();
}

void GridEntryForm::InitGrid()
{
    try {
        spread->setUserResize(false);
        // The status column is for the program and stays out of the operator's sight.
        spread->setColHidden(MarkColumn + 1, true);
        spread->setLocked(-1, -1, false);
        spread->setFontBold(-1, 0, true);
        spread->setFontBold(0, -1, true);
        spread->activateCell(1, 1);
        // The grid shows every column the screen has set up, side by side.
        spread->setMinimumWidth(spread->verticalHeader()->width() + spread->horizontalHeader()->length() +
                                spread->verticalScrollBar()->sizeHint().width() + 2 * spread->frameWidth());
    } catch (const std::exception& e) {
        showGridError(e);
    }
}

void GridEntryForm::resetExtras()
{
    // The cursor goes to the first line before the grid shrinks to one, so it does not stand on a
    // line that is removed.
    spread->activateCell(1, 1);
    spread->setMaxRows(1);
    frame(1)->setEnabled(false);
    BlankRowAtEnd = false;
}

void GridEntryForm::AEDproc(const QString& operation)
{
    using namespace CommandWords;
    try {
        SetFieldLists();
        frame(0)->setEnabled(true);
        frame(1)->setEnabled(true);
        // Text box 0 is used without a null test, so a screen must have registered it before a
        // command can run.
        QLineEdit* header = text(0);
        header->setEnabled(true);
        const bool headerHolds = !isBlank(header->text());
        if (operation == QLatin1String("add")) {
            FormMode = QStringLiteral("A");
            SetFieldColours(QStringLiteral("H"));
            ClearFormFields(this);
            spread->setMaxRows(1);
            spread->setBackColor(-1, -1, windowBackground());
            SetCommandEnabled(Search, false);
            header->setFocus(Qt::OtherFocusReason);
            // The single line left for adding is marked new; without "A" the save would not list
            // it among the added lines and its key cell would count as loaded.
            setRowStatus(1, StatusAdded);
        } else if (operation == QLatin1String("edit")) {
            FormMode = QStringLiteral("E");
            SetFieldColours(QStringLiteral("H"));
            if (headerHolds) {
                // With a record already shown, editing starts in the lines: the header is closed,
                // and the cursor goes to column 2 because column 1 holds the key of a loaded line.
                // With an empty header the operator first has to enter its key.
                frame(0)->setEnabled(false);
                SetFieldColours(QStringLiteral("D"));
                SetCommandEnabled(Search, false);
                spread->activateCell(2, 1);
                spread->setFocus(Qt::OtherFocusReason);
            } else {
                header->setFocus(Qt::OtherFocusReason);
            }
        } else if (operation == QLatin1String("delete")) {
            spread->setLocked(KeyColumn, -1, true);
            spread->setBackColor(KeyColumn, -1, idleFieldColour());
            FormMode = QStringLiteral("D");
            // The lines of a record on display are closed to the operator; afterHeaderLoaded()
            // opens the grid again once a header has been loaded.
            if (headerHolds)
                frame(1)->setEnabled(false);
            SetFieldColours(QStringLiteral("H"));
            header->setFocus(Qt::OtherFocusReason);
        } else {
            // An unknown operation leaves FormMode as it was and skips modeSteps(), though both
            // frames are enabled by then.
            return;
        }
        modeSteps(FormMode);
    } catch (const std::exception& e) {
        showGridError(e);
    }
}

void GridEntryForm::afterHeaderLoaded()
{
    if (FormMode == QLatin1String("A") && loadedLinesEntryColumn() > 0) {
        spread->activateCell(loadedLinesEntryColumn(), 1);
        spread->setFocus(Qt::OtherFocusReason);
    } else if (FormMode == QLatin1String("A")) {
        SetNextAddRow(spread->dataRowCount());
    } else if (FormMode == QLatin1String("E")) {
        spread->activateCell(1, 1);
    } else if (FormMode == QLatin1String("D")) {
        frame(1)->setEnabled(true);
        spread->setFocus(Qt::OtherFocusReason);
    }
}

void GridEntryForm::SetNextAddRow(int row)
{
    const int last = spread->dataRowCount();
    // Such a screen has a fixed set of lines: the cursor moves down one line, and on the last line
    // it stays without appending.
    if (const int entryColumn = loadedLinesEntryColumn(); entryColumn > 0) {
        if (row < last)
            spread->activateCell(entryColumn, row + 1);
        return;
    }
    if (row < last) {
        spread->setCurrentCell(KeyColumn, row + 1);
        spread->activateCell();
        return;
    }
    const int added = last + 1;
    spread->setMaxRows(added);
    spread->setRow(added);
    spread->insertRow();
    setRowStatus(added, StatusAdded);
    BlankRowAtEnd = true;
    spread->setBackColor(2, added, windowBackground());
    spread->activateCell(KeyColumn, added);
    showKeyPrompt(KeyPrompt::LineAppended, ResetHint);
    // A lock or idle colour set for a whole column may also cover the new line, so its first two
    // cells are opened explicitly.
    for (int col : {KeyColumn, 2}) {
        spread->setLocked(col, added, false);
        spread->setBackColor(col, added, windowBackground());
    }
}

// ---- the grid's events

void GridEntryForm::spread_GotFocus()
{
    using namespace CommandWords;
    const bool adding = FormMode == QLatin1String("A");
    if (!adding && FormMode != QLatin1String("E"))
        return;
    try {
        // Lines belong to a complete header: while a required field is empty, the header stays
        // open and the grid is not prepared.
        if (!CheckMandatoryFields(arrays(), RequiredFields, RequiredCount))
            return;
        SetToolbarButtonEnabled(Search, false);
        SetFieldColours(QStringLiteral("D"));
        frame(0)->setEnabled(false);
        setStatusPanelText(1, keyColumnPrompt(KeyPrompt::GridEntered));
        setStatusPanelText(2, ResetHint);
        const int col = spread->activeCol();
        const int row = spread->activeRow();
        if (adding || col != exemptColumn()) {
            // Has to come first, since setLocked(false) and activateCell() name no cell and work
            // on the current one. A loaded key cell stays locked, and while editing the exempt
            // column is left out of this step.
            spread->setCurrentCell(col, row);
            if (!isLoadedKeyCell(col, row))
                spread->setLocked(false);
            spread->activateCell();
            if (!adding)
                SetCommandEnabled(Search, false);
        }
        if (col == exemptColumn()) {
            spread->activateCell(col, row);
            return;
        }
        spread->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        showGridError(e);
    }
}

void GridEntryForm::spread_EditMode(int col, int row, int mode, bool changeMade)
{
    // Mode 1 without a change is the moment a cell opens. The text is taken then, before typing
    // alters it, so refuseCell() can put it back.
    if (mode != 1 || changeMade)
        return;
    const QString text = spread->text(col, row);
    EditStartText = isBlank(text) ? QString() : text;
    CellEditPending = true;
    RowEditPending = true;
}

void GridEntryForm::spread_LeaveCell(int col, int row, int newCol, int newRow)
{
    try {
        leaveCell(col, row, newCol, newRow);
    } catch (const std::exception& e) {
        showGridError(e);
    }
}

// The cell-leave rule. The move the operator asked for is never cancelled here: activating another cell
// replaces it.
void GridEntryForm::leaveCell(int col, int row, int newCol, int newRow)
{
    using namespace CommandWords;
    spread->setCurrentCell(col, row);
    // Runs before the tests below, so columnPrompt() must also accept -1, the target column when
    // the grid is left.
    showCellHint(newCol);
    if (FormMode == QLatin1String("Z"))
        return;
    // No check runs when the focus has gone to another program or to Cancel, so a bad cell cannot
    // hold up a cancel.
    QWidget* control = activeControl();
    if (!isFormOrMainWindowActive(this) || controlTag(control) == FocusTag::Cancel)
        return;
    // A target of -1 means the focus leaves the grid. Nothing needs checking if no line is pending
    // or the focus is still on a part of the grid.
    const bool leavingGrid = newCol == -1 || newRow == -1;
    if (leavingGrid && (!RowEditPending || spread->owns(control)))
        return;
    if (newRow == row && newCol < col)
        return;
    // While LookupTable is set, the key cell can lose the focus without being checked, and its
    // edit stays pending.
    if (!isBlank(LookupTable) && newCol == -1 && col == KeyColumn)
        return;

    const int last = spread->dataRowCount();
    // Going up from the last line: the key of the line reached is locked, and a last line with
    // nothing in it may be left without a check. Its pending flags are dropped, and BlankRowAtEnd
    // lets F4 return to it instead of appending another.
    if (row == last && newRow < row && newRow != -1) {
        lockKeyCell(newRow);
        if (isBlank(spread->text(KeyColumn, row)))
            spread->clearText(2, row);
        if (!RowEditPending)
            return;
        bool allBlank = true;
        for (int c = 1; c < MarkColumn; ++c) {
            if (isBlank(spread->text(c, row))) {
                spread->clearText(c, row);
                continue;
            }
            BlankRowAtEnd = false;
            allBlank = false;
            break;
        }
        if (allBlank) {
            BlankRowAtEnd = true;
            RowEditPending = false;
            CellEditPending = false;
            return;
        }
    }

    if (!ValidateCell(col, row, newCol, newRow, true)) {
        refuseCell(col, row);
        return;
    }
    acceptCell(row);
    if (newCol == col && newRow == row)
        return; // closed where it stands, for a key that acts on the grid next

    // Reaching lineEndColumn() ends the line. If that is 5, a move from column 4 to 5 runs the row
    // check, while 2 to 3 on the same line does not.
    const bool lineFinished = newCol >= lineEndColumn();
    if (!lineFinished) {
        if (newRow != row) {
            // Changing lines early also runs the row check if the line is pending. A target line
            // of -1 fits neither branch, so leaving the grid this way ends with the cell check.
            if (newRow != -1 && RowEditPending) {
                rowCheck(row, newRow);
            } else if (row < newRow && newRow == spread->maxRows()) {
                spread->setRow(newRow);
                showKeyPrompt(KeyPrompt::MovedDownOntoLastLine, EditHint);
                spread->activateCell(KeyColumn, newRow);
            }
        } else if (col == KeyColumn) {
            // From the key cell the cursor goes to column 2 even if a column further right was
            // clicked, short of the line's end.
            spread->activateCell(2, row);
            setStatusPanelText(1, columnPrompt(2));
            setStatusPanelText(2, EditHint);
            SetCommandEnabled(Search, false);
        }
        return;
    }
    rowCheck(row, newRow);
}

void GridEntryForm::showCellHint(int col)
{
    using namespace CommandWords;
    setStatusPanelText(1, columnPrompt(col));
    setStatusPanelText(2, col == KeyColumn ? EditHint + HelpHint : EditHint);
    if (col != KeyColumn)
        SetCommandEnabled(Search, false);
    // In idle mode the browse hint replaces the entry hint set above.
    if (FormMode == QLatin1String("Z"))
        setStatusPanelText(2, BrowseHint);
}

// A cell whose check refused it: its text from before the edit, and the cursor back on it.
void GridEntryForm::refuseCell(int col, int row)
{
    // Needs the text stored when the cell was opened; with EditStartText empty the cell becomes
    // blank.
    spread->setText(col, row, EditStartText);
    EditStartText.clear();
    if (col == KeyColumn)
        showKeyPrompt(KeyPrompt::CellRefused, ResetHint);
    spread->activateCell(col, row);
    spread->setFocus(Qt::OtherFocusReason);
}

// A cell whose check passed: a loaded line it was opened in becomes "U".
void GridEntryForm::acceptCell(int row)
{
    // An added line keeps "A" however often it is edited, so the save inserts it rather than
    // looking for a stored line to update.
    if (CellEditPending && rowStatus(row) != StatusAdded)
        setRowStatus(row, StatusUpdated);
    CellEditPending = false;
    EditStartText.clear();
}

// A number cell left with a value that breaks its rule goes back to the value it had, and keeps the cursor.
void GridEntryForm::refuseNumber(int, int, const QString& rule)
{
    Messages::show(rule, CellMessageCaption, Messages::Icon::Exclamation);
    spread->setFocus(Qt::OtherFocusReason);
}

// The row check of the line being left; then the next line, or back into the refused line.
void GridEntryForm::rowCheck(int row, int newRow)
{
    if (ValidateRow(row)) {
        if (!isBlank(spread->text(KeyColumn, row)))
            lockKeyCell(row);
        // Going down or staying on the line leads to the next one, appended if needed; going up
        // leaves the cursor where the operator moved it.
        if (newRow >= row)
            SetNextAddRow(row);
        showKeyPrompt(KeyPrompt::RowAccepted, EditHint);
    } else {
        // Keeps the refused line's cell pending, so it is taken as edited when it is next
        // accepted.
        CellEditPending = true;
        spread->setRow(row);
        spread->activateCell();
    }
    spread->setFocus(Qt::OtherFocusReason);
}

void GridEntryForm::spread_KeyDown(int key)
{
    try {
        const int col = spread->activeCol();
        const int row = spread->activeRow();
        // Escape and F7 treat the last line differently while it is new: Escape empties it, and F7
        // does not tick it, since it has not been stored yet.
        const bool newLastLine = row == spread->dataRowCount() && rowStatus(row) == StatusAdded;
        switch (key) {
        case Qt::Key_Space:
            // Into a cell the operator types in: Space ticks a check box, and display cells stay as loaded.
            if (row > 1 && isBlank(spread->text(col, row)) && spread->columnFormat(col).isTypeable() &&
                spread->isCellEditable(col, row))
                spread->setText(col, row, spread->text(col, row - 1));
            break;
        case Qt::Key_Escape:
            if (newLastLine) {
                // Clears from the entry column on, so the loaded columns before it survive. With
                // an entry column of 3, columns 1 and 2 keep their text; with 0, clearing starts
                // at column 1.
                for (int c = std::max(1, loadedLinesEntryColumn()); c < MarkColumn; ++c)
                    spread->clearText(c, row);
                spread->setChecked(MarkColumn, row, false);
                spread->activateCell(KeyColumn, row);
            }
            break;
        case Qt::Key_F7:
            // Toggles the tick that puts the line into the ticked list of the save; a pending line
            // has to be closed first.
            if (!RowEditPending && !newLastLine)
                spread->setChecked(MarkColumn, row, !isRowMarked(row));
            break;
        case Qt::Key_F4:
            closeLineWithF4();
            break;
        case Qt::Key_F1:
            columnLookupF1(col);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        showGridError(e);
    }
}

void GridEntryForm::closeLineWithF4()
{
    const int row = spread->activeRow();
    spread->setCurrentCell(spread->activeCol(), row);
    if (RowEditPending) {
        // A refused line stays pending and keeps the focus, and no further line is made.
        if (!ValidateRow(row)) {
            spread->setFocus(Qt::OtherFocusReason);
            return;
        }
        spread->setBackColor(KeyColumn, row, idleFieldColour());
        showKeyPrompt(KeyPrompt::RowClosedByF4, EditHint);
        spread->setFocus(Qt::OtherFocusReason);
        RowEditPending = false;
    }
    // A line appended at the end waits there only while it is blank: once the clerk has filled it, F4 closes
    // it and appends the next one, on every line as on the first.
    const int last = spread->dataRowCount();
    const bool lineWaiting = BlankRowAtEnd && isLineBlank(last);
    SetNextAddRow(lineWaiting ? last - 1 : last);
}

void GridEntryForm::columnLookupF1(int col)
{
    const int row = spread->activeRow();
    const std::optional<GridLookup> lookup = columnLookup(col, row);
    const bool loadedLine = rowStatus(row) == StatusLoaded || rowStatus(row) == StatusUpdated;
    // The key of a loaded line identifies its stored record, so F1 may not replace it; on an added
    // line the same cell takes the chosen code.
    if (!lookup || (loadedLine && isLoadedKeyCell(col, row)))
        return;
    RowEditPending = true;
    spread->setCurrentCell(col, row);
    ShowLookupList(lookup->request);
    // The list hands its choice back through the shared LookupCode and LookupName. They are
    // emptied afterwards so that the next lookup does not find an old choice.
    spread->setText(col, row, LookupCode);
    if (lookup->nameColumn > 0)
        spread->setText(lookup->nameColumn, row, LookupName);
    LookupName.clear();
    LookupCode.clear();
    // A chosen code counts as an edit, so accepting the cell turns a loaded line into "U".
    CellEditPending = true;
}

void GridEntryForm::spread_KeyPress(int& keyAscii)
{
    // Replaced through the reference before the cell receives it, in whichever column the key is
    // typed: 5' is entered as 5`.
    if (keyAscii == '\'')
        keyAscii = '`';
}
