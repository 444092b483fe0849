/*
 * Runs the issue window on top of the grid form template: a header with document, date, member and
 * employee, and a grid line per disc. FormMode steers it: "A" enters a new document, "E" calls up
 * a stored one through checkDocument and display_record. Header boxes are checked in checkField
 * and lines in ValidateCell and ValidateRow, while discScanned fills a line from a scanned code. A
 * save passes through beforeSaveTransaction and saveStatements and ends in afterSaveCommitted or
 * saveRolledBack; m_refusal carries its outcome to these last two.
 */
#include "ISSUE.h"

#include "AdvanceBalance.h"
#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "DuesPrintouts.h"
#include "ErrorText.h"
#include "Exchange.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "MemberEdit.h"
#include "Messages.h"
#include "OutstandingBalance.h"
#include "ProgramState.h"
#include "ReceiptPrinting.h"
#include "ReservationRules.h"
#include "SaveRefusal.h"
#include "ScanWatch.h"
#include "SpreadGrid.h"
#include "WaitCursor.h"
#include "WhileAnswerTravels.h"
#include "confirm/ConfirmUser.h"
#include "fields/EmptyCodeTable.h"
#include "fields/FormClearing.h"
#include "fields/StatusColour.h"
#include "fields/ThemeColour.h"
#include "fields/ThemeError.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace
{

const QString MessageCaption = QStringLiteral("Message");
const QString NewDocument = QStringLiteral("DOCNO");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// Grid columns count from 1; the heading table in the constructor repeats the numbers. Title to
// Location must stay next to each other, because checkMediaCell clears them as one range.
enum Column {
    CategoryColumn = 1,
    CodeColumn,
    TitleColumn,
    ActorsColumn,
    RentColumn,
    LocationColumn,
    RemarksColumn,
    ReturnColumn
};

// An empty or unreadable IdleFieldColour falls back to the built-in colour, so a bad theme text
// does not stop the window from being painted.
QColor idleColour()
{
    try {
        return colourFromText(IdleFieldColour.isEmpty() ? QStringLiteral("&HC0FFFF") : IdleFieldColour);
    } catch (const ThemeError&) {
        return colourFromText(QStringLiteral("&HC0FFFF"));
    }
}

void paintBase(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Returns false in every case, so that a check can show its message and fail in a single return
// statement.
bool refuse(const QString& message, const QString& caption = MessageCaption)
{
    Messages::show(message, caption, Messages::Icon::Exclamation);
    return false;
}

} // namespace

// The index given to each box is how the rest of the class finds it, also as T0 or M0 in the field
// lists: 0 is the member, 1 the document, 2 the employee, 6 and 7 the names of member and
// employee, 10 and 11 the old balance and the advance.
ISSUE::ISSUE(QWidget* parent) : GridEntryForm(DeleteMarkColumn, parent)
{
    setObjectName(QStringLiteral("ISSUE"));
    setWindowTitle(QStringLiteral("Issue . . ."));

    auto* header = new QGridLayout(frame(0));
    const auto label = [this](const char* caption) {
        return new QLabel(QString::fromLatin1(caption), frame(0));
    };
    const QString customerCode = QStringLiteral("Customer Code");
    header->addWidget(label("Doc. No."), 0, 0);
    header->addWidget(addTextBox(1, frame(0), customerCode, 6), 0, 1);
    header->addWidget(label("Issued Date"), 0, 2);
    header->addWidget(addDateBox(0, frame(0), QStringLiteral("Date in dd/mm/yyyy format")), 0, 3);
    header->addWidget(label("Cust. Id."), 1, 0);
    header->addWidget(addTextBox(0, frame(0), customerCode, textColumnLength(MemberCodeColumn)), 1, 1);
    QLineEdit* memberName = addTextBox(6, frame(0), QString(), 100);
    header->addWidget(memberName, 1, 2, 1, 2);
    header->addWidget(label("Delivered by"), 2, 0);
    header->addWidget(addTextBox(2, frame(0), customerCode, 15), 2, 1);
    QLineEdit* employeeName = addTextBox(7, frame(0), QString(), 100);
    header->addWidget(employeeName, 2, 2, 1, 2);
    // The two names are filled in by the checks and the lookups, not typed, so they take no input.
    for (QLineEdit* display : {memberName, employeeName}) {
        display->setEnabled(false);
        display->setReadOnly(true);
        QFont font = display->font();
        font.setBold(true);
        display->setFont(font);
    }
    text(1)->setMaxLength(8); // a stored number past 999,999 can still be called up

    // Grid columns.
    spread->setColumnFormat(CategoryColumn, SpreadCellFormat::edit(4, true, Qt::AlignCenter));
    spread->setColumnFormat(CodeColumn, SpreadCellFormat::edit(7, true, Qt::AlignCenter));
    spread->setColumnFormat(TitleColumn, SpreadCellFormat::display(Qt::AlignLeft | Qt::AlignVCenter, true));
    spread->setColumnFormat(ActorsColumn, SpreadCellFormat::display(Qt::AlignLeft | Qt::AlignVCenter, true));
    spread->setColumnFormat(RentColumn, SpreadCellFormat::display(Qt::AlignRight | Qt::AlignVCenter));
    spread->setColumnFormat(LocationColumn, SpreadCellFormat::display());
    spread->setColumnFormat(RemarksColumn, SpreadCellFormat::edit(60, false));
    spread->setColumnFormat(ReturnColumn, SpreadCellFormat::display());
    const struct {
        int col;
        const char* heading;
        double width;
        const char* widest; // the widest value the cells hold by design; texts keep the designed width
    } columns[] = {
        {1, "Media Type", 6.0, "WWWW"}, {2, "Movie Id.", 7.75, "WW00000"},       {3, "Title", 20.75, ""},
        {4, "Actors", 17.12, ""},       {5, "Rent / Day", 4.87, "9999.99"},      {6, "Location", 7.37, ""},
        {7, "Remarks", 10.75, ""},      {8, "Return Date", 11.87, "28/12/2026"}, {9, "", 1.75, ""}};
    for (const auto& c : columns) {
        spread->setText(c.col, 0, QString::fromLatin1(c.heading));
        spread->setColWidthChars(c.col, c.width);
        spread->setColWidestText(c.col, QString::fromLatin1(c.widest));
    }
    spread->setRowHeightPoints(0, 35);

    m_cmd[1] = new QPushButton(QStringLiteral("&Prev. Payment Details"), frame(1));
    m_cmd[1]->setObjectName(QStringLiteral("cmd1"));
    frame(1)->layout()->addWidget(m_cmd[1]);

    QFrame* panel = addFrame();
    auto* balances = new QGridLayout(panel);
    balances->addWidget(new QLabel(QStringLiteral("Any old Balance"), panel), 0, 0);
    balances->addWidget(addTextBox(10, panel, QStringLiteral("Total Amount"), 15), 0, 1);
    balances->addWidget(new QLabel(QStringLiteral("Bal. Advance"), panel), 0, 2);
    balances->addWidget(addTextBox(11, panel, QStringLiteral("Total Amount"), 15), 0, 3);
    m_cmd[0] = new QPushButton(QStringLiteral("&View Details"), panel);
    m_cmd[0]->setObjectName(QStringLiteral("cmd0"));
    balances->addWidget(m_cmd[0], 0, 4);
    text(10)->setEnabled(false);
    text(11)->setEnabled(false);
    // Stays hidden until showBalances has a member to show; activated and resetExtras hide it
    // again.
    panel->setVisible(false);

    connect(m_cmd[0], &QPushButton::clicked, this, &ISSUE::Gen_Report_Data);
    connect(m_cmd[1], &QPushButton::clicked, this, &ISSUE::Gen_Report_Data_Prev_Pay);
    // Scans are watched for in the two key columns of the grid and in no header box.
    m_scans = new ScanWatch(spread, {.boxes = {}, .gridColumns = {CategoryColumn, CodeColumn}});
    connect(m_scans, &ScanWatch::scanned, this, &ISSUE::discScanned);
}

// Gives null for an index other than 0 or 1, so a caller with a computed index must test the
// result.
QPushButton* ISSUE::cmd(int index) const
{
    return index >= 0 && index < 2 ? m_cmd[index] : nullptr;
}

QString ISSUE::memberCode() const
{
    return trimBlanks(text(0)->text());
}

QString ISSUE::cell(int col, int row) const
{
    return trimBlanks(spread->text(col, row));
}

bool ISSUE::isLoadedLine(int row) const
{
    const QString status = rowStatus(row);
    return status == QLatin1String("E") || status == QLatin1String("U");
}

// ---- activation, reset, commands

void ISSUE::activated()
{
    SetCommandEnabled(CommandWords::Preview, true);
    frame(2)->setVisible(false);
}

// Has the document column but no rows, so browsing finds nothing to step through.
Recordset ISSUE::BrowseQuery()
{
    return Recordset(QStringList{QStringLiteral("FDOCNO")});
}

void ISSUE::SetFieldLists()
{
    // T and M with an index name the text and date boxes. Each count must equal the number of
    // entries in its list, so a box added to a list raises the count as well.
    RequiredFields = QStringLiteral("T1,M0,T0,T2");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("T1,M0,T0,T2");
    FocusCount = 4;
}

StagePaint ISSUE::fieldStage(const QString& stage) const
{
    const QStringList boxes{QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2"),
                            QStringLiteral("M0")};
    if (stage == QLatin1String("H"))
        return {boxes, {}};
    if (stage == QLatin1String("D") || stage == QLatin1String("A"))
        return {{}, boxes};
    return {};
}

KeyFilters ISSUE::keyFilters() const
{
    return {false, {0, 1, 2}, {}};
}

void ISSUE::resetExtras()
{
    GridEntryForm::resetExtras();
    // The categories belong to the member checked last; kept over a reset, they would be used for
    // the lines of the next one.
    m_memberCategories = IssueChecks::MemberCategories();
    // Undoes the lock that display_record puts on the member box of a loaded document.
    text(0)->setReadOnly(false);
    frame(2)->setVisible(false);
}

void ISSUE::browseToolbarExtras()
{
    SetCommandEnabled(CommandWords::Preview, true);
}

// A new document starts at the date, with today filled in and the number box closed; the other
// modes start at the number, since that is what calls a document up.
void ISSUE::modeSteps(const QString& mode)
{
    text(0)->setReadOnly(false);
    if (mode == QLatin1String("A")) {
        // Only a placeholder: the real number comes back in the outcome of the save, where
        // afterSaveCommitted picks it up.
        text(1)->setText(NewDocument);
        text(1)->setEnabled(false);
        paintBase(text(1), idleColour());
        mskdt(0)->setMaskedText(Clock::today().toString(DateFormat));
        mskdt(0)->setFocus(Qt::OtherFocusReason);
    } else {
        frame(0)->setEnabled(true);
        text(1)->setEnabled(true);
        text(1)->setFocus(Qt::OtherFocusReason);
    }
}

// ---- the header

std::optional<FieldLookup> ISSUE::lookupFor(int textIndex) const
{
    switch (textIndex) {
    case 0:
        // Leaves out suspended and cancelled members. The IS NULL tests are needed because a
        // comparison with NULL is not true, which would also drop every member whose flag was not
        // set.
        return FieldLookup{LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                                             QStringLiteral("FCUSTNAME"),
                                             {QStringLiteral("(FSUSPEND IS NULL OR FSUSPEND <> 'T') "
                                                             "AND (FCANCEL IS NULL OR FCANCEL = '')"),
                                              {}}),
                           text(0), text(6)};
    case 1:
        return FieldLookup{LookupRequest::of(QStringLiteral("CIRCULATE, MASCUST"), QStringLiteral("FDOCNO"),
                                             QStringLiteral("FCUSTNAME"),
                                             {QStringLiteral("CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
                                                             "AND CIRCULATE.FDOCNO IS NOT NULL"),
                                              {}}),
                           text(1), text(6)};
    case 2:
        return FieldLookup{LookupRequest::of(QStringLiteral("MASEMP"), QStringLiteral("FEMPCODE"),
                                             QStringLiteral("FEMPNAME")),
                           text(2), text(7)};
    default:
        return std::nullopt;
    }
}

void ISSUE::checkField(int textIndex)
{
    // Cleared on every check, so that it holds a code only while the member box was the last one
    // checked and was accepted; checkMember sets it again.
    EditCustCode.clear();
    bool passed = true;
    switch (textIndex) {
    case 0:
        passed = checkMember();
        break;
    case 1:
        passed = checkDocument();
        break;
    case 2:
        passed = checkEmployee();
        break;
    default:
        break;
    }
    if (!passed)
        markFieldRefused();
}

// Queues the queries for one member, sends them together and only then reads the answers. A
// refused code clears what was shown of the previous member and takes the focus back; an accepted
// one shows name and balances and, for a new document, opens the member edit dialog.
bool ISSUE::checkMember()
{
    // A member accepted for a new document is shown in the member edit dialog: what it shows of him is read
    // with the check, in one exchange, and so are the categories his lines are checked against.
    const bool adding = FormMode == QLatin1String("A");
    Exchange exchange(*DbConnection);
    const IssueChecks::MemberAtIssueCheck check = IssueChecks::queueMemberAtIssue(exchange, memberCode());
    std::optional<MemberEditLoad::Queued> edit;
    if (adding)
        edit = MemberEditLoad::queue(exchange, memberCode());
    const IssueChecks::LineCategoriesCheck categories =
        IssueChecks::queueLineCategories(exchange, memberCode());
    // The dialog is made ready while his answer travels: it shows him as soon as the answer is in.
    PreparedMemberEdit dialog;
    {
        const WhileAnswerTravels meanwhile(*DbConnection, [&] {
            if (adding)
                dialog = PreparedMemberEdit(this);
        });
        // The results of check, edit and categories are taken only after this call; the exchange
        // has to be sent first.
        exchange.send();
    }
    // Replaced before the verdict is looked at, so that the former member's categories do not
    // outlive a change of code.
    m_memberCategories = categories.taken(*DbConnection);
    const IssueChecks::MemberAtIssue member = check.result();
    const std::optional<QString>& name = member.name;
    if (!name) {
        clearMemberShown();
        refuse(QStringLiteral("Invalid Customer Id."), QString());
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    text(6)->setText(*name);
    EditCustCode = memberCode();
    // The same flag decided above whether edit was queued, so it holds a value here; the dialog is
    // handed over by move and is not to be used afterwards.
    if (adding)
        ShowMemberEdit(this, edit->taken(), std::move(dialog));
    showBalances(member.outstanding, member.advance);
    if (FormMode == QLatin1String("D"))
        DeleteRecord();
    return true;
}

void ISSUE::showBalances(Money outstanding, const std::optional<Money>& advance)
{
    frame(2)->setVisible(true);
    // Zero or a negative amount counts as nothing owed. The colour must then be reset as well, or
    // the alarm of the member shown before would stay on an empty box.
    if (outstanding > Money()) {
        text(10)->setText(outstanding.plainText());
        StatusColour::show(text(10), StatusColour::alarm());
    } else {
        text(10)->clear();
        StatusColour::clear(text(10), idleColour());
    }
    // An advance that is used up still shows its amount; the box is blank only when AdvanceBalance
    // found no advance.
    text(11)->setText(advance ? advance->plainText() : QString());
}

// A refused member code: the name and balances of the member shown before go.
void ISSUE::clearMemberShown()
{
    text(6)->clear();
    text(10)->clear();
    StatusColour::clear(text(10), idleColour());
    text(11)->clear();
}

bool ISSUE::checkDocument()
{
    // The number is looked up in "E" mode alone; for a new document the box holds the placeholder,
    // which matches no stored number.
    if (FormMode != QLatin1String("E"))
        return true;
    const QString number = trimBlanks(text(1)->text());
    if (!IssueChecks::documentExists(*DbConnection, number)) {
        refuse(QStringLiteral("Invalid Doc. No."), QString());
        text(1)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // display_record takes the number from the current row of a record set, so the typed number is
    // wrapped in one with a single row. It returns at once at either end of the set, hence the
    // moveFirst.
    Recordset document(QStringList{QStringLiteral("FDOCNO")});
    document.appendRow({number});
    document.moveFirst();
    QString word = QStringLiteral("edit");
    display_record(document, word);
    if (isLoadedLine(1))
        ReceiptPrinting::again(ReceiptSlip::Kind::Issue, number, issueSlip(number));
    return true;
}

// The document as the grid shows it, saved or called up: its discs, leaving out the lines marked off.
ReceiptPrinting::SlipSource ISSUE::issueSlip(const QString& number) const
{
    ReceiptSlip slip;
    slip.kind = ReceiptSlip::Kind::Issue;
    slip.number = number;
    slip.date = QDate::fromString(mskdt(0)->maskedText(), DateFormat);
    slip.memberCode = memberCode();
    slip.memberName = text(6)->text();
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        // Skips lines without a code, such as an entry line still empty, as well as the lines
        // marked off.
        if (!cell(CodeColumn, row).isEmpty() && !isRowMarked(row))
            slip.items << ReceiptSlip::Item{cell(CodeColumn, row), spread->text(TitleColumn, row), QString(),
                                            Money::fromVariant(cell(RentColumn, row))};
    }
    // The closure holds its own copy of the slip, so clearing or refilling the form later does not
    // change what it gives.
    return [slip] { return std::optional(slip); };
}

bool ISSUE::checkEmployee()
{
    const std::optional<QString> name = IssueChecks::employeeName(*DbConnection, text(2)->text());
    if (!name) {
        // Without this the name of the employee accepted before would stand beside the refused
        // code.
        text(7)->clear();
        refuse(QStringLiteral("Invalid Employee Code"), QString());
        text(2)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    text(7)->setText(*name);
    return true;
}

void ISSUE::DeleteRecord()
{
    ResetForm();
}

// ---- the load

void ISSUE::display_record(Recordset& rsdisp, QString& tagname)
{
    // Fills header and grid from the document on the current row of rsdisp, of which it uses only
    // the number. A set without a current row changes nothing.
    if (rsdisp.bof() || rsdisp.eof())
        return;
    WaitCursor hourglass;
    try {
        Recordset lines = IssueDocuments::load(*DbConnection, rsdisp.text(QStringLiteral("FDOCNO")));
        // Comes before any box is cleared, so a number without lines leaves the form as it was.
        if (lines.isEmpty()) {
            hourglass.restore();
            Messages::show(QStringLiteral("No records found"), MessageCaption, Messages::Icon::Exclamation);
            if (tagname == QLatin1String("edit"))
                text(0)->setFocus(Qt::OtherFocusReason);
            return;
        }
        setStatusPanelText(1, QStringLiteral("Loading Please Wait ..."));
        frame(1)->setEnabled(true);
        // The form is emptied first and filled afterwards; dropping to 0 rows also removes the
        // lines of the document shown before, which may have had more of them.
        ClearFormFields(this);
        spread->setMaxRows(0);
        text(1)->setText(lines.text(QStringLiteral("FDOCNO")));
        text(0)->setText(lines.text(QStringLiteral("FCUSTCODE")));
        text(2)->setText(lines.text(QStringLiteral("FEMPCODE")));
        // The loaded lines carry only the employee's code. A code that is no longer found leaves
        // the name empty and does not stop the load.
        text(7)->setText(IssueChecks::employeeName(*DbConnection, text(2)->text()).value_or(QString()));
        text(6)->setText(lines.text(QStringLiteral("FCUSTNAME")));
        const QDate issued = lines.date(QStringLiteral("FDOI"));
        if (issued.isValid())
            mskdt(0)->setMaskedText(issued.toString(DateFormat));
        int row = 0;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            // The grid grows by one row just before that row is written, so it ends with as many
            // rows as the document has lines.
            spread->setMaxRows(++row);
            spread->setRowHeightPoints(row, 25);
            spread->setText(CategoryColumn, row, lines.text(QStringLiteral("FMEDIATYPE")));
            spread->setText(CodeColumn, row, lines.text(QStringLiteral("FMEDIACODE")));
            spread->setText(TitleColumn, row, lines.text(QStringLiteral("FMEDIANAME")));
            spread->setText(ActorsColumn, row, trimBlanks(lines.text(QStringLiteral("FACTOR"))));
            spread->setText(RentColumn, row, lines.money(QStringLiteral("FRENT")).plainText());
            spread->setText(LocationColumn, row, lines.text(QStringLiteral("FLOCATION")));
            spread->setText(RemarksColumn, row, lines.text(QStringLiteral("FREMARKS")));
            const QDate returned = lines.date(QStringLiteral("FDOR"));
            spread->setText(ReturnColumn, row,
                            returned.isValid() ? returned.toString(DateFormat) : QString());
            showLoadedLine(row);
        }
        // The lines stay with the member they were issued to.
        text(0)->setReadOnly(true);
        afterHeaderLoaded();
    } catch (const std::exception& e) {
        hourglass.restore();
        Messages::show(errorText(e), MessageCaption, Messages::Icon::Critical);
    }
    // Reached after success and after a failure alike, so the loading text does not stay in the
    // panel; the early returns above come before it is set.
    setStatusPanelText(1, QString());
}

// ---- the grid

QString ISSUE::columnPrompt(int col) const
{
    switch (col) {
    case CategoryColumn:
        return QStringLiteral("Enter Media Category");
    case CodeColumn:
        return QStringLiteral("Enter Movie Id., maximum length 7");
    case TitleColumn:
        return QStringLiteral("Enter Movie Name");
    case ActorsColumn:
        return QStringLiteral("Enter Actors");
    case RentColumn:
        return QStringLiteral("Enter Issue Date");
    default:
        return QString();
    }
}

QString ISSUE::keyColumnPrompt(KeyPrompt place) const
{
    switch (place) {
    case KeyPrompt::GridEntered:
    case KeyPrompt::CellRefused:
        return QStringLiteral("Enter Movie Id., maximum length 7");
    case KeyPrompt::LineAppended:
        return QStringLiteral("Enter Media Category, maximum length 1");
    case KeyPrompt::RowClosedByF4:
        return QStringLiteral("Enter Media Category, Press F1 for Help");
    case KeyPrompt::MovedDownOntoLastLine:
        return QStringLiteral("Enter Movie Id. maximum length 7");
    case KeyPrompt::RowAccepted:
        return QStringLiteral("Enter Media Category, maximum length 4");
    }
    return QString();
}

std::optional<GridLookup> ISSUE::columnLookup(int col, int row) const
{
    // Offers only the categories the member has rows for in MEMTYPE, the same limit that
    // checkCategoryCell refuses by.
    if (col == CategoryColumn)
        return GridLookup{LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"),
                                            QStringLiteral("FCATDESC"),
                                            {QStringLiteral("FCATCODE IN (SELECT FCATCODE FROM MEMTYPE "
                                                            "WHERE FCUSTCODE = ?)"),
                                             {memberCode()}}),
                          0};
    if (col == CodeColumn) {
        const Dialect& dialect = DbConnection->dialect();
        // Lists the discs of the category in this row, leaving out suspended ones, with the shelf
        // after the title as in "Title [A1]". COALESCE keeps a disc without a location readable,
        // since joining NULL to a text can make the whole text NULL.
        LookupRequest request{
            QStringLiteral("MASMEDIA"),
            {QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIACODE")},
            {dialect.concat({QStringLiteral("FMEDIANAME"), QStringLiteral("' ['"),
                             QStringLiteral("COALESCE(FLOCATION, '')"), QStringLiteral("']'")}),
             QStringLiteral("FMEDIANAME")},
            {QStringLiteral("FMEDIATYPE = ? AND (FSUSPEND IS NULL OR FSUSPEND <> 'T')"),
             {cell(CategoryColumn, row)}}};
        return GridLookup{request, TitleColumn};
    }
    return std::nullopt;
}

// Returns the first other row holding the code, or 0 for none, which cannot be mistaken for a row
// as data rows start at 1. Lines marked off count too.
int ISSUE::otherLineWithCode(int row, const QString& code) const
{
    const int last = spread->dataRowCount();
    for (int other = 1; other <= last; ++other) {
        if (other != row && sameCode(cell(CodeColumn, other), code))
            return other;
    }
    return 0;
}

bool ISSUE::ValidateCell(int col, int row, int, int newRow, bool)
{
    // Moving up is let through unchecked, so the clerk can leave an unfinished line to correct an
    // earlier one; ValidateRow tests the code again when the row itself is checked.
    if (FormMode == QLatin1String("Z") || newRow < row)
        return true;
    // A loaded line's key cells are locked: the save finds its stored row by them.
    if ((col != CategoryColumn && col != CodeColumn) || isLoadedLine(row))
        return true;
    // A failed query keeps the clerk in the cell with the error shown, instead of an exception
    // escaping into the event handling.
    try {
        return col == CategoryColumn ? checkCategoryCell(row) : checkMediaCell(row);
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
        return false;
    }
}

bool ISSUE::checkCategoryCell(int row)
{
    const QString category = cell(CategoryColumn, row);
    if (category.isEmpty())
        return refuse(QStringLiteral("Media Category should be entered"));
    // An unchanged category is not looked up again; only the test for an empty cell runs each
    // time.
    if (!CellEditPending)
        return true;
    const IssueChecks::CategoryAtIssue found =
        IssueChecks::categoryAtIssue(*DbConnection, memberCode(), category, m_memberCategories);
    if (!found.exists)
        return refuse(QStringLiteral("Invalid Media Category"));
    if (!found.memberOf)
        return refuse(QStringLiteral("This Customer is not a member for this Media Category"));
    return true;
}

// Tests what the grid alone can tell first (empty, entered twice) and asks the database last.
// Unlike the category check it does not look at CellEditPending, so the disc is looked up each
// time the check runs.
bool ISSUE::checkMediaCell(int row)
{
    using Verdict = IssueChecks::DiscForIssue::Verdict;
    const QString category = cell(CategoryColumn, row);
    const QString code = cell(CodeColumn, row);
    const auto clearDetails = [this, row] {
        for (int col = TitleColumn; col <= LocationColumn; ++col)
            spread->clearText(col, row);
    };
    if (code.isEmpty())
        return refuse(QStringLiteral("Movie Id. should be entered"));
    if (otherLineWithCode(row, code) > 0) {
        spread->clearText(TitleColumn, row);
        return refuse(QStringLiteral("Movie Id. already defined"));
    }
    const IssueChecks::DiscAtIssue found =
        IssueChecks::discAtIssue(*DbConnection, memberCode(), code, category);
    const IssueChecks::DiscForIssue& disc = found.disc;
    // An unknown disc or one without a rent also loses the details in its row, so that a refused
    // code does not stand beside the title and rent of another disc.
    switch (disc.verdict) {
    case Verdict::NoSuchDisc:
        clearDetails();
        return refuse(QStringLiteral("Invalid Movie Id."), QString());
    case Verdict::RentNotFixed:
        clearDetails();
        // Tells an empty rent table, where nothing has been set up yet, from a table that lacks a
        // rent for this disc.
        return refuse(found.noRentYet ? EmptyCodeTable::message(EmptyCodeTable::Table::RentRate)
                                      : QStringLiteral("Rent is Not Fixed for This Language Movie!!"),
                      QString());
    case Verdict::Taken:
        return refuse(QStringLiteral("This Movie is already Issued to customer ") + disc.holder, QString());
    case Verdict::Available:
        break;
    }
    // A reservation blocks the disc for other members only; the member it is held for passes.
    if (const auto& held = found.heldFor; held && !sameCode(held->custCode, memberCode()))
        return refuse(held->message(), QString());
    spread->setText(TitleColumn, row, disc.name);
    spread->setText(ActorsColumn, row, disc.actors);
    spread->setText(RentColumn, row, disc.rent.plainText());
    spread->setText(LocationColumn, row, disc.location);
    // Asked after the row has been filled, so the clerk sees the title in question. Any answer but
    // Yes refuses the cell and leaves the details standing.
    if (const std::optional<QDateTime>& seen = found.seen;
        seen && Messages::show(QStringLiteral("This Customer has already seen this movie on ") +
                                   seen->date().toString(DateFormat) +
                                   QStringLiteral(". Do you want to issue the same once again?"),
                               QString(), Messages::Icon::Information,
                               Messages::Buttons::YesNo) != Messages::Answer::Yes)
        return false;
    return true;
}

bool ISSUE::ValidateRow(int row)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    // Makes the code cell current before the tests, so a refusal leaves the clerk where the
    // correction is needed.
    spread->setCurrentCell(CodeColumn, row);
    const QString code = cell(CodeColumn, row);
    if (code.isEmpty())
        return refuse(QStringLiteral("Movie Id. should be entered"));
    // Duplicates are looked for only in a row that was edited, while a missing code is refused in
    // any case.
    if (RowEditPending && otherLineWithCode(row, code) > 0)
        return refuse(QStringLiteral("Movie Id. already defined"));
    return true;
}

void ISSUE::discScanned(const QString& code)
{
    // Scans count only while a document is being entered or edited; in other modes they are
    // dropped without a message.
    if (FormMode != QLatin1String("A") && FormMode != QLatin1String("E"))
        return;
    try {
        // Comes before the cells are read, so that the characters of the scan itself are not taken
        // for a category the clerk typed.
        m_scans->restoreTyping();
        const int row = lineForScan();
        // A category the clerk typed first stays; otherwise the disc's own.
        QString category = cell(CategoryColumn, row);
        if (category.isEmpty())
            category = IssueChecks::categoryOfDisc(*DbConnection, code).value_or(QString());
        // Still empty here means that no category was typed and none was found for the disc; the
        // line taken for the scan is then given up again.
        if (category.isEmpty()) {
            refuse(QStringLiteral("Invalid Movie Id."), QString());
            dropScannedLine(row);
            return;
        }
        enterScannedLine(row, {category, trimBlanks(code)});
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
    }
}

// ---- the save

bool ISSUE::beforeSaveTransaction()
{
    // The template's own checks come first; the test for lines and the confirmation run only when
    // they pass.
    if (!GridEntryForm::beforeSaveTransaction())
        return false;
    bool anyLine = false;
    // Stops at the first line with a code. Lines marked off count, so a document whose lines are
    // all marked can still go on to the save.
    for (int row = 1, last = spread->dataRowCount(); row <= last && !anyLine; ++row)
        anyLine = !cell(CodeColumn, row).isEmpty();
    if (!anyLine) {
        Messages::show(QStringLiteral("No student Details found"), MessageCaption,
                       Messages::Icon::Exclamation);
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Asked last, so the clerk confirms only a document that has passed the other tests.
    return SaveConfirmation();
}

bool ISSUE::saveStatements(Transaction& transaction)
{
    // Reset before anything can throw. If a statement fails, saveRolledBack finds this fresh
    // outcome instead of the refusal of an earlier save and leaves the message to the template.
    m_refusal = IssueSaveOutcome();
    IssueDocument document;
    document.header.documentNumber = text(1)->text();
    document.header.issueDate = QDate::fromString(mskdt(0)->maskedText(), DateFormat);
    document.header.customerCode = text(0)->text();
    document.header.employeeCode = text(2)->text();
    // Every row goes along, empty and marked ones too, with its status and mark, so sorting them
    // out is left to IssueDocuments::save. The row number lets a refusal point back to its grid
    // line.
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        IssueLine line;
        line.row = row;
        line.category = cell(CategoryColumn, row);
        line.mediaCode = cell(CodeColumn, row);
        line.rent = Money::fromVariant(cell(RentColumn, row));
        line.remarks = spread->text(RemarksColumn, row);
        line.status = rowStatus(row);
        line.ticked = isRowMarked(row);
        document.lines << line;
    }
    m_refusal = IssueDocuments::save(transaction, document, FormMode == QLatin1String("A"), ConfirmedUser);
    // A refusal is returned as false rather than shown here; its message waits for saveRolledBack.
    return m_refusal.kind == IssueSaveOutcome::Kind::Saved;
}

// A new document's slip goes to the receipt printer once it is stored. A document found stored after the
// line dropped before the commit's answer came is named first, so that the clerk does not save it again.
void ISSUE::afterSaveCommitted()
{
    // Takes the outcome and leaves a fresh one behind, so a later step cannot act on it a second
    // time.
    const IssueSaveOutcome saved = std::exchange(m_refusal, IssueSaveOutcome());
    if (commitFoundAfterLostAnswer())
        Messages::show(savedAsDocumentText(saved.documentNumber), QString(), Messages::Icon::Information);
    // The slip gets its number from the outcome, because the number box of a new document was
    // filled with the placeholder.
    if (FormMode == QLatin1String("A"))
        ReceiptPrinting::afterSave(ReceiptSlip::Kind::Issue, saved.documentNumber,
                                   issueSlip(saved.documentNumber));
}

// A refused save is told once its transaction has been rolled back, so no message waits while the
// transaction holds the write lock.
void ISSUE::saveRolledBack()
{
    using Kind = IssueSaveOutcome::Kind;
    const IssueSaveOutcome refusal = std::exchange(m_refusal, IssueSaveOutcome());
    switch (refusal.kind) {
    case Kind::Saved:
        return; // a failed statement: the template shows its error
    case Kind::MemberRefused:
        refuse(QStringLiteral("Invalid Customer Id."), QString());
        return;
    case Kind::EmployeeRefused:
        refuse(QStringLiteral("Invalid Employee Code"), QString());
        return;
    case Kind::DiscTaken:
    case Kind::DiscGone:
    case Kind::DiscReserved:
        // The three disc refusals differ only in their text: a taken disc names its holder, a
        // reserved one brings its own message, a missing one counts as an invalid code. All of
        // them end on the code cell of the refused row.
        if (refusal.kind == Kind::DiscTaken)
            refuse(QStringLiteral("This Movie is already Issued to customer ") + refusal.holder, QString());
        else if (refusal.kind == Kind::DiscReserved)
            refuse(refusal.reservedFor, QString());
        else
            refuse(QStringLiteral("Invalid Movie Id."), QString());
        spread->activateCell(CodeColumn, refusal.row);
        spread->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// ---- the printouts

void ISSUE::Gen_Report_Data()
{
    ::Gen_Report_Data(*DbConnection, text(0)->text(), text(6)->text());
}

// The leading :: reaches the free function of the same name; inside the class the bare name would
// find this method, which takes no arguments.
void ISSUE::Gen_Report_Data_Prev_Pay()
{
    ::Gen_Report_Data_Prev_Pay(*DbConnection, text(0)->text(), text(6)->text());
}
