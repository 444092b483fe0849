/*
 * Runs an editing window for one code table: a grid with a code, a description, perhaps a third
 * value, and a delete mark per row. The add and edit commands load the table into the grid and
 * into an in-memory set of work records; leaving a row checks it and stores it there, and the save
 * command writes the whole set to the database in one go. The form mode, the pending-change flag
 * and the work records are shared by the commands and the grid events. After a save or cancel the
 * window goes back to idle, with its frame disabled.
 */
#include "GridMasterForm.h"

#include "CodeTableChecks.h"
#include "CodeTableLists.h"
#include "CodeTableSql.h"
#include "ErrorText.h"
#include "Messages.h"
#include "OfficeDocument.h"
#include "ProgramState.h"
#include "SaveRefusal.h"
#include "SpreadGrid.h"
#include "WaitCursor.h"
#include "WindowStatusBar.h"
#include "fields/ApplyTheme.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "mainwindow/MdiMainMenu.h"
#include "printing/ReportError.h"
#include "printing/ShowDocument.h"
#include "printing/ShowPreview.h"

#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <stdexcept>

namespace
{

using namespace CommandWords;

// At 96 dots an inch one pixel is 1440 / 96 = 15 twips; the integer division in pixels() drops any
// remainder, so 300 twips give a 20 pixel status bar.
constexpr int TwipsPerPixel = 15;
constexpr int StatusBarHeightTwips = 300;
// Grid columns and data rows count from 1; row 0 holds the headings, and -1 in the grid's calls
// addresses a whole row or column.
constexpr int CodeCol = 1;

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
const QColor Teal(0, 128, 128);

int pixels(int twips)
{
    return twips / TwipsPerPixel;
}

QRect pixels(const QRect& twips)
{
    // The size is converted from width and height and not from the right and bottom edges, since
    // QRect's right() is left() + width() - 1 and would be one off.
    return {pixels(twips.left()), pixels(twips.top()), pixels(twips.width()), pixels(twips.height())};
}

// The grid's texts as the checks read them.
class SpreadTexts : public GridTexts
{
public:
    explicit SpreadTexts(const SpreadGrid& grid) : m_grid(grid) {}
    QString text(int col, int row) const override { return m_grid.text(col, row); }
    int lastDataRow() const override { return m_grid.dataRowCount(); }

private:
    // Only a reference is kept, so the grid must outlive this object; the checks build it as a
    // temporary for a single call.
    const SpreadGrid& m_grid;
};

void showError(const std::exception& error, Messages::Icon icon = Messages::Icon::None)
{
    Messages::show(errorText(error), QString(), icon);
}

void showEventError(const std::exception& error)
{
    Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(errorNumber(error)).arg(errorText(error)));
}

} // namespace

const QString GridMasterForm::BrowseHint = QStringLiteral(" F4-Add, F5-Edit, F7-Delete, Ctl+T-Close ");
const QString GridMasterForm::EditHint = QStringLiteral(" F6-Save, F11-Cancel ");

GridMasterForm::GridMasterForm(CodeTableDefinition definition, QWidget* parent)
    : QWidget(parent), m_definition(std::move(definition))
{
    setObjectName(m_definition.formName);
    setWindowTitle(m_definition.caption);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Teal);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(pixels(m_definition.windowSize.width()), pixels(m_definition.windowSize.height()));

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame"));
    m_frame->setGeometry(pixels(m_definition.frameRect));
    // Being a child of the frame, the grid is placed relative to it and is enabled and disabled
    // along with it, which is how the window blocks editing while idle.
    m_spread = new SpreadGrid(m_frame);
    m_spread->setObjectName(QStringLiteral("spread"));
    m_spread->setGeometry(pixels(m_definition.gridRect));
    m_statusBar = new WindowStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    buildGrid();

    // Connected after buildGrid, so setting up columns and headings cannot reach the handlers and
    // set the pending-change flag.
    connect(m_spread, &SpreadGrid::leaveCell, this, &GridMasterForm::spread_LeaveCell);
    connect(m_spread, &SpreadGrid::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers) { spread_KeyDown(key); });
    connect(m_spread, &SpreadGrid::keyPress, this, &GridMasterForm::spread_KeyPress);
    connect(m_spread, &SpreadGrid::change, this, [this] { spread_Change(); });
    connect(m_spread, &SpreadGrid::gotFocus, this, &GridMasterForm::spread_GotFocus);
    connect(m_spread, &SpreadGrid::lostFocus, this, &GridMasterForm::spread_LostFocus);

    ApplyTheme(this);
}

GridMasterForm::~GridMasterForm() = default;

void GridMasterForm::buildGrid()
{
    const QList<CodeTableColumn>& columns = m_definition.columns;
    const int markCol = m_definition.markColumnNumber();
    m_spread->setMaxCols(markCol);
    m_spread->setMaxRows(1);
    for (int col = 1; col <= int(columns.size()); ++col) {
        const CodeTableColumn& c = columns[col - 1];
        const Qt::Alignment alignment = (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        m_spread->setColumnFormat(col, SpreadCellFormat::edit(c.maxLength, c.upperCase, alignment));
        m_spread->setText(col, 0, c.heading);
        if (c.widthChars > 0)
            m_spread->setColWidthChars(col, c.widthChars);
        // A code column shows a code of its full length whole; descriptions keep the designed width.
        if (c.upperCase)
            m_spread->setColWidestText(col, QString(c.maxLength, u'W'));
    }
    m_spread->setColumnFormat(markCol, SpreadCellFormat::checkBox());
    m_spread->setText(markCol, 0, m_definition.markColumn.heading);
    m_spread->setColWidthChars(markCol, m_definition.markColumn.widthChars);
    m_spread->setRowHeightPoints(0, m_definition.headerHeightPoints);
    m_spread->setRowHeightPoints(-1, m_definition.rowHeightPoints);
}

QString GridMasterForm::statusPanel(int panel) const
{
    return m_statusBar->panelText(panel);
}

QString GridMasterForm::reportFile()
{
    return m_reportFileName.held() ? m_reportFileName.path() : QString();
}

void GridMasterForm::setStatus(int panel, const QString& text)
{
    m_statusBar->setPanelText(panel, text);
}

bool GridMasterForm::isActiveScreen() const
{
    return ActiveChild == static_cast<const CommandTarget*>(this);
}

// ---- activation

void GridMasterForm::firstActivation()
{
    // Everything an activation does, the first one included, is in activated(): a first activation that
    // fails is done again at the next one.
}

void GridMasterForm::activated()
{
    if (MdiMainMenu* main = MdiMainMenu::instance())
        main->setPanelText(2, m_definition.statusTitle);
    centreFrame();
    // The query runs before the first-activation flag is cleared: if it throws, the flag stays set
    // and the next activation does the one-time setup.
    NavRecordset = CodeTableSql::navigationRows(*DbConnection, m_definition);
    if (m_firstActivation) {
        m_firstActivation = false;
        placeInMainWindow();
        offerBrowseCommands(true);
        InitGrid();
        ResetGrid(*m_spread);
        m_frame->setEnabled(false);
    }
    if (m_definition.previewAtEveryActivation)
        SetCommandEnabled(Preview, true);
    setStatus(2, BrowseHint);
}

void GridMasterForm::placeInMainWindow()
{
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!window)
        return;
    if (m_definition.centreInMainWindow && window->mdiArea()) {
        const QSize area = window->mdiArea()->viewport()->size();
        window->move(area.width() / 2 - window->width() / 2, area.height() / 2 - window->height() / 2);
    }
    window->showMaximized();
}

void GridMasterForm::offerBrowseCommands(bool preview)
{
    SetToolbarMode(QStringLiteral("N"));
    for (int index : {Delete, Search, First, Previous, Next, Last})
        SetCommandEnabled(index, false);
    // With preview false the command is not switched off here; it keeps the state that the toolbar
    // mode gave it.
    if (preview)
        SetCommandEnabled(Preview, true);
}

void GridMasterForm::InitGrid()
{
    // Errors are shown here and not passed on, so activated() still resets the grid and disables
    // the frame afterwards.
    try {
        m_spread->setUserResize(false);
        m_spread->setLocked(-1, -1, false);
        m_spread->setProtect(true);
        m_spread->setFontBold(0, -1, true);
        m_spread->setFontBold(-1, 0, true);
        m_statusBar->setPanelVisible(1, true);
        m_spread->activateCell(1, 1);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void GridMasterForm::centreFrame()
{
    // Only the horizontal place is computed; the designed top edge stays. A 400 pixel frame in an
    // 800 pixel window starts at 400 - 200 = 200.
    m_frame->move(width() / 2 - m_frame->width() / 2, m_frame->y());
}

void GridMasterForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreFrame();
    const int barHeight = pixels(StatusBarHeightTwips);
    m_statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
    m_statusBar->splitEvenly(width());
}

void GridMasterForm::closeEvent(QCloseEvent* event)
{
    // The close box and the system menu's Close do nothing; the exit command closes the window.
    const MdiMainMenu* main = MdiMainMenu::instance();
    // Closing is let through in two cases: cmdExit_Click has set the flag, or the main window
    // reports that it is closing by command.
    if (m_closeAllowed || (main && main->closingByCommand()))
        event->accept();
    else
        event->ignore();
}

void GridMasterForm::cmdExit_Click()
{
    try {
        m_closeAllowed = true;
        // Inside the main window the surrounding sub-window has to be closed, not just the form in
        // it.
        QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        // A refused close takes the permission back, or a later click on the close box would be
        // accepted.
        if (!window->close())
            m_closeAllowed = false;
    } catch (const std::exception& e) {
        m_closeAllowed = false;
        showEventError(e);
    }
}

// ---- commands

QString GridMasterForm::modeWord() const
{
    return CommandWords::modeWord(m_formMode);
}

void GridMasterForm::AEDproc(const QString& operation)
{
    try {
        // Enabled first because a widget in a disabled frame cannot take the focus that setFocus()
        // gives at the end.
        m_frame->setEnabled(true);
        setStatus(1, QString());
        setStatus(2, QString());
        SetCommandEnabled(Search, false);
        if (operation == QLatin1String("add")) {
            m_formMode = QStringLiteral("A");
            ClearFormFields(this);
            display_record(0);
            // Passing the last data row makes SetNextAddRow append: with 12 rows loaded the cursor
            // goes to a new row 13, with an empty table to row 1.
            SetNextAddRow(m_spread->dataRowCount());
        } else if (operation == QLatin1String("edit")) {
            m_formMode = QStringLiteral("E");
            display_record(0);
        } else if (operation == QLatin1String("delete")) {
            m_formMode = QStringLiteral("D");
        }
        if (!m_definition.editHintOnGridFocus)
            setStatus(2, EditHint);
        m_spread->setFocus();
    } catch (const std::exception& e) {
        Messages::show(errorText(e), QStringLiteral("Message"), Messages::Icon::Exclamation);
    }
}

void GridMasterForm::display_record(int)
{
    try {
        // Loaded before anything is cleared, so a query that fails here clears neither the grid
        // nor the work records.
        const QList<CodeTableSql::Row> rows = CodeTableSql::load(*DbConnection, m_definition);
        m_frame->setEnabled(true);
        ClearFormFields(this);
        m_workRecordset.clear();
        // An empty table still keeps one blank row, whose code cell is unlocked below.
        m_spread->setMaxRows(std::max(1, int(rows.size())));
        int row = 0;
        for (const CodeTableSql::Row& values : rows) {
            ++row;
            m_spread->setText(CodeCol, row, values.code);
            m_spread->setBackColor(CodeCol, row, Yellow);
            m_spread->setText(2, row, values.description);
            if (m_definition.hasThirdColumn())
                m_spread->setText(3, row, values.third);
            // The texts are read back from the cells, so the record starts with exactly what
            // updatedatabase would later read from the same row.
            m_workRecordset.addLoaded(m_spread->text(CodeCol, row), m_spread->text(2, row),
                                      m_definition.hasThirdColumn() ? m_spread->text(3, row) : QString());
        }
        if (m_spread->dataRowCount() > 0) {
            m_spread->setLocked(CodeCol, -1, true);
        } else {
            m_spread->setLocked(CodeCol, 1, false);
            m_spread->setBackColor(CodeCol, 1, White);
        }
        m_spread->activateCell(1, 1);
    } catch (const DbError& e) {
        // Definitions that do not show load errors themselves pass them on to the catch in
        // AEDproc, which shows them under its own title.
        if (!m_definition.loadShowsOwnError)
            throw;
        Messages::show(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()), QString(),
                       Messages::Icon::Exclamation);
    }
}

void GridMasterForm::CmdSave_Click()
{
    if (!databaseAnswersBeforeSave(*DbConnection))
        return;
    // The row under the cursor may not be stored yet, since leaving the grid for a command checks
    // nothing; a failed check ends the save here.
    if (!SaveCurrentRow())
        return;
    try {
        // Whatever the save comes to, what the session keeps of the table is read again when next needed.
        const auto forget = qScopeGuard([this] {
            // The guard runs on every way out of the try block: success, early return or
            // exception. A definition may have no function to call.
            if (m_definition.forgetKept)
                m_definition.forgetKept();
        });
        const CodeTableSql::SaveResult result =
            CodeTableSql::save(*DbConnection, m_definition, m_workRecordset);
        if (result.outcome == CodeTableSql::SaveOutcome::NoDetails) {
            Messages::show(m_definition.emptySave.text, QString(), m_definition.emptySave.icon);
            return;
        }
        // Nothing was written, and the window does not go back to idle, so the user can unmark the
        // code and save again.
        if (result.outcome == CodeTableSql::SaveOutcome::CodeInUse) {
            Messages::show(m_definition.refusedDelete.text.arg(result.codeInUse), QString(),
                           m_definition.refusedDelete.icon);
            return;
        }
    } catch (const std::exception& e) {
        if (!showIfSaveRefused(e))
            showError(e);
        return;
    }
    returnToIdle();
}

bool GridMasterForm::SaveCurrentRow()
{
    try {
        const int row = m_spread->activeRow();
        // A row without a code counts as nothing to store, for example the new row at the bottom
        // that was never filled in, and does not hold up the save.
        if (m_spread->text(CodeCol, row).trimmed().isEmpty()) {
            m_changePending = false;
            return true;
        }
        if (!chkmandatory(row)) {
            m_spread->setFocus();
            return false;
        }
        updatedatabase(row);
        m_changePending = false;
    } catch (const std::exception& e) {
        showError(e, m_definition.saveRowErrorIcon);
    }
    return true;
}

void GridMasterForm::cmdcancel_Click()
{
    try {
        m_formMode = QStringLiteral("Z");
        returnToIdle();
    } catch (const std::exception& e) {
        showEventError(e);
    }
}

void GridMasterForm::returnToIdle()
{
    ClearFormFields(this);
    m_formMode = QStringLiteral("Z");
    setStatus(1, QString());
    setStatus(2, QString());
    m_spread->setMaxRows(m_definition.idleRowCount);
    m_frame->setEnabled(false);
    offerBrowseCommands(m_definition.previewAfterCancelAndSave);
    setStatus(2, BrowseHint);
}

void GridMasterForm::cmdsearch_Click()
{
    try {
        ClearFormFields(this);
        m_frame->setEnabled(true);
        ActiveChild = this;
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ---- storing rows

void GridMasterForm::updatedatabase(int row)
{
    // Only the in-memory work records change here; the database is written when CmdSave_Click
    // hands them to CodeTableSql::save.
    const QString third = m_definition.hasThirdColumn() ? m_spread->text(3, row) : QString();
    m_workRecordset.store(m_spread->text(CodeCol, row), m_spread->text(2, row), third,
                          m_spread->isChecked(m_definition.markColumnNumber(), row));
}

bool GridMasterForm::chkmandatory(int row)
{
    if (isIdle())
        return true;
    const CheckFailure failure = CodeTableChecks::checkRow(m_definition, SpreadTexts(*m_spread), row);
    if (failure == CheckFailure::None) {
        // The flag is cleared on a passed check, before the row is stored, so callers must store
        // the row straight afterwards.
        m_changePending = false;
        return true;
    }
    showCheckFailure(m_definition.rowMessages, failure);
    if (failure == CheckFailure::MissingCode)
        m_spread->clearText(CodeCol, row);
    // Unlike ValidateCell, this moves the cursor to the failing cell itself, so callers just stop.
    m_spread->activateCell(CodeTableChecks::failingColumn(failure), row);
    m_spread->setFocus();
    return false;
}

bool GridMasterForm::ValidateCell(int col, int row, int newRow)
{
    if (isIdle())
        return true;
    const CheckFailure failure =
        CodeTableChecks::checkCell(m_definition, SpreadTexts(*m_spread), col, row, newRow);
    if (failure == CheckFailure::None)
        return true;
    showCheckFailure(m_definition.cellMessages, failure);
    if (failure == CheckFailure::MissingCode)
        m_spread->clearText(CodeCol, row);
    // The cursor is not moved here; the false result makes spread_LeaveCell cancel the move.
    return false;
}

void GridMasterForm::showCheckFailure(const CheckMessages& messages, CheckFailure failure)
{
    const CheckMessage& message = messages.of(failure);
    Messages::show(message.text, QString(), message.icon);
}

void GridMasterForm::SetNextAddRow(int row)
{
    const int last = m_spread->dataRowCount();
    // From row 3 of 5 the cursor goes on to row 4, an existing row whose code gets locked; from
    // the last row a new one is added below.
    if (row < last) {
        m_spread->activateCell(CodeCol, row + 1);
        m_spread->setLocked(CodeCol, row + 1, true);
        return;
    }
    const int newRow = last + 1;
    m_spread->setMaxRows(newRow);
    m_spread->insertRow(newRow);
    m_spread->activateCell(CodeCol, newRow);
    // display_record locks the whole code column, so the new row's code cell has to be opened for
    // typing.
    m_spread->setLocked(CodeCol, newRow, false);
    m_spread->setBackColor(CodeCol, newRow, White);
}

bool GridMasterForm::rowIsBlank(int row) const
{
    for (int col = 1; col <= m_spread->maxCols(); ++col) {
        if (!m_spread->text(col, row).trimmed().isEmpty())
            return false;
    }
    return true;
}

// The grid's protection of locked cells stays on: the code cells of stored rows are locked (when loaded, when
// stored and when the cursor comes back to them), the code cell of the new row is not, so only a new row's
// code can be typed.
void GridMasterForm::lockCodeCell(int row)
{
    m_spread->setLocked(CodeCol, row, true);
    m_spread->setBackColor(CodeCol, row, Yellow);
}

// ---- grid events

void GridMasterForm::spread_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    // The focus leaving the grid checks nothing: the save checks the current row itself.
    if (isIdle() || !isActiveScreen() || newCol == -1 || newRow == -1)
        return;
    // Going back to an earlier cell of the same row is free, so an unfinished row can be
    // corrected.
    if (newRow == row && newCol < col)
        return;
    try {
        if (newRow < row) {
            lockCodeCell(newRow);
            if (!m_changePending)
                return;
            // A new row left blank is given up when the cursor moves up, so its missing code
            // raises no message.
            if (rowIsBlank(row)) {
                m_changePending = false;
                return;
            }
        }
        if (!ValidateCell(col, row, newRow)) {
            cancel = true;
            if (col != CodeCol)
                setStatus(1, QString());
            m_spread->setFocus();
            return;
        }
        // Moving right within a row checks just the cell being left until the mark column is
        // reached. With the mark in column 3, going from 1 to 2 ends here, while going from 2 to 3
        // checks and stores the row.
        if (newCol != m_definition.markColumnNumber() && newRow == row)
            return;
        if (!chkmandatory(row))
            return; // the cursor is on the failing cell
        updatedatabase(row);
        lockCodeCell(row);
        // Going up keeps the target the user chose; otherwise the cursor is sent to the next row,
        // and a new one is added after the last.
        if (newRow >= row)
            SetNextAddRow(row);
        m_spread->setFocus();
    } catch (const std::exception& e) {
        // An error cancels the move, so the cursor stays on the row being worked on.
        cancel = true;
        showError(e);
    }
}

void GridMasterForm::spread_KeyDown(int& key)
{
    try {
        const int row = m_spread->activeRow();
        const QString code = m_spread->text(CodeCol, row);
        switch (key) {
        case Qt::Key_Escape:
            // Escape empties only a row whose code has no work record; a loaded or stored row
            // keeps its texts.
            if (!m_workRecordset.contains(code)) {
                for (int col = 1; col <= m_spread->maxCols(); ++col)
                    m_spread->clearText(col, row);
                m_spread->activateCell(CodeCol, row);
            }
            break;
        case Qt::Key_F7:
            // With a change pending the cells may differ from the record; F7 waits until the row
            // has been checked, because updatedatabase stores the texts along with the mark.
            if (!m_changePending && m_workRecordset.contains(code)) {
                const int markCol = m_definition.markColumnNumber();
                m_spread->setChecked(markCol, row, !m_spread->isChecked(markCol, row));
                updatedatabase(row);
            }
            break;
        case Qt::Key_F4:
            if (!m_changePending)
                SetNextAddRow(m_spread->dataRowCount());
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void GridMasterForm::spread_KeyPress(int& keyAscii)
{
    if (m_definition.apostropheToBackquote && keyAscii == '\'')
        keyAscii = '`';
}

void GridMasterForm::spread_Change()
{
    // Stays set until the row passes its check, is found blank or is skipped by the save for want
    // of a code; F4 and F7 in the grid do nothing meanwhile.
    m_changePending = true;
}

void GridMasterForm::spread_GotFocus()
{
    if (m_definition.editHintOnGridFocus && !isIdle())
        setStatus(2, EditHint);
}

void GridMasterForm::spread_LostFocus()
{
    if (isActiveScreen())
        setStatus(1, QString());
}

// ---- lists

void GridMasterForm::VPSproc(QString& operation)
{
    if (operation != QLatin1String("preview"))
        return;
    if (m_definition.listKind == ListKind::Spreadsheet) {
        setStatus(1, QStringLiteral("Please wait..."));
        try {
            Gen_Report_Data();
        } catch (const std::exception& e) {
            Messages::show(errorText(e), QStringLiteral("Message"), Messages::Icon::Exclamation);
            return;
        }
        setStatus(1, QString());
        return;
    }
    setStatus(1, QStringLiteral("Generating, Please Wait ..."));
    try {
        Gen_Report_Data();
        setStatus(1, QString());
        // listAsText reports its own errors and does not throw them on, so the flag tells whether
        // there is a list to show.
        if (m_reportWritten)
            ShowPreview(m_reportFileName);
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Unspecified Error : %1 : %2").arg(errorNumber(e)).arg(errorText(e)));
    }
}

void GridMasterForm::Gen_Report_Data()
{
    if (m_definition.listKind == ListKind::Spreadsheet)
        listAsSpreadsheet();
    else
        listAsText();
}

void GridMasterForm::listAsSpreadsheet()
{
    // Declared outside the block so that the wait cursor is gone before the document is opened.
    QString path;
    {
        WaitCursor hourglass;
        try {
            const QList<CodeTableSql::Row> rows =
                CodeTableSql::listRowsByDescription(*DbConnection, m_definition);
            if (rows.isEmpty()) {
                hourglass.restore();
                Messages::show(QStringLiteral("No Records found for the given range"), QString(),
                               Messages::Icon::Exclamation);
                return;
            }
            // The table's name becomes the file name, so MASLANG is listed in MASLANG.xlsx.
            path = OfficeDocument::documentPath(m_definition.table + QStringLiteral(".xlsx"));
            CodeTableLists::writeSpreadsheet(*DbConnection, m_definition, rows, path);
        } catch (const std::exception& e) {
            hourglass.restore();
            showError(e);
            return;
        }
    }
    ShowDocument(path, QStringLiteral("spreadsheet"));
}

void GridMasterForm::listAsText()
{
    // Reset first, so a failed or empty run cannot lead VPSproc to preview an earlier list.
    m_reportWritten = false;
    WaitCursor hourglass;
    try {
        if (CodeTableLists::writeTextList(*DbConnection, m_definition, m_reportFileName.path()) == 0) {
            hourglass.restore();
            Messages::show(QStringLiteral("No records found for the range"), QString(),
                           Messages::Icon::Exclamation);
            return;
        }
        m_reportWritten = true;
    } catch (const std::exception& e) {
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
    }
}
