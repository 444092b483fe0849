/*
 * Runs the import window, from naming a file to storing its rows in the shop. openFile leads to
 * readTable, which rebuilds the lists of columns with showColumns and then calls checkRows, whose
 * result showCheck displays; importRows checks once more, asks, and hands the rows to the writer.
 * The stages share m_table and m_check, both empty until their stage has succeeded, and opening or
 * reading a file empties them first. m_filling is raised while the code itself changes controls,
 * so that their signals start no check.
 */
#include "IMPORTFILE.h"

#include "CellValues.h"
#include "Clock.h"
#include "DialogOwner.h"
#include "ErrorText.h"
#include "FileDialog.h"
#include "ImportPreview.h"
#include "ImportProgressDialog.h"
#include "ImportSettings.h"
#include "ImportWriter.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "RefusalReport.h"
#include "ReportText.h"
#include "SaveRefusal.h"
#include "ShopSnapshot.h"
#include "WaitCursor.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "printing/ReportError.h"
#include "printing/ReportFileName.h"
#include "printing/ShowPreview.h"
#include "startup/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

const QString Caption = QStringLiteral("Import . . .");
const QString NoColumn = QStringLiteral("(none)");
const QString Filter = QStringLiteral("Spreadsheets and CSV files (*.xlsx *.ods *.csv *.txt);;All files (*)");

const QString NoRows = QStringLiteral("No rows to import.");
const QString ChooseFile = QStringLiteral("Name the file to import first.");
const QString Cancelled = QStringLiteral("The import was cancelled: nothing was imported.");
const QString ShopChanged = QStringLiteral("The shop changed while the rows were being stored: nothing was "
                                           "imported. The rows have been checked again.");

// "Every row (4 of 4) is in the shop already: there is nothing to import."
QString everyRowInTheShop(int rows)
{
    // arg replaces each place marked %1, so the one call fills in both numbers.
    return QStringLiteral("Every row (%1 of %1) is in the shop already: there is nothing to import.")
        .arg(rows);
}

QTableWidget* grid(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    // Tab leaves the list for the next control instead of walking through its cells.
    table->setTabKeyNavigation(false);
    return table;
}

void fill(QTableWidget* table, const QStringList& headings, const QList<QStringList>& rows)
{
    // clear drops the items and headings but keeps the size, so both counts are set anew. The
    // column count comes before the labels, because labels beyond the last column are ignored.
    table->clear();
    table->setColumnCount(int(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // A row longer than the headings is cut at the last heading; a shorter one leaves its last
        // cells without an item.
        for (int c = 0; c < rows.at(r).size() && c < headings.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(ReportText::oneLine(rows.at(r).at(c))));
    }
    table->resizeColumnsToContents();
}

QString plural(qsizetype count, const char* one, const char* many)
{
    // Only a count of exactly 1 takes the first form: 1 gives "1 row", while 0 gives "0 rows".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

IMPORTFILE::IMPORTFILE(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(Caption);
    setObjectName(formName());
    buildControls();
}

IMPORTFILE::~IMPORTFILE()
{
    // The pointer must not outlive the window it points to. If it names another window by now, it
    // is left alone.
    if (ActiveChild == this)
        ActiveChild = nullptr;
}

void IMPORTFILE::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    layout->addLayout(top);
    // The letter after & becomes an Alt shortcut that moves the focus to the buddy, so the control
    // has to be created before its label.
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(buddy);
        return l;
    };

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("text0"));
    m_file->setToolTip(QStringLiteral("The file to import: type its path and press Enter, or Browse"));
    m_browse = new QPushButton(QStringLiteral("&Browse . . ."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    top->addWidget(label("&File", m_file), 0, 0);
    top->addWidget(m_file, 0, 1, 1, 4);
    top->addWidget(m_browse, 0, 5);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cmbKind"));
    // The kinds go in by their numbers, so the index in the list is the number of the ImportKind;
    // kind() converts it back without a lookup, and another order here would import the wrong
    // kind.
    for (int k = 0; k < ImportKindCount; ++k)
        m_kind->addItem(ImportKinds::caption(ImportKind(k)));
    top->addWidget(label("&Kind", m_kind), 1, 0);
    top->addWidget(m_kind, 1, 1);

    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(QStringLiteral("cmbSheet"));
    top->addWidget(label("S&heet", m_sheet), 1, 2);
    top->addWidget(m_sheet, 1, 3);

    m_separator = new QComboBox(this);
    m_separator->setObjectName(QStringLiteral("cmbSeparator"));
    // Each entry carries the character itself as its data: openFile finds the entry by it and
    // readOptions reads it back, so the captions can change freely.
    m_separator->addItem(QStringLiteral("Comma"), QVariant(QChar(u',')));
    m_separator->addItem(QStringLiteral("Semicolon"), QVariant(QChar(u';')));
    m_separator->addItem(QStringLiteral("Tab"), QVariant(QChar(u'\t')));
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("cmbEncoding"));
    m_encoding->addItem(QStringLiteral("UTF-8"), int(CsvEncoding::Utf8));
    m_encoding->addItem(QStringLiteral("Windows-1252"), int(CsvEncoding::Windows1252));
    top->addWidget(label("Se&parator", m_separator), 2, 0);
    top->addWidget(m_separator, 2, 1);
    top->addWidget(label("E&ncoding", m_encoding), 2, 2);
    top->addWidget(m_encoding, 2, 3);

    // A list of columns for each field, in a panel that scrolls: the fields of members are many.
    m_columnsPanel = new QWidget(this);
    m_columnsGrid = new QGridLayout(m_columnsPanel);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_columnsPanel);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The label is kept in a member because its buddy, the first field's list, is replaced each
    // time showColumns runs.
    m_columnsLabel = new QLabel(QStringLiteral("C&olumns of the file (* must be given)"), this);
    layout->addWidget(m_columnsLabel);
    layout->addWidget(scroll, 2);

    m_addMissing = new QCheckBox(QStringLiteral("&Add what the shop does not have in the same import"), this);
    m_addMissing->setObjectName(QStringLiteral("chkAddMissing"));
    m_missing = new QLabel(this);
    m_missing->setObjectName(QStringLiteral("lblMissing"));
    m_missing->setWordWrap(true);
    layout->addWidget(m_missing);
    layout->addWidget(m_addMissing);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("StatusBar1"));
    m_summary->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_summary);

    m_stored = grid(this, QStringLiteral("grdStored"));
    m_refused = grid(this, QStringLiteral("grdRefused"));
    layout->addWidget(label("Rows as They Will Be &Stored (the first)", m_stored));
    layout->addWidget(m_stored, 2);
    layout->addWidget(label("Rows Refus&ed", m_refused));
    layout->addWidget(m_refused, 2);

    auto* buttons = new QHBoxLayout;
    m_checkButton = new QPushButton(QStringLiteral("&Check"), this);
    m_checkButton->setObjectName(QStringLiteral("cmdCheck"));
    m_importButton = new QPushButton(QStringLiteral("&Import"), this);
    m_importButton->setObjectName(QStringLiteral("cmdImport"));
    m_refusalsButton = new QPushButton(QStringLiteral("Refuse&d Rows . . ."), this);
    m_refusalsButton->setObjectName(QStringLiteral("cmdRefused"));
    buttons->addStretch(1);
    for (QPushButton* button : {m_checkButton, m_importButton, m_refusalsButton})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    m_file->installEventFilter(this);
    connect(m_browse, &QPushButton::clicked, this, &IMPORTFILE::chooseFile);
    // Connected after the lists have been filled, since adding the first entry to an empty list
    // already changes its current index and would call these slots on a half-built window.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &IMPORTFILE::kindChosen);
    for (QComboBox* list : {m_sheet, m_separator, m_encoding})
        connect(list, &QComboBox::currentIndexChanged, this, &IMPORTFILE::readOptionChanged);
    connect(m_addMissing, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            checkRows();
    });
    connect(m_checkButton, &QPushButton::clicked, this, &IMPORTFILE::checkRows);
    connect(m_importButton, &QPushButton::clicked, this, [this] { importRows(); });
    connect(m_refusalsButton, &QPushButton::clicked, this, &IMPORTFILE::showRefusals);
    // With no table read yet, each field gets a list that offers only "(none)". Both calls need
    // the controls created above, so they come last.
    showColumns();
    clearCheck();
}

void IMPORTFILE::firstActivation()
{
    using namespace CommandWords;
    SetToolbarMode(QStringLiteral("X"));
    // Preview and Print are enabled because VPSproc answers both of them.
    SetCommandEnabled(Preview, true);
    SetCommandEnabled(Print, true);
    SetCommandEnabled(Exit, true);
}

void IMPORTFILE::VPSproc(QString& operation)
{
    // Both words lead to the same place, the report of the refused rows; any other word is ignored
    // here.
    if (operation == QLatin1String("preview") || operation == QLatin1String("print"))
        showRefusals();
}

ImportKind IMPORTFILE::kind() const
{
    // A list with nothing chosen has the index -1, which is taken as the first kind.
    return ImportKind(std::max(0, m_kind->currentIndex()));
}

QString IMPORTFILE::summaryText() const
{
    return m_summary->text();
}

QString IMPORTFILE::missingText() const
{
    return m_missing->text();
}

bool IMPORTFILE::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_file && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return is the key of the main keyboard and Enter that of the number pad. Returning true
        // ends the handling of the key here, so the box does not see it as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openFile();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The window opens maximised, as the registers do: its lists of columns and rows take the room. The file
// box has the focus.
void IMPORTFILE::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown many times. Only the first time sets its size and focus, so a size the
    // clerk chose later is kept.
    if (m_shown)
        return;
    m_shown = true;
    // Inside an MDI area the parent is the frame that carries the window state; with any other
    // parent the cast gives null and the state stays as it is.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    m_file->setFocus(Qt::OtherFocusReason);
}

bool IMPORTFILE::tableRead() const
{
    // A table without rows counts as read too; importRows deals with that case itself.
    return m_table.has_value();
}

// ---- the file

void IMPORTFILE::chooseFile()
{
    // The dialog starts in the folder of the path in the box, worked out from the text alone, so
    // the file need not exist: "D:/lists/members.csv" gives "D:/lists".
    const QString folder = m_file->text().trimmed().isEmpty() ? ProgramFolder::path()
                                                              : QFileInfo(m_file->text().trimmed()).path();
    const QString path = FileDialog::openFileName(dialogOwner(), Caption, folder, Filter);
    if (path.isEmpty())
        return;
    m_file->setText(path);
    openFile();
}

bool IMPORTFILE::openFile()
{
    const QString path = m_file->text().trimmed();
    // The old table and check go before anything can fail. Otherwise a mistyped path would leave
    // the rows of the former file ready to import under the new name.
    m_table.reset();
    clearCheck();
    if (path.isEmpty()) {
        Messages::show(ChooseFile, QString(), Messages::Icon::Exclamation);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        Messages::show(QStringLiteral("There is no file ") + path, QString(), Messages::Icon::Exclamation);
        return false;
    }
    // Later reads and the report of refusals use this path and not the text of the box, which the
    // clerk may be editing by then.
    m_path = path;
    {
        // Clearing, filling and setting these lists would each emit a change of index, and
        // readOptionChanged would read the file with options only partly set. The blockers last to
        // the end of this block; the single read follows at the end of the method.
        const QSignalBlocker sheets(m_sheet);
        const QSignalBlocker separators(m_separator);
        const QSignalBlocker encodings(m_encoding);
        m_sheet->clear();
        try {
            WaitCursor hourglass;
            m_format = ImportSource::formatOf(path);
            if (m_format == ImportFormat::Csv) {
                const CsvOptions csv = ImportSource::guessCsv(path);
                // findData gives -1 for a separator the list does not have, and the first entry,
                // the comma, is then used. The encoding falls back to UTF-8 in the same way.
                m_separator->setCurrentIndex(std::max(0, m_separator->findData(QVariant(csv.separator))));
                m_encoding->setCurrentIndex(std::max(0, m_encoding->findData(int(csv.encoding))));
            } else {
                m_sheet->addItems(ImportSource::sheetNames(path, m_format));
            }
        } catch (const ImportFileError& e) {
            Messages::show(QString::fromUtf8(e.what()), QString(), Messages::Icon::Exclamation);
            return false;
        }
    }
    const bool csv = m_format == ImportFormat::Csv;
    m_sheet->setEnabled(!csv);
    m_separator->setEnabled(csv);
    m_encoding->setEnabled(csv);
    return readTable();
}

ImportReadOptions IMPORTFILE::readOptions() const
{
    // All options are filled whatever the format. For a CSV file the list of sheets is empty, its
    // index is -1, and the sheet becomes 0.
    ImportReadOptions options;
    options.format = m_format;
    options.csv.separator = m_separator->currentData().toChar();
    options.csv.encoding = CsvEncoding(m_encoding->currentData().toInt());
    options.sheet = std::max(0, m_sheet->currentIndex());
    return options;
}

bool IMPORTFILE::readTable()
{
    // Emptied first, so that a read that is cancelled or fails leaves no table behind, and with it
    // nothing to check or import.
    m_table.reset();
    clearCheck();
    try {
        WaitCursor hourglass;
        ImportProgressDialog progress(QStringLiteral("Reading the file . . ."));
        m_table = ImportSource::read(m_path, readOptions(),
                                     [&](qint64 done, qint64 total) { return progress.step(done, total); });
    } catch (const ImportCancelled&) {
        // The clerk stopped the read, so no message is shown. The column lists are still rebuilt,
        // since they hold the headings of the former table.
        showColumns();
        return false;
    } catch (const ImportFileError& e) {
        showColumns();
        Messages::show(QString::fromUtf8(e.what()), QString(), Messages::Icon::Exclamation);
        return false;
    }
    // The columns must come before the check, which takes its choice of columns from these lists.
    showColumns();
    checkRows();
    return true;
}

void IMPORTFILE::readOptionChanged()
{
    // Before a first file has been opened there is nothing to read again.
    if (!m_path.isEmpty() && !m_filling)
        readTable();
}

void IMPORTFILE::kindChosen()
{
    showColumns();
    // The table does not depend on the kind, so the file is not read again; only the fields, and
    // with them the check, change. Without a table checkRows would show a message, which merely
    // choosing a kind should not do.
    if (tableRead())
        checkRows();
}

// ---- the columns

void IMPORTFILE::showColumns()
{
    m_filling = true;
    // The pointers are dropped before the widgets they point to are deleted, so columnChoice
    // cannot reach a list that is gone.
    m_columnLists.clear();
    m_firstValues.clear();
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here,
    // the widget first because it is reached through the item.
    while (QLayoutItem* item = m_columnsGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<ImportField>& fields = ImportKinds::fields(kind());
    const QStringList headings = m_table ? m_table->headings : QStringList();
    const ColumnChoice proposed = ColumnChoices::propose(
        kind(), headings, ImportSettings::rememberedHeadings(settingsFilePath(), kind()));
    m_columnsGrid->addWidget(new QLabel(QStringLiteral("Field"), m_columnsPanel), 0, 0);
    m_columnsGrid->addWidget(new QLabel(QStringLiteral("Column"), m_columnsPanel), 0, 1);
    m_columnsGrid->addWidget(new QLabel(QStringLiteral("First row"), m_columnsPanel), 0, 2);
    for (int f = 0; f < fields.size(); ++f) {
        const ImportField& field = fields.at(f);
        auto* caption =
            new QLabel(field.caption + (field.required ? QStringLiteral(" *") : QString()), m_columnsPanel);
        auto* list = new QComboBox(m_columnsPanel);
        list->setObjectName(QStringLiteral("cmbColumn%1").arg(f));
        list->setToolTip(field.caption);
        // The data of an entry is the column's index, with -1 for none, and not its place in the
        // list: column 2 stands at place 3. Two columns with the same heading therefore stay
        // distinct.
        list->addItem(NoColumn, -1);
        for (int c = 0; c < headings.size(); ++c)
            list->addItem(
                headings.at(c).isEmpty() ? QStringLiteral("(column %1)").arg(c + 1) : headings.at(c), c);
        // Set before the signal is connected below, so that the proposal does not start a check
        // for each field.
        list->setCurrentIndex(list->findData(proposed.value(f, -1)));
        caption->setBuddy(list);
        auto* value = new QLabel(m_columnsPanel);
        // The value the first row gives the field, as a sample of the column.
        const auto showFirst = [this, value, list] {
            const int column = list->currentData().toInt();
            // A file without rows, the choice "(none)" and a first row too short to reach the
            // column all give an empty sample.
            const ImportRow* first =
                m_table && !m_table->rows.isEmpty() ? &m_table->rows.constFirst() : nullptr;
            value->setText(first && column >= 0 && column < first->cells.size()
                               ? ReportText::oneLine(CellValues::shown(first->cells.at(column)))
                               : QString());
        };
        showFirst();
        connect(list, &QComboBox::currentIndexChanged, this, [this, showFirst] {
            showFirst();
            if (!m_filling)
                checkRows();
        });
        // Row 0 of the grid holds the headings, so field f stands in row f + 1.
        m_columnsGrid->addWidget(caption, f + 1, 0);
        m_columnsGrid->addWidget(list, f + 1, 1);
        m_columnsGrid->addWidget(value, f + 1, 2);
        m_columnLists << list;
        m_firstValues << value;
    }
    m_columnsGrid->setColumnStretch(2, 1);
    m_columnsLabel->setBuddy(m_columnLists.value(0)); // Alt+O: the first field's list
    m_filling = false;
}

ColumnChoice IMPORTFILE::columnChoice() const
{
    ColumnChoice choice;
    // The lists were appended in the order of the kind's fields, so the entries come out in the
    // order a ColumnChoice needs.
    for (const QComboBox* list : m_columnLists)
        choice << list->currentData().toInt();
    return choice;
}

// ---- the check

void IMPORTFILE::clearCheck()
{
    m_check.reset();
    // Unticking the box emits toggled, which would run checkRows. As openFile and readTable call
    // this after emptying the table, the clerk would be told to name a file in the middle of
    // opening one.
    m_filling = true;
    m_addMissing->setChecked(false);
    m_filling = false;
    m_addMissing->setEnabled(false);
    m_missing->clear();
    m_summary->clear();
    m_stored->clear();
    m_stored->setRowCount(0);
    m_stored->setColumnCount(0);
    m_refused->clear();
    m_refused->setRowCount(0);
    m_refused->setColumnCount(0);
}

void IMPORTFILE::checkRows()
{
    if (!tableRead()) {
        Messages::show(ChooseFile, QString(), Messages::Icon::Exclamation);
        return;
    }
    if (!DbConnection)
        return;
    try {
        WaitCursor hourglass;
        // The shop is loaded afresh for each check, so the result takes in what has been stored
        // since the last one.
        const ShopSnapshot shop = ShopSnapshot::load(*DbConnection, kind(), Clock::today());
        m_check = ImportChecks::check(kind(), *m_table, columnChoice(), shop, m_addMissing->isChecked(),
                                      CurrentUser);
    } catch (const std::exception& e) {
        // The result of an earlier check must not stand in for the one that failed; importRows
        // stops when there is none.
        m_check.reset();
        Messages::show(errorText(e), QString(), Messages::Icon::Exclamation);
        return;
    }
    showCheck();
}

void IMPORTFILE::showCheck()
{
    // There must be a check here: both callers set m_check just before they call.
    const ImportCheck& check = *m_check;
    m_summary->setText(QStringLiteral("Rows: %1, to be imported: %2, refused: %3")
                           .arg(check.rowCount)
                           .arg(check.recordCount())
                           .arg(check.refusedRowCount));
    QStringList missing;
    for (const MissingCodes& m : check.missing) {
        QStringList values;
        for (const ShopCodeTable::Row& row : m.rows)
            values << QStringLiteral("%1 (code %2)").arg(row.name, row.code);
        missing << ImportKinds::tableWord(m.table) + QStringLiteral(": ") + values.join(QLatin1String(", "));
    }
    m_missing->setText(missing.isEmpty()
                           ? QString()
                           : QStringLiteral("Not in the shop yet, ") +
                                 (check.missingAdded ? QStringLiteral("to be added: ")
                                                     : QStringLiteral("to be added if you say so: ")) +
                                 missing.join(QLatin1String("; ")));
    // The box can be ticked only while the check finds codes the shop does not have.
    m_addMissing->setEnabled(check.missingCodes());
    fill(m_stored, ImportPreview::headings(check.kind), ImportPreview::rows(check, StoredRowsShown));
    QList<QStringList> refused;
    // The list stops at RefusalsShown entries, but the count in the summary comes from the check
    // and is not cut short.
    for (qsizetype i = 0; i < check.refusals.size() && i < RefusalsShown; ++i) {
        const RowRefusal& r = check.refusals.at(i);
        refused << QStringList{QString::number(r.sourceRow), r.field, r.value, r.reason};
    }
    fill(m_refused,
         {QStringLiteral("Row"), QStringLiteral("Field"), QStringLiteral("Value"), QStringLiteral("Why")},
         refused);
}

// ---- the import

bool IMPORTFILE::importRows()
{
    if (!tableRead()) {
        Messages::show(ChooseFile, QString(), Messages::Icon::Exclamation);
        return false;
    }
    // Checked again at the last moment, so that the question gives numbers that fit the shop as it
    // is now.
    checkRows();
    // No message is needed for a failed check, as checkRows has already shown the reason.
    if (!m_check || !DbConnection)
        return false;
    // A copy, so that the numbers in the question and the check given to the writer are the same,
    // whatever happens to m_check in between.
    const ImportCheck checked = *m_check;
    if (checked.recordCount() == 0) {
        // The test for more than 0 rows keeps an empty file from being reported as "Every row (0
        // of 0)"; it gets the message that there are no rows.
        const bool alreadyImported = checked.rowCount > 0 && checked.rowsInTheShop() == checked.rowCount;
        Messages::show(alreadyImported ? everyRowInTheShop(checked.rowCount) : NoRows, QString(),
                       Messages::Icon::Information);
        return false;
    }
    const QString rows = plural(checked.recordCount(), "row", "rows");
    // With 1 row refused and 12 good ones the clerk reads "1 row is refused and left out. Import
    // the other 12 rows into the shop?"; with none refused, only "Import 12 rows into the shop?".
    const QString question =
        checked.refusedRowCount == 0
            ? QStringLiteral("Import %1 into the shop?").arg(rows)
            : QStringLiteral("%1 refused and left out. Import the other %2 into the shop?")
                  .arg(plural(checked.refusedRowCount, "row is", "rows are"), rows);
    if (!Messages::ask(question, Caption))
        return false;
    if (!databaseAnswersBeforeSave(*DbConnection))
        return false;
    ImportOutcome outcome;
    try {
        WaitCursor hourglass;
        ImportProgressDialog progress(QStringLiteral("Storing the rows . . ."));
        // The writer counts a record once for each table it goes into; the clerk is told the rows.
        const qint64 records = checked.recordCount();
        outcome = ImportWriter::write(
            *DbConnection, *m_table, columnChoice(), checked, CurrentUser, [&](qint64 done, qint64 total) {
                // Scales the writer's steps to rows: with 200 records and 600 steps, step 300
                // shows 300 * 200 / 600 = 100 rows. Multiplying first matters, as 300 / 600 in
                // whole numbers is 0. A total of 0 shows 0 and avoids dividing by it.
                return progress.step(total > 0 ? done * records / total : 0, records, QStringLiteral("rows"));
            });
    } catch (const ImportCancelled&) {
        Messages::show(Cancelled, Caption, Messages::Icon::Information);
        return false;
    } catch (const std::exception& e) {
        // A cancellation can also arrive as another kind of exception, and the clerk then gets the
        // same message. The error number and text are shown only when showIfSaveRefused returns
        // false.
        if (isCancellation(e)) {
            Messages::show(Cancelled, Caption, Messages::Icon::Information);
        } else if (!showIfSaveRefused(e)) {
            Messages::show(QStringLiteral("%1  %2").arg(errorNumber(e)).arg(errorText(e)));
        }
        return false;
    }
    // The writer's own check replaces the earlier one even when nothing was stored, so that the
    // lists show the newly checked rows the message below speaks of.
    m_check = outcome.check;
    showCheck();
    if (!outcome.stored) {
        Messages::show(ShopChanged, Caption, Messages::Icon::Exclamation);
        return false;
    }
    // The headings are remembered only once the rows are stored, so a choice that was given up
    // does not become the next proposal. A failure here is only reported, and the import still
    // counts as done.
    if (!ImportSettings::remember(settingsFilePath(), kind(),
                                  ColumnChoices::chosenHeadings(columnChoice(), m_table->headings)))
        Messages::show(QStringLiteral("The columns chosen could not be kept in the settings file ") +
                           settingsFilePath(),
                       QString(), Messages::Icon::Exclamation);
    QString done = QStringLiteral("Imported: %1.").arg(rows);
    if (kind() == ImportKind::Discs)
        done += QStringLiteral(" Their labels: Masters, Barcode Labels, \"Discs of the last import\".");
    Messages::show(done, Caption, Messages::Icon::Information);
    // The shop now holds the new rows, so the lists are worked out against it again.
    checkRows();
    return true;
}

void IMPORTFILE::showRefusals()
{
    // The report is made from the last check and does not check again. With no check, or one
    // without refusals, a message takes its place and no file is written.
    if (!m_check) {
        Messages::show(ChooseFile, QString(), Messages::Icon::Exclamation);
        return;
    }
    if (m_check->refusals.isEmpty()) {
        Messages::show(QStringLiteral("No row is refused."), QString(), Messages::Icon::Information);
        return;
    }
    try {
        // The report file belongs to the window and not to this call, so it is not tied to the end
        // of this method.
        const QString path = m_reportFile.path();
        RefusalReport::write(path, *m_check, m_path);
        // The report has to be written in full before the preview opens it; if writing throws, no
        // preview appears.
        ShowPreview(path);
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("%1  %2").arg(errorNumber(e)).arg(errorText(e)));
    }
}
