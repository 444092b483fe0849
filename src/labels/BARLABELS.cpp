/*
 * Turns what the operator enters in the label window into a finished run of labels and hands it to
 * the preview, a printer or a PDF file. The three outputs share prepareRun(), which checks the
 * boxes, stores the sheet's measures, reads the rows from the database and lays them out; an empty
 * result ends the output there. The choice in the first list decides which boxes are enabled,
 * which are checked and which query runs, so those places have to agree. Sheet measures go from
 * the settings file into the boxes and come back through sheet().
 */
#include "BARLABELS.h"

#include "CapitalsValidator.h"
#include "Clock.h"
#include "DateBox.h"
#include "DialogOwner.h"
#include "ErrorText.h"
#include "LabelOutput.h"
#include "LabelSettings.h"
#include "MediaCodeRange.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ReportLists.h"
#include "WaitCursor.h"
#include "fields/CodedComboItem.h"
#include "fields/ColumnBounds.h"
#include "fields/DateCheck.h"
#include "lookup/ShowLookupList.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "startup/SettingsFile.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

const QString Caption = QStringLiteral("Barcode Labels . . .");
constexpr int MediaCodeLength = 10;

// Relies on the order of BARLABELS::Choice: the disc choices are 0 to 3 and the member choices
// start at 4. A disc choice added after DiscsOfLastImport would be handled as a member choice.
bool isDiscChoice(int choice)
{
    return choice <= BARLABELS::DiscsOfLastImport;
}

bool isCodeChoice(int choice)
{
    return choice == BARLABELS::DiscsByCode || choice == BARLABELS::MembersByCode;
}

bool isDateChoice(int choice)
{
    return choice == BARLABELS::DiscsPurchased || choice == BARLABELS::MembersRegistered;
}

// The box rounds and clamps what is put into it: 21.167 becomes 21.17, and -1 becomes 0.
QDoubleSpinBox* millimetreBox(QWidget* parent, const QString& name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(0, 999.99);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

} // namespace

BARLABELS::BARLABELS(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(Caption);
    setObjectName(formName());
    buildControls();
}

// ActiveChild is shared by the program's windows, so it is cleared when it points here, or it
// would be left pointing at a destroyed window. Another window's entry stays as it is.
BARLABELS::~BARLABELS()
{
    if (ActiveChild == this)
        ActiveChild = nullptr;
}

void BARLABELS::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // The buddy is the box that takes the focus when the letter marked with & is pressed with Alt.
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(buddy);
        return l;
    };

    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cmbChoice"));
    // The texts stand in the order of the Choice enum, because the list's index is used as the
    // Choice itself.
    m_choice->addItems({QStringLiteral("Discs: a range of Movie Ids"),
                        QStringLiteral("Discs purchased between two dates"),
                        QStringLiteral("Discs of one category"), QStringLiteral("Discs of the last import"),
                        QStringLiteral("Members: a range of codes"),
                        QStringLiteral("Members registered between two dates")});
    grid->addWidget(label("Labels &for", m_choice), row, 0);
    grid->addWidget(m_choice, row++, 1, 1, 3);

    m_fromCode = new QLineEdit(this);
    m_fromCode->setObjectName(QStringLiteral("text0"));
    m_fromCode->setToolTip(QStringLiteral("From Code, F1 for the list"));
    m_toCode = new QLineEdit(this);
    m_toCode->setObjectName(QStringLiteral("text1"));
    m_toCode->setToolTip(QStringLiteral("To Code, F1 for the list"));
    for (QLineEdit* box : {m_fromCode, m_toCode})
        box->setValidator(new CapitalsValidator(box));
    grid->addWidget(label("&Code Range", m_fromCode), row, 0);
    grid->addWidget(m_fromCode, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), this), row, 2);
    grid->addWidget(m_toCode, row++, 3);

    m_fromDate = new DateBox(this);
    m_fromDate->setObjectName(QStringLiteral("mskdt0"));
    m_fromDate->setToolTip(QStringLiteral("From Date in dd/mm/yyyy format"));
    m_toDate = new DateBox(this);
    m_toDate->setObjectName(QStringLiteral("mskdt1"));
    m_toDate->setToolTip(QStringLiteral("To Date in dd/mm/yyyy format"));
    // Both dates start as today, so a date choice left unedited asks for that one day. In Qt's
    // format MM is the month; mm would give minutes.
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    m_fromDate->setMaskedText(today);
    m_toDate->setMaskedText(today);
    grid->addWidget(label("From Dat&e", m_fromDate), row, 0);
    grid->addWidget(m_fromDate, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("To Date"), this), row, 2);
    grid->addWidget(m_toDate, row++, 3);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    grid->addWidget(label("Ca&tegory", m_category), row, 0);
    grid->addWidget(m_category, row++, 1, 1, 3);

    m_sheetList = new QComboBox(this);
    m_sheetList->setObjectName(QStringLiteral("cmbSheet"));
    // Items are added in the order of LabelSheet::Kind, which lets the list's index be cast
    // straight to a Kind elsewhere.
    for (int k = 0; k < LabelSheet::KindCount; ++k)
        m_sheetList->addItem(LabelSheet::name(LabelSheet::Kind(k)));
    grid->addWidget(label("&Sheet", m_sheetList), row, 0);
    grid->addWidget(m_sheetList, row++, 1, 1, 3);

    // The rows follow the Length enum, since m_lengths is read by those names; moving a pair here
    // without the enum would put a measure under the wrong label.
    const char* const lengthNames[LengthCount][2] = {
        {"Label &Width", "spnWidth"}, {"Label &Height", "spnHeight"},  {"Top &Margin", "spnTop"},
        {"&Left Margin", "spnLeft"},  {"Column &Gap", "spnColumnGap"}, {"Row G&ap", "spnRowGap"}};
    for (int i = 0; i < LengthCount; ++i) {
        m_lengths[i] = millimetreBox(this, QString::fromLatin1(lengthNames[i][1]));
        // Two boxes share a grid row: index 4 goes to the third row in columns 0 and 1, index 5
        // beside it in columns 2 and 3.
        grid->addWidget(label(lengthNames[i][0], m_lengths[i]), row + i / 2, (i % 2) * 2);
        grid->addWidget(m_lengths[i], row + i / 2, (i % 2) * 2 + 1);
    }
    // Six lengths, two to a row, take three rows.
    row += LengthCount / 2;

    m_firstRow = new QSpinBox(this);
    m_firstRow->setObjectName(QStringLiteral("spnFirstRow"));
    m_firstColumn = new QSpinBox(this);
    m_firstColumn->setObjectName(QStringLiteral("spnFirstColumn"));
    for (QSpinBox* box : {m_firstRow, m_firstColumn}) {
        box->setMinimum(1);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    grid->addWidget(label("First Free Label: &Row", m_firstRow), row, 0);
    grid->addWidget(m_firstRow, row, 1);
    grid->addWidget(label("C&olumn", m_firstColumn), row, 2);
    grid->addWidget(m_firstColumn, row++, 3);

    auto* buttons = new QHBoxLayout;
    m_preview = new QPushButton(QStringLiteral("Pre&view"), this);
    m_preview->setObjectName(QStringLiteral("cmdPreview"));
    m_print = new QPushButton(QStringLiteral("&Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_pdf = new QPushButton(QStringLiteral("Save as P&DF"), this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    buttons->addStretch(1);
    for (QPushButton* button : {m_preview, m_print, m_pdf})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_status);
    layout->addStretch(1);

    // Enter moves on as Tab does, in every box of the window.
    for (QWidget* box : findChildren<QWidget*>()) {
        // Runs after the boxes are made, as findChildren sees just the widgets that exist by now.
        // Push buttons are left out, so Enter on a button is not turned into a move to the next
        // box.
        if (box->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton*>(box))
            box->installEventFilter(this);
    }

    connect(m_choice, &QComboBox::currentIndexChanged, this, &BARLABELS::choiceMade);
    connect(m_sheetList, &QComboBox::currentIndexChanged, this, &BARLABELS::sheetChosen);
    connect(m_preview, &QPushButton::clicked, this, &BARLABELS::showPreview);
    connect(m_print, &QPushButton::clicked, this, &BARLABELS::printLabels);
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    // The list got its first index when the items were added, before the signal was connected, so
    // the boxes are set to match it by hand.
    choiceMade();
}

// Loads the sheet last used the first time the window is shown. Later shows return early, so
// measures typed in but not yet stored are not overwritten.
void BARLABELS::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_sheetShown)
        return;
    m_sheetShown = true;
    const LabelSheet::Kind kind = LabelSettings::lastKind(settingsFilePath());
    // Blocked so that setting the index does not also run sheetChosen(). The direct call to
    // showSheet() is needed in any case: an index that stays the same sends no signal.
    const QSignalBlocker blocker(m_sheetList);
    m_sheetList->setCurrentIndex(int(kind));
    showSheet(LabelSettings::sheet(settingsFilePath(), kind));
    m_choice->setFocus(Qt::OtherFocusReason);
}

void BARLABELS::firstActivation()
{
    using namespace CommandWords;
    SetToolbarMode(QStringLiteral("X"));
    SetCommandEnabled(Preview, true);
    SetCommandEnabled(Print, true);
    SetCommandEnabled(Exit, true);
}

// The categories as they stand now, the one chosen kept.
void BARLABELS::activated()
{
    if (!DbConnection)
        return;
    // Remembered by its text, as the indexes may shift when the list is filled again.
    const QString chosen = m_category->currentText();
    m_category->clear();
    try {
        QStringList categories = ReportLists::categories(*DbConnection);
        // The check matters because removeFirst() may not be called on an empty list.
        if (!categories.isEmpty())
            categories.removeFirst(); // "All": labels are printed for one category
        m_category->addItems(categories);
    } catch (const std::exception& e) {
        Messages::show(errorText(e), QString(), Messages::Icon::Exclamation);
    }
    // Filling an empty list selects its first item by itself. This line replaces that with the
    // remembered category, or with -1 when it is gone or the read failed, so that a category is
    // not printed without having been chosen.
    m_category->setCurrentIndex(m_category->findText(chosen));
}

// Words other than these two are ignored, and the operation text is left unchanged.
void BARLABELS::VPSproc(QString& operation)
{
    if (operation == QLatin1String("preview"))
        showPreview();
    else if (operation == QLatin1String("print"))
        printLabels();
}

QString BARLABELS::statusText() const
{
    return m_status->text();
}

// ---- the boxes

void BARLABELS::choiceMade()
{
    const int choice = m_choice->currentIndex();
    for (QLineEdit* box : {m_fromCode, m_toCode}) {
        box->setEnabled(isCodeChoice(choice));
        // Shortening the limit also cuts the text already in the box: a longer member code is cut
        // to 10 characters when a disc choice is made.
        box->setMaxLength(isDiscChoice(choice) ? MediaCodeLength : textColumnLength(MemberCodeColumn));
    }
    m_fromDate->setEnabled(isDateChoice(choice));
    m_toDate->setEnabled(isDateChoice(choice));
    m_category->setEnabled(choice == DiscsOfCategory);
}

void BARLABELS::sheetChosen()
{
    // Reads the stored measures of the kind chosen. Measures typed for the previous kind are
    // dropped unless a run was prepared with them, since prepareRun() is where they are saved.
    showSheet(LabelSettings::sheet(settingsFilePath(), LabelSheet::Kind(m_sheetList->currentIndex())));
}

void BARLABELS::showSheet(const LabelSheet& sheet)
{
    // Same order as the Length enum, because the loop below pairs them by index.
    const double values[LengthCount] = {sheet.labelWidth, sheet.labelHeight, sheet.top,
                                        sheet.left,       sheet.columnGap,   sheet.rowGap};
    for (int i = 0; i < LengthCount; ++i)
        m_lengths[i]->setValue(values[i]);
    // A sheet's labels have its maker's size; the roll's are the shop's own.
    m_lengths[LabelWidth]->setEnabled(sheet.isRoll());
    m_lengths[LabelHeight]->setEnabled(sheet.isRoll());
    m_lengths[ColumnGap]->setEnabled(!sheet.isRoll());
    // Lowering a maximum pulls the value down with it: a first row of 9 becomes 7 on a sheet of 7
    // rows.
    m_firstRow->setMaximum(sheet.rows());
    m_firstColumn->setMaximum(sheet.columns());
    m_firstRow->setEnabled(!sheet.isRoll());
    m_firstColumn->setEnabled(!sheet.isRoll());
}

// Starts from the standard sheet of the kind, so whatever has no box here keeps its standard
// value.
LabelSheet BARLABELS::sheet() const
{
    LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind(m_sheetList->currentIndex()));
    // For the other kinds the size boxes are disabled and not read back, so the label size stays
    // the exact standard one instead of the value rounded for display.
    if (sheet.isRoll()) {
        sheet.labelWidth = m_lengths[LabelWidth]->value();
        sheet.labelHeight = m_lengths[LabelHeight]->value();
    }
    sheet.top = m_lengths[Top]->value();
    sheet.left = m_lengths[Left]->value();
    // The roll's gap box is disabled but may still show a number, so zero is put in its place.
    sheet.columnGap = sheet.isRoll() ? 0 : m_lengths[ColumnGap]->value();
    sheet.rowGap = m_lengths[RowGap]->value();
    return sheet;
}

// Takes F1 in the two code boxes and a plain Enter in the boxes watched; returning true keeps the
// key from the box itself. Other events go on as usual.
bool BARLABELS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Null for a box that is not a line edit; the comparisons below then fail, as both code boxes
    // exist.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (key->key() == Qt::Key_F1 && (box == m_fromCode || box == m_toCode)) {
        lookupCode(box);
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        // Enter in From fills an empty To with the same code, which makes a range of one. A To
        // already filled is kept, and leaving From with Tab does not copy.
        if (box == m_fromCode && m_toCode->text().isEmpty())
            m_toCode->setText(m_fromCode->text());
        focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The lookup leaves its result in the shared LookupCode and LookupName. The code is copied into
// the box first, then both are cleared so the next lookup does not start with this result.
void BARLABELS::lookupCode(QLineEdit* box)
{
    const bool discs = isDiscChoice(m_choice->currentIndex());
    ShowLookupList(discs ? MediaCodeRange::everyDisc()
                         : LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                                             QStringLiteral("FCUSTNAME")));
    box->setText(LookupCode);
    LookupName.clear();
    LookupCode.clear();
}

// ---- the labels

bool BARLABELS::boxesHoldChoice()
{
    // Checks just the boxes the choice uses, stopping at the first one that fails with the focus
    // put there. Discs of the last import need no box and pass straight through.
    const int choice = m_choice->currentIndex();
    // Returns false so that a check can show the message and fail in one statement.
    const auto required = [](QWidget* box) {
        Messages::show(QStringLiteral("Information should be entered"), QStringLiteral("Message"),
                       Messages::Icon::Information);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (isCodeChoice(choice)) {
        for (QLineEdit* box : {m_fromCode, m_toCode}) {
            if (box->text().trimmed().isEmpty())
                return required(box);
        }
    } else if (isDateChoice(choice)) {
        for (DateBox* box : {m_fromDate, m_toDate}) {
            if (!IsValidDate(box->maskedText())) {
                Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
                box->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
        // Reached once both dates have passed IsValidDate(). The same day in both boxes is
        // accepted and gives a range of one day.
        if (dateFromText(m_fromDate->maskedText()) > dateFromText(m_toDate->maskedText())) {
            Messages::show(QStringLiteral("From Date should be < To Date"), QString(),
                           Messages::Icon::Exclamation);
            m_toDate->setFocus(Qt::OtherFocusReason);
            return false;
        }
    } else if (choice == DiscsOfCategory && m_category->currentIndex() < 0) {
        return required(m_category);
    }
    return true;
}

// Needs an open connection and boxes already checked; prepareRun() sees to both. The dates are
// parsed for every choice but passed on just for the two date choices, the ones whose dates were
// checked.
QList<LabelSelection::Item> BARLABELS::selectedItems()
{
    using namespace LabelSelection;
    Connection& db = *DbConnection;
    const QDate from = dateFromText(m_fromDate->maskedText());
    const QDate to = dateFromText(m_toDate->maskedText());
    switch (m_choice->currentIndex()) {
    case DiscsByCode:
        return discsByCode(db, m_fromCode->text(), m_toCode->text());
    case DiscsPurchased:
        return discsPurchased(db, from, to);
    case DiscsOfCategory:
        return discsOfCategory(db, CodedComboItem::currentCode(*m_category));
    case DiscsOfLastImport:
        return discsOfLastImport(db);
    case MembersByCode:
        return membersByCode(db, m_fromCode->text(), m_toCode->text());
    case MembersRegistered:
        return membersRegistered(db, from, to);
    default:
        return {};
    }
}

// The order counts: the boxes are checked before the database is asked, and the layout is made
// before an output opens its own dialog. Without a connection it returns nothing and shows no
// message.
std::optional<LabelRun> BARLABELS::prepareRun()
{
    if (!DbConnection || !boxesHoldChoice())
        return std::nullopt;
    const LabelSheet chosen = sheet();
    // Stored before the rows are read, so the measures are kept even when the run finds no
    // records. A failed save is reported, but the labels are still made.
    if (!LabelSettings::save(settingsFilePath(), chosen))
        Messages::show(QStringLiteral("The label sheet could not be kept in the settings file ") +
                           settingsFilePath(),
                       QString(), Messages::Icon::Exclamation);
    WaitCursor hourglass;
    QList<LabelFace> faces;
    try {
        const bool discs = isDiscChoice(m_choice->currentIndex());
        // Read once for the whole run, and for member cards alone, as disc labels do not carry it.
        const QString shop = discs ? QString() : LabelSelection::shopName(*DbConnection);
        for (const LabelSelection::Item& item : selectedItems()) {
            // The first list of texts goes above the bars and the second below: a disc has nothing
            // above, and its code and title below.
            if (discs)
                faces << LabelFace{item.code, {}, {item.code, item.text}, false};
            else
                faces << LabelFace{item.code, {shop, item.text}, {item.code}, true};
        }
    } catch (const std::exception& e) {
        // The ordinary cursor comes back before the message opens, so the operator does not face a
        // message box under the hourglass.
        hourglass.restore();
        Messages::show(errorText(e), QString(), Messages::Icon::Exclamation);
        return std::nullopt;
    }
    if (faces.isEmpty()) {
        hourglass.restore();
        Messages::show(QStringLiteral("No records found"), QString(), Messages::Icon::Information);
        return std::nullopt;
    }
    LabelRun::Prepared prepared =
        LabelRun::prepare(faces, chosen, m_firstRow->value(), m_firstColumn->value());
    hourglass.restore();
    // The layout can refuse the run; its own words are shown.
    if (!prepared.run) {
        Messages::show(prepared.refusal, QString(), Messages::Icon::Exclamation);
        return std::nullopt;
    }
    // The run is a member of a local object, which return would copy, so the move is written out.
    return std::move(prepared.run);
}

QString BARLABELS::title() const
{
    return QStringLiteral("Barcode Labels, ") + m_choice->currentText();
}

void BARLABELS::showPreview()
{
    const std::optional<LabelRun> run = prepareRun();
    if (!run)
        return;
    // Set first, because the preview dialog holds this method until it is closed.
    m_status->setText(QStringLiteral("Labels: %1, pages: %2").arg(run->labelCount()).arg(run->pageCount()));
    LabelOutput::preview(*run, dialogOwner(), title());
}

void BARLABELS::printLabels()
{
    const std::optional<LabelRun> run = prepareRun();
    if (!run)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title());
    // Cancelling the dialog ends here, with the status line left as it was.
    if (!LabelOutput::choosePrinter(printer, dialogOwner()))
        return;
    if (!LabelOutput::print(*run, printer)) {
        Messages::show(QStringLiteral("The labels could not be printed: the printer is not ready."),
                       QString(), Messages::Icon::Exclamation);
        return;
    }
    // Written after printing has succeeded, so the counts stand for a job handed to the printer.
    m_status->setText(
        QStringLiteral("Printed labels: %1, pages: %2").arg(run->labelCount()).arg(run->pageCount()));
}

// The run is prepared before a file name is asked for, so the operator does not pick a file for
// labels that cannot be made.
QString BARLABELS::saveAsPdf()
{
    const std::optional<LabelRun> run = prepareRun();
    if (!run)
        return QString();
    // Year, month and day in digits make the suggested files sort by date. A second file on the
    // same day gets the same suggestion.
    const QString suggested =
        ProgramFolder::file(QStringLiteral("Labels_") + Clock::today().toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral(".pdf"));
    const QString path = LabelOutput::chooseFile(dialogOwner(), suggested);
    if (path.isEmpty())
        return QString();
    if (!LabelOutput::savePdf(*run, path, title())) {
        Messages::show(QStringLiteral("The labels could not be saved as ") + path, QString(),
                       Messages::Icon::Exclamation);
        return QString();
    }
    m_status->setText(QStringLiteral("Saved as ") + path);
    return path;
}
