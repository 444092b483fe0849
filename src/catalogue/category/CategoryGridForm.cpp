/*
 * Drives a grid window for the detail rows of one media category. Checking the category box leads
 * through checkField to takeCategory, which looks the code up, resets the grid and either opens
 * one new line or has display_record fill the grid from the loaded rows. During editing,
 * ValidateCell and ValidateRow guard the key column; on saving, saveStatements goes through the
 * lines again inside the transaction. The current category is not stored apart but read from
 * text(0), so that box must keep the code whose lines are in the grid.
 */
#include "CategoryGridForm.h"

#include "BlankText.h"
#include "Connection.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "WaitCursor.h"
#include "fields/EmptyCodeTable.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{

const QString MessageCaption = QStringLiteral("Message");
constexpr int KeyColumn = 1;

QString errorTextOf(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

} // namespace

// Only the header is built here, as the pure virtual hooks cannot be called before the derived
// window is constructed. The lambda may hold this because m_list is a member and is destroyed
// before the base part whose setStatusPanelText it calls.
CategoryGridForm::CategoryGridForm(int markColumn, const CategoryDetailTable& table,
                                   CategoryListCommand::Writer listWriter, QWidget* parent)
    : GridEntryForm(markColumn, parent), m_table(table),
      m_list(listWriter, [this](const QString& text) { setStatusPanelText(1, text); })
{
    m_headerLayout = new QGridLayout(frame(0));
    m_headerLayout->addWidget(new QLabel(QStringLiteral("Media Category"), frame(0)), 0, 0);
    m_headerLayout->addWidget(addTextBox(0, frame(0), QStringLiteral("Media Category"), 4), 0, 1);
    m_headerLayout->setColumnStretch(2, 1);
}

QString CategoryGridForm::category() const
{
    return trimBlanks(text(0)->text());
}

QString CategoryGridForm::lineKey(int row) const
{
    return trimBlanks(spread->text(KeyColumn, row));
}

// ---- the frames' hooks

Recordset CategoryGridForm::BrowseQuery()
{
    return CategoryDetailData::browse(*DbConnection, m_table);
}

void CategoryGridForm::SetFieldLists()
{
    RequiredFields = QStringLiteral("T0");
    RequiredCount = 1;
    FocusOrder = QStringLiteral("T0");
    FocusCount = 1;
}

StagePaint CategoryGridForm::fieldStage(const QString& stage) const
{
    if (stage == QLatin1String("H"))
        return {{QStringLiteral("T0")}, {}};
    if (stage == QLatin1String("D") || stage == QLatin1String("A"))
        return {{}, {QStringLiteral("T0")}};
    return {};
}

KeyFilters CategoryGridForm::keyFilters() const
{
    return {false, {0, 1}, {}};
}

QString CategoryGridForm::fieldHintText() const
{
    return QStringLiteral(", Maximum length ");
}

std::optional<FieldLookup> CategoryGridForm::lookupFor(int textIndex) const
{
    if (textIndex != 0)
        return std::nullopt;
    return FieldLookup{
        LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"), QStringLiteral("FCATDESC")),
        text(0), nullptr};
}

void CategoryGridForm::browseToolbarExtras()
{
    SetCommandEnabled(CommandWords::Preview, true);
}

// ---- taking the category

void CategoryGridForm::checkField(int textIndex)
{
    if (textIndex == 0)
        takeCategory();
}

void CategoryGridForm::takeCategory()
{
    frame(1)->setEnabled(true);
    const CodeRow read = CategoryDetailData::category(*DbConnection, category());
    const Recordset& found = read.row;
    if (found.isEmpty()) {
        Messages::show(read.tableEmpty ? EmptyCodeTable::message(EmptyCodeTable::Table::MediaCategory)
                                       : QStringLiteral("Invalid Media Category"),
                       QString(), Messages::Icon::Exclamation);
        text(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    categoryFound(found);
    // The grid is reset only after the code was found, so a refused code leaves the lines on
    // display in place.
    ResetGrid(*spread);
    Recordset lines = loadLines(category());
    if (lines.isEmpty()) {
        // A category without lines opens with one new line to type into.
        setRowStatus(1, QStringLiteral("A"));
        // Opens the data columns left of the mark column: with MarkColumn 4, columns 1 to 3.
        for (int col = KeyColumn; col < MarkColumn; ++col) {
            spread->setLocked(col, 1, false);
            spread->setBackColor(col, 1, windowBackground());
        }
        spread->activateCell(KeyColumn, 1);
    } else {
        SetFieldColours(QStringLiteral("D"));
        QString word = QStringLiteral("edit");
        display_record(lines, word);
        afterHeaderLoaded();
    }
    spread->setFocus(Qt::OtherFocusReason);
    // The list of the category on display can be printed from here on.
    SetCommandEnabled(CommandWords::Preview, true);
}

// Reads from the recordset's current position to its end and leaves it there. With "edit" a row
// keeps the status it has after showLoadedLine; "add" marks it as new with "A", and any other word
// blanks the status.
void CategoryGridForm::display_record(Recordset& rsdisp, QString& tagname)
{
    if (rsdisp.bof() || rsdisp.eof())
        return;
    setStatusPanelText(1, QStringLiteral("Loading Please Wait ..."));
    WaitCursor hourglass;
    try {
        frame(1)->setEnabled(true);
        ClearFormFields(this);
        spread->setMaxRows(0);
        int row = 0;
        for (; !rsdisp.eof(); rsdisp.moveNext()) {
            if (++row == 1) {
                // Set after ClearFormFields, so the clearing cannot wipe it. The box now shows the
                // code as the detail row stores it, which can differ in case from what was typed.
                text(0)->setText(rsdisp.text(QStringLiteral("FCATCODE")));
                firstLineLoaded(rsdisp);
            }
            spread->setMaxRows(row);
            showLine(row, rsdisp);
            showLoadedLine(row);
            if (tagname != QLatin1String("edit"))
                setRowStatus(row, tagname == QLatin1String("add") ? QStringLiteral("A") : QString());
        }
    } catch (const std::exception& e) {
        // The busy pointer ends before the message box waits for the user. Rows already loaded
        // stay in the grid, and the status panel is cleared below in either case.
        hourglass.restore();
        Messages::show(errorTextOf(e), MessageCaption, Messages::Icon::Critical);
    }
    setStatusPanelText(1, QString());
}

// ---- the checks of the key

bool CategoryGridForm::refuseKey(int row, const QString& message, const QString& caption, Messages::Icon icon)
{
    // The answer is false in every case, so a check can return this call directly; the current
    // cell goes back to the key of the refused row.
    Messages::show(message, caption, icon);
    spread->setCurrentCell(KeyColumn, row);
    return false;
}

void CategoryGridForm::showCheckError(const std::exception& e)
{
    Messages::show(errorTextOf(e));
}

// Callers rule out an empty key first, so lines without a key are not taken for duplicates of one
// another. With skipTicked, lines about to be deleted do not count.
int CategoryGridForm::otherLineWithKey(int row, const QString& key, bool skipTicked) const
{
    const int last = spread->dataRowCount();
    for (int other = 1; other <= last; ++other) {
        if (other == row || (skipTicked && isRowMarked(other)))
            continue;
        if (sameCode(lineKey(other), key))
            return other;
    }
    return 0;
}

// Guards leaving the key cell. A move to an earlier row passes unchecked, so the user can go back
// up from an unfinished line. A database error is shown but does not hold the user in the cell.
bool CategoryGridForm::ValidateCell(int col, int row, int, int newRow, bool)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    if (col != KeyColumn || newRow < row)
        return true;
    try {
        const QString key = lineKey(row);
        if (key.isEmpty())
            return refuseKey(row, keyName() + QStringLiteral(" should be entered"), MessageCaption,
                             Messages::Icon::Information);
        // An unedited key is not looked up: a loaded line's own row is in the table, and keyStored
        // would refuse it as already existing.
        if (!CellEditPending)
            return true;
        if (CategoryDetailData::keyStored(*DbConnection, m_table, category(), key))
            return refuseKey(row, QStringLiteral("This Code already exist!!"), QString(),
                             Messages::Icon::Exclamation);
        if (otherLineWithKey(row, key) > 0)
            return refuseKey(row, keyName() + QStringLiteral(" already defined"), MessageCaption,
                             Messages::Icon::Exclamation);
    } catch (const std::exception& e) {
        showCheckError(e);
    }
    return true;
}

// Compares the key with the other grid lines only; whether it is already stored is left to
// ValidateCell and saveStatements.
bool CategoryGridForm::ValidateRow(int row)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    try {
        const QString key = lineKey(row);
        if (key.isEmpty())
            return refuseKey(row, keyName() + QStringLiteral(" should be entered"), MessageCaption,
                             Messages::Icon::Exclamation);
        if (RowEditPending && otherLineWithKey(row, key) > 0)
            return refuseKey(row, keyName() + QStringLiteral(" already defined"), MessageCaption,
                             Messages::Icon::Exclamation);
    } catch (const std::exception& e) {
        showCheckError(e);
    }
    return true;
}

// ---- the save

bool CategoryGridForm::beforeSaveTransaction()
{
    if (!GridEntryForm::beforeSaveTransaction())
        return false;
    if (spread->dataRowCount() > 0)
        return true;
    Messages::show(QStringLiteral("No rows found to save"), MessageCaption, Messages::Icon::Exclamation);
    // A category box just refused keeps the focus, so its message is not repeated.
    if (!text(0)->hasFocus())
        spread->setFocus(Qt::OtherFocusReason);
    return false;
}

// Ticked lines are deleted, new lines inserted and changed loaded lines updated; a line without a key is
// passed over. The keys of the new lines are checked again here, against the lines kept and the table.
bool CategoryGridForm::saveStatements(Transaction& transaction)
{
    const GridSaveLines lines = saveLines();
    const auto refuse = [this](int row, const QString& message, const QString& caption) {
        Messages::show(message, caption, Messages::Icon::Exclamation);
        spread->activateCell(KeyColumn, row);
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // Clashes within the grid are looked for before the first statement runs. If row 2 holds EN
    // and is ticked, a new row 5 with EN passes; if row 2 is kept, row 5 is refused.
    for (int row : lines.added) {
        const QString key = lineKey(row);
        if (!key.isEmpty() && otherLineWithKey(row, key, true) > 0)
            return refuse(row, keyName() + QStringLiteral(" already defined"), MessageCaption);
    }
    // Deletes must come before inserts: keyStored below asks on the same connection, so it no
    // longer finds the EN of ticked row 2, and the insert of row 5 can go ahead.
    for (int row : lines.ticked) {
        if (!lineKey(row).isEmpty())
            CategoryDetailData::deleteLine(transaction, m_table, category(), lineKey(row));
    }
    for (int row : lines.added) {
        const QString key = lineKey(row);
        if (key.isEmpty())
            continue;
        // This can also find a line inserted earlier in this loop, or a row stored by someone else
        // since the cell was checked.
        if (CategoryDetailData::keyStored(transaction.connection(), m_table, category(), key))
            return refuse(row, QStringLiteral("This Code already exist!!"), QString());
        insertLine(transaction, row);
    }
    for (int row : lines.updated) {
        if (!lineKey(row).isEmpty() && !updateLine(transaction, row))
            return false;
    }
    return true;
}

// ---- the list

void CategoryGridForm::VPSproc(QString& operation)
{
    m_list.VPSproc(operation, text(0)->text());
}
