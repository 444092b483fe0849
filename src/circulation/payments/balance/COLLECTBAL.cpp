/*
 * Runs the window in which a member's unpaid items are collected against. Adding starts from the
 * member code, whose open items fill the grid; the other modes start from a receipt number, whose
 * stored lines and totals are shown. Typed amounts pass through RecalcLine, which keeps the line
 * balance and the totals boxes in step. A save goes through beforeSaveTransaction, then
 * saveStatements inside the transaction, then saveRolledBack or afterSaveCommitted. FormMode
 * steers these paths, while m_loaded, m_heldBackMessage and m_savedNumber carry state from one
 * step to the next.
 */
#include "COLLECTBAL.h"

#include "BalanceLists.h"
#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "DuesPrintouts.h"
#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiptPrintout.h"
#include "ReturnReceipts.h"
#include "SaveRefusal.h"
#include "SpreadGrid.h"
#include "WaitCursor.h"
#include "confirm/ConfirmUser.h"
#include "fields/ColumnBounds.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace
{

const QString MessageCaption = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
// Box names in the order the cursor visits them: receipt number, date, member code. SetFieldLists
// uses the same list for the required fields and the focus order, and RequiredListCount must equal
// its number of entries.
const QString RequiredList = QStringLiteral("T2,M0,T0");
constexpr int RequiredListCount = 3;
using ReceiptLedger::ReceiptNoLength;

// Grid columns count from 1, as row 0 holds the headings. BalanceColumn comes out as 10, directly
// before DeleteMarkColumn (11) in the class, so a column added here means moving that constant
// too. The first three columns identify the item, which is what loadedKeyColumns() counts.
enum Column {
    DocColumn = 1,
    TypeColumn,
    CodeColumn,
    TitleColumn,
    ActorsColumn,
    AmountColumn,
    PayableColumn,
    PaidColumn,
    DiscountColumn,
    BalanceColumn
};

// The boxes of the totals frame.
constexpr int PaidTotalBox = 3;
constexpr int DiscountTotalBox = 4;
constexpr int PayableTotalBox = 5;
constexpr int BalanceTotalBox = 6;

// Returns false in every case, so a check can show its message and fail in one return statement.
bool refuse(const QString& message, const QString& caption = MessageCaption)
{
    Messages::show(message, caption, Messages::Icon::Exclamation);
    return false;
}

// Keeps the grid hidden while its lines are written, so it is drawn once.
class HiddenWhileFilled
{
public:
    explicit HiddenWhileFilled(QWidget* grid) : m_grid(grid) { m_grid->setVisible(false); }
    // Showing the grid in the destructor covers early returns and exceptions as well; otherwise a
    // failed fill would leave the grid hidden.
    ~HiddenWhileFilled() { m_grid->setVisible(true); }
    // Copying is barred because the first copy destroyed would show the grid while the other was
    // still meant to hide it.
    HiddenWhileFilled(const HiddenWhileFilled&) = delete;
    HiddenWhileFilled& operator=(const HiddenWhileFilled&) = delete;

private:
    QWidget* m_grid;
};

} // namespace

COLLECTBAL::COLLECTBAL(QWidget* parent) : GridEntryForm(DeleteMarkColumn, parent)
{
    setObjectName(QStringLiteral("COLLECTBAL"));
    setWindowTitle(QStringLiteral("Collect Balance . . ."));

    auto* header = new QGridLayout(frame(0));
    header->addWidget(new QLabel(QStringLiteral("Rec. No."), frame(0)), 0, 0);
    header->addWidget(addTextBox(2, frame(0), QStringLiteral("Receipt No."), ReceiptNoLength), 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Date"), frame(0)), 0, 2);
    header->addWidget(addDateBox(0, frame(0), QStringLiteral("Date in dd/mm/yyyy format")), 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Cust. Id."), frame(0)), 1, 0);
    header->addWidget(
        addTextBox(0, frame(0), QStringLiteral("Customer Code"), textColumnLength(MemberCodeColumn)), 1, 1);
    QLineEdit* name = addTextBox(1, frame(0), QString(), 100);
    // The name is filled from the member or receipt that was read, so the box is closed to typing.
    name->setEnabled(false);
    name->setReadOnly(true);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    header->addWidget(name, 1, 2, 1, 2);

    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // One row per column keeps heading, width and format together. Paid and Disc. are the two
    // amount columns; their formats are tied through savedInto to the RECDETL columns their values
    // are stored in.
    const struct {
        int col;
        const char* heading;
        double width;
        SpreadCellFormat format;
        const char* widest; // the widest value the cells hold by design; texts keep the designed width
    } columns[] = {
        {DocColumn, "Doc. No.", 9.25, SpreadCellFormat::display(centred), "99999999"},
        {TypeColumn, "Type", 4.5, SpreadCellFormat::display(centred), "WWWW"},
        {CodeColumn, "Movie Id.", 8.12, SpreadCellFormat::display(centred), "WW00000"},
        {TitleColumn, "Title", 25.25, SpreadCellFormat::display(left, true), ""},
        {ActorsColumn, "Actors", 22.87, SpreadCellFormat::display(left, true), ""},
        {AmountColumn, "Amt.", 7.12, SpreadCellFormat::display(right), "9999.99"},
        {PayableColumn, "Payable?", 7.12, SpreadCellFormat::display(right), "9999.99"},
        {PaidColumn, "Paid", 6.75,
         savedInto(SpreadCellFormat::amount(2, 0, 9999),
                   {{QStringLiteral("RECDETL"), QStringLiteral("FPAID")}}),
         "9999.99"},
        {DiscountColumn, "Disc.", 6.75,
         savedInto(SpreadCellFormat::amount(2, 0, 9999),
                   {{QStringLiteral("RECDETL"), QStringLiteral("FDISCOUNT")}}),
         "9999.99"},
        {BalanceColumn, "Bal.", 6.5, SpreadCellFormat::display(right), "-9999.99"},
    };
    for (const auto& c : columns) {
        spread->setColumnFormat(c.col, c.format);
        spread->setText(c.col, 0, QString::fromLatin1(c.heading));
        spread->setColWidthChars(c.col, c.width);
        spread->setColWidestText(c.col, QString::fromLatin1(c.widest));
    }
    spread->setColWidthChars(DeleteMarkColumn, 1.75);
    spread->setRowHeightPoints(0, 35);

    // Index 1 is the one button created, so m_cmd[0] stays null and cmd(0) returns null; callers
    // of cmd() must allow for that.
    m_cmd[1] = new QPushButton(QStringLiteral("&Prev. Payment Details"), frame(1));
    m_cmd[1]->setObjectName(QStringLiteral("cmd1"));
    frame(1)->layout()->addWidget(m_cmd[1]);
    connect(m_cmd[1], &QPushButton::clicked, this, &COLLECTBAL::Gen_Report_Data_Prev_Pay);

    QFrame* totals = addFrame();
    auto* row = new QHBoxLayout(totals);
    // Listed in the order shown on screen, which differs from the box numbers: payable (5) stands
    // first, before paid (3). Code must reach the boxes through the named constants, not by
    // position.
    const struct {
        int index;
        const char* label;
    } boxes[] = {{PayableTotalBox, "Tot. Amt."},
                 {PaidTotalBox, "Paid"},
                 {DiscountTotalBox, "Discount"},
                 {BalanceTotalBox, "Balance"}};
    for (const auto& b : boxes) {
        row->addWidget(new QLabel(QString::fromLatin1(b.label), totals));
        QLineEdit* box = addTextBox(b.index, totals, QString(), 15);
        box->setEnabled(false);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(box);
    }
    row->addWidget(addCheckBox(0, totals, QStringLiteral("&Blacklisted"), QString()));
}

QPushButton* COLLECTBAL::cmd(int index) const
{
    return index >= 0 && index < 2 ? m_cmd[index] : nullptr;
}

// Trimmed text, for cells that are compared with empty or used as item keys; columnCells hands the
// text on untrimmed for summing.
QString COLLECTBAL::cell(int col, int row) const
{
    return trimBlanks(spread->text(col, row));
}

QStringList COLLECTBAL::columnCells(int col) const
{
    QStringList cells;
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row)
        cells << spread->text(col, row);
    return cells;
}

// ---- activation, reset, commands

void COLLECTBAL::activated()
{
    SetCommandEnabled(CommandWords::Preview, true);
}

Recordset COLLECTBAL::BrowseQuery()
{
    return BalanceCollection::browse();
}

void COLLECTBAL::SetFieldLists()
{
    RequiredFields = RequiredList;
    RequiredCount = RequiredListCount;
    FocusOrder = RequiredList;
    FocusCount = RequiredListCount;
}

// "H" paints the receipt-number, member-code and name boxes locked, "D" and "A" open.
StagePaint COLLECTBAL::fieldStage(const QString& stage) const
{
    // Receipt number, member code and name are painted together. A stage other than "H", "D" or
    // "A" gets an empty StagePaint, naming no box.
    const QStringList boxes{QStringLiteral("T2"), QStringLiteral("T0"), QStringLiteral("T1")};
    if (stage == QLatin1String("H"))
        return {boxes, {}};
    if (stage == QLatin1String("D") || stage == QLatin1String("A"))
        return {{}, boxes};
    return {};
}

KeyFilters COLLECTBAL::keyFilters() const
{
    return {false, {0, 2}, {}};
}

void COLLECTBAL::resetExtras()
{
    GridEntryForm::resetExtras();
    spread->setVisible(true);
    frame(2)->setEnabled(false);
    text(2)->setEnabled(true);
    // Dropping the loaded lines keeps a later save from being handed the lines of a receipt that
    // is no longer on screen.
    m_loaded.clear();
}

void COLLECTBAL::browseToolbarExtras()
{
    SetCommandEnabled(CommandWords::Preview, true);
}

void COLLECTBAL::modeSteps(const QString& mode)
{
    frame(2)->setEnabled(true);
    m_loaded.clear();
    // While adding, the receipt number is a placeholder in a disabled box, because the real number
    // is drawn by the save; entry therefore starts at the member code. In the other modes the
    // number is what finds the receipt, so the focus goes there.
    if (mode == QLatin1String("A")) {
        text(2)->setText(BalanceCollection::KeyPlaceholder);
        text(2)->setEnabled(false);
        mskdt(0)->setMaskedText(Clock::today().toString(DateFormat));
        text(0)->setFocus(Qt::OtherFocusReason);
    } else {
        text(2)->setEnabled(true);
        text(2)->setFocus(Qt::OtherFocusReason);
    }
}

void COLLECTBAL::FocusOrderEnd()
{
    // A widget inside a disabled frame cannot take the focus, so both frames are opened before the
    // base class carries on from the end of the header.
    frame(1)->setEnabled(true);
    frame(2)->setEnabled(true);
    GridEntryForm::FocusOrderEnd();
}

// ---- the header

std::optional<FieldLookup> COLLECTBAL::lookupFor(int textIndex) const
{
    if (textIndex == 0)
        return FieldLookup{
            BalanceLists::memberLookup(FormMode == QLatin1String("A"), DbConnection->dialect()), text(0),
            text(1)};
    // While adding there is no stored number to pick, as the box holds the placeholder, so the
    // list is offered in the other modes only.
    if (textIndex == 2 && FormMode != QLatin1String("A"))
        return FieldLookup{BalanceLists::receiptLookup(DbConnection->dialect()), text(2), text(1)};
    return std::nullopt;
}

void COLLECTBAL::checkField(int textIndex)
{
    bool passed = true;
    // checkMember moves the focus, which leaves the member box and arrives here again. The flag
    // lets that nested call pass; without it the check would start a second time inside the first.
    if (textIndex == 0 && !m_checkingMember)
        passed = checkMember();
    else if (textIndex == 2 && FormMode != QLatin1String("A"))
        passed = checkReceiptNumber();
    if (!passed)
        markFieldRefused();
}

// Looks the code up and shows the name and blacklist mark. While adding it also fills the grid
// with the open items, and a member with none is refused. In the other modes a known member is
// enough, and the grid is left alone.
bool COLLECTBAL::checkMember()
{
    // The flag is cleared by the destructor of done, so every return, and an exception from the
    // lookup, leaves the box checkable again.
    m_checkingMember = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_checkingMember};

    const bool adding = FormMode == QLatin1String("A");
    const BalanceCollection::MemberAtCollection found =
        BalanceCollection::memberAtCollection(*DbConnection, text(0)->text(), adding);
    const Recordset& member = found.member;
    if (member.isEmpty()) {
        // The name and mark shown belong to the code in the box, or are empty.
        text(1)->clear();
        chk(0)->setChecked(false);
        refuse(QStringLiteral("Invalid Customer Id."), QString());
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    text(1)->setText(member.text(QStringLiteral("FCUSTNAME")));
    chk(0)->setChecked(BalanceCollection::isBlacklisted(member));
    // Outside adding, the lines on screen belong to the receipt called up, so the member's open
    // items must not replace them.
    if (!adding)
        return true;

    const QList<CollectionLine>& lines = found.openLines;
    if (lines.isEmpty()) {
        refuse(QStringLiteral("No Balance is pending from the customer"), QString());
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    {
        // The inner block ends before afterHeaderLoaded(), so the grid is visible again by then; a
        // hidden widget cannot receive the focus.
        HiddenWhileFilled hidden(spread);
        // Rows of a member checked earlier are dropped first, so a shorter list leaves none of
        // them behind.
        spread->setMaxRows(0);
        int row = 0;
        for (const CollectionLine& line : lines)
            showLine(++row, line);
        setRowStatus(1, QStringLiteral("A"));
        text(PayableTotalBox)->setText(BalanceCollection::totals(lines).payable.plainText());
    }
    afterHeaderLoaded();
    return true;
}

// The receipt number as typed: "12" is not "00012".
bool COLLECTBAL::checkReceiptNumber()
{
    // Kept in a local because showReceipt clears the form's fields, this box included, before
    // filling them again.
    const QString number = text(2)->text();
    const std::optional<BalanceReceipt> receipt = BalanceCollection::calledUpReceipt(*DbConnection, number);
    if (!receipt) {
        refuse(QStringLiteral("Invalid Rec. No."), QString());
        text(2)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QString word = QStringLiteral("edit");
    showReceipt(*receipt, word);
    // The reprint is offered when a receipt is called up for editing; calling one up to delete
    // just shows it.
    if (FormMode == QLatin1String("E") && !m_loaded.isEmpty())
        ReceiptPrinting::again(ReceiptSlip::Kind::Balance, number, ReceiptPrintout::source(number));
    return true;
}

// Sizes the grid to exactly this row, so callers must pass 1, 2, 3 in turn; a lower number later
// would cut off the lines below it. Paid, discount and balance are not written here: a new
// collection leaves them for the cashier, and showReceipt fills them itself.
void COLLECTBAL::showLine(int row, const CollectionLine& line)
{
    spread->setMaxRows(row);
    spread->setRowHeightPoints(row, 25);
    spread->setText(DocColumn, row, line.item.docNo);
    spread->setText(TypeColumn, row, line.item.mediaType);
    spread->setText(CodeColumn, row, line.item.mediaCode);
    spread->setText(TitleColumn, row, line.title);
    spread->setText(ActorsColumn, row, line.actors);
    spread->setText(AmountColumn, row, line.amount.plainText());
    spread->setText(PayableColumn, row, line.payable.plainText());
}

// ---- a saved receipt

void COLLECTBAL::display_record(Recordset& rsdisp, QString& tagname)
{
    if (rsdisp.bof() || rsdisp.eof())
        return;
    try {
        // Just the receipt number is taken from the browse row; the lines, the member and the
        // totals are read afresh from the database.
        showReceipt(BalanceCollection::loadReceipt(*DbConnection, rsdisp.text(QStringLiteral("FRECNO"))),
                    tagname);
    } catch (const std::exception& e) {
        Messages::show(errorText(e), MessageCaption, Messages::Icon::Critical);
    }
}

void COLLECTBAL::showReceipt(const BalanceReceipt& receipt, const QString& tagname)
{
    WaitCursor hourglass;
    if (receipt.lines.isEmpty()) {
        // The normal cursor is put back before the message, which would otherwise wait for an
        // answer under the hourglass.
        hourglass.restore();
        refuse(QStringLiteral("No records found"));
        if (tagname == QLatin1String("edit"))
            text(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    setStatusPanelText(1, QStringLiteral("Loading Please Wait ..."));
    frame(1)->setEnabled(true);
    frame(2)->setEnabled(true);
    // Must come before the boxes are filled, since it would wipe the values set below.
    ClearFormFields(this);
    m_loaded.clear();
    HiddenWhileFilled hidden(spread);
    spread->setMaxRows(0);
    text(2)->setText(receipt.receiptNo);
    mskdt(0)->setMaskedText(receipt.receiptDate.isValid() ? receipt.receiptDate.toString(DateFormat)
                                                          : QString(DateBox::EmptyDate));
    text(0)->setText(receipt.custCode);
    text(1)->setText(receipt.custName);
    chk(0)->setChecked(receipt.blacklisted);
    int row = 0;
    for (const CollectionLine& line : receipt.lines) {
        showLine(++row, line);
        // These three cells are the ones showLine leaves out. The balance is worked out from the
        // stored line, not read from the screen.
        spread->setText(PaidColumn, row, line.paid.plainText());
        spread->setText(DiscountColumn, row, line.discount.plainText());
        spread->setText(BalanceColumn, row, line.balance().plainText());
        showLoadedLine(row);
    }
    const CollectionTotals totals = BalanceCollection::totals(receipt.lines);
    text(PayableTotalBox)->setText(totals.payable.plainText());
    text(PaidTotalBox)->setText(totals.paid.plainText());
    text(DiscountTotalBox)->setText(totals.discount.plainText());
    text(BalanceTotalBox)->setText(totals.balance.plainText());
    // Set last and from the lines as read, not from the grid's text. The cashier's changes
    // therefore stay out of it, and saveStatements can hand over both the lines as loaded and the
    // lines as they stand now.
    m_loaded = receipt.lines;
    setStatusPanelText(1, QString());
}

// ---- the grid

int COLLECTBAL::loadedLinesEntryColumn() const
{
    return PaidColumn;
}

// Columns without a case, such as "Doc. No.", "Type" and "Payable?", give an empty prompt.
QString COLLECTBAL::columnPrompt(int col) const
{
    switch (col) {
    case CodeColumn:
        return QStringLiteral("Enter Movie Id., maximum length 7");
    case TitleColumn:
        return QStringLiteral("Movie Name");
    case ActorsColumn:
        return QStringLiteral("Actors");
    case AmountColumn:
        return QStringLiteral("Payable Amount");
    case PaidColumn:
        return QStringLiteral("Paid Amount");
    case DiscountColumn:
        return QStringLiteral("Discount Given");
    case BalanceColumn:
        return QStringLiteral("Balance Amount");
    default:
        return QString();
    }
}

bool COLLECTBAL::ValidateCell(int col, int row, int newCol, int newRow, bool flag)
{
    return RecalcLine(col, row, newCol, newRow, flag);
}

// Works out the line's balance as payable less paid less discount: 100 payable, 60 paid and 10
// discount leave 30. Then it renews the total of the column just left and the balance total. In
// mode "Z", or where recalculates() says no, nothing changes.
bool COLLECTBAL::RecalcLine(int col, int row, int, int newRow, bool)
{
    if (FormMode == QLatin1String("Z") || !BalanceCollection::recalculates(col, row, newRow))
        return true;
    try {
        const Money balance = Money::leadingNumber(spread->text(PayableColumn, row)) -
                              Money::leadingNumber(spread->text(PaidColumn, row)) -
                              Money::leadingNumber(spread->text(DiscountColumn, row));
        spread->setText(BalanceColumn, row, balance.plainText());
        // A column other than Paid is taken for the discount, so recalculates() has to let just
        // these two through.
        const int totalBox = col == PaidColumn ? PaidTotalBox : DiscountTotalBox;
        // The whole column is summed again instead of adding the difference, so overtyping 50 with
        // 40 cannot leave the old amount in the total. The balance total below reads this box
        // back, so the box must be written first.
        text(totalBox)->setText(BalanceCollection::columnSum(columnCells(col)).plainText());
        // Mind the order of the arguments: payable, then discount, then paid.
        const Money total =
            BalanceCollection::balanceTotal(Money::leadingNumber(text(PayableTotalBox)->text()),
                                            Money::leadingNumber(text(DiscountTotalBox)->text()),
                                            Money::leadingNumber(text(PaidTotalBox)->text()));
        text(BalanceTotalBox)->setText(total.plainText());
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
    }
    return true;
}

// Requires a type and a code, then looks the pair up. Before each refusal the grid's current
// column is set to the cell at fault. An accepted line gets its title rewritten from the database.
bool COLLECTBAL::ValidateRow(int row)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    const QString type = cell(TypeColumn, row);
    const QString code = cell(CodeColumn, row);
    if (type.isEmpty()) {
        spread->setCol(TypeColumn);
        return refuse(QStringLiteral("Movie Type should be entered"));
    }
    if (code.isEmpty()) {
        spread->setCol(CodeColumn);
        return refuse(QStringLiteral("Movie Id. should be entered"));
    }
    try {
        const std::optional<QString> title = ReturnReceipts::discTitle(*DbConnection, type, code);
        if (!title) {
            spread->setCol(CodeColumn);
            return refuse(QStringLiteral("Invalid Movie Id."));
        }
        spread->setText(TitleColumn, row, *title);
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
    }
    return true;
}

// ---- the save

QList<CollectionLine> COLLECTBAL::gridLines() const
{
    // Turns the rows into lines for the save. Title and actors are left empty, and the "Bal." cell
    // is not read, because a line derives its balance from payable, paid and discount.
    QList<CollectionLine> lines;
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        CollectionLine line;
        line.item = {cell(DocColumn, row), cell(TypeColumn, row), cell(CodeColumn, row)};
        line.amount = Money::leadingNumber(spread->text(AmountColumn, row));
        line.payable = Money::leadingNumber(spread->text(PayableColumn, row));
        line.paid = Money::leadingNumber(spread->text(PaidColumn, row));
        line.discount = Money::leadingNumber(spread->text(DiscountColumn, row));
        lines << line;
    }
    return lines;
}

// Checks that need no server reading of their own come first, then the server's date, and the
// user's confirmation last, so nobody is asked to confirm a save that an earlier check refuses.
bool COLLECTBAL::beforeSaveTransaction()
{
    if (!GridEntryForm::beforeSaveTransaction())
        return false;
    if (!BalanceCollection::hasItemLine(gridLines())) {
        refuse(QStringLiteral("No student Details found"));
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (FormMode == QLatin1String("E") && !ReceiptEditRight(CurrentUser))
        return refuse(QStringLiteral("You dont have permission to modify the Receipt"), QString());
    // The server's date and what the confirm-user dialog needs, read together.
    Exchange exchange(*DbConnection);
    const ConfirmUserReading confirming(exchange);
    // Both readings must be queued before send(), and their answers used after it. The server's
    // time is asked for when adding alone; in the other modes serverNow stays empty and the date
    // check is skipped.
    const std::optional<Exchange::Rows> serverNow =
        FormMode == QLatin1String("A") ? std::optional(queueServerNow(exchange)) : std::nullopt;
    exchange.send();
    if (serverNow && !ReceiptDateCheck(*serverNow, mskdt(0)->maskedText()))
        return refuse(
            QStringLiteral("System date is not matching the Server date. You cannot create a receipt"),
            QString());
    return SaveConfirmation(confirming);
}

bool COLLECTBAL::saveStatements(Transaction& transaction)
{
    using Mode = CollectionSave::Mode;
    // Both are emptied at the start so that nothing left from an earlier attempt is shown or
    // printed after this one.
    m_heldBackMessage.clear();
    m_savedNumber.clear();
    CollectionSave request;
    // Any mode other than "A" and "E" is handed on as Delete, so a newly added form mode that can
    // save needs its own case here.
    request.mode = FormMode == QLatin1String("A")   ? Mode::Add
                   : FormMode == QLatin1String("E") ? Mode::Change
                                                    : Mode::Delete;
    request.header = {text(2)->text(), dateFromText(mskdt(0)->maskedText()), text(0)->text(), ConfirmedUser};
    request.lines = gridLines();
    request.loaded = m_loaded;
    request.blacklisted = chk(0)->isChecked();
    const CollectionSaveResult result = BalanceCollection::save(transaction, request);
    switch (result.outcome) {
    case CollectionSaveResult::Outcome::Saved:
        // The number is kept for a new receipt only. After a change or a delete it stays empty,
        // and that is how afterSaveCommitted knows not to print.
        m_savedNumber = request.mode == Mode::Add ? result.receiptNo : QString();
        return true;
    case CollectionSaveResult::Outcome::BalanceChanged:
        // Returning false ends the save without a message; the text waits here until
        // saveRolledBack shows it.
        m_heldBackMessage = BalanceCollection::BalanceChangedMessage;
        return false;
    case CollectionSaveResult::Outcome::ReceiptChanged:
        m_heldBackMessage = BalanceCollection::ReceiptChangedMessage;
        return false;
    }
    return false;
}

// The screen still shows "RECNO" and its totals: the save writes its number and sums only into the
// ledger. A refusal is told once the transaction has been rolled back, so no message waits while the
// transaction holds the receipt lock.
void COLLECTBAL::saveRolledBack()
{
    // The drawn number belongs to a receipt that was not stored, so it must not reach the printing
    // step.
    m_savedNumber.clear();
    // The exchange empties the message as it is shown, so it appears once. A rollback for some
    // other cause finds it empty and says nothing here.
    if (!m_heldBackMessage.isEmpty())
        refuse(std::exchange(m_heldBackMessage, QString()));
}

// A new receipt goes to the receipt printer once it is stored. A save whose commit's answer the line lost,
// and which the server had stored, is told as saved under its number first.
void COLLECTBAL::afterSaveCommitted()
{
    // Taking the number out of the member as it is read means one save cannot print twice. For a
    // change the number is empty, so the message below falls back to the receipt number in the
    // box.
    const QString number = std::exchange(m_savedNumber, QString());
    if (commitFoundAfterLostAnswer())
        Messages::show(savedAsReceiptText(number.isEmpty() ? trimBlanks(text(2)->text()) : number), QString(),
                       Messages::Icon::Information);
    if (!number.isEmpty())
        ReceiptPrinting::afterSave(ReceiptSlip::Kind::Balance, number, ReceiptPrintout::source(number));
}

// ---- the printouts

void COLLECTBAL::VPSproc(QString& operation)
{
    try {
        // The required boxes are checked whatever the operation is; after that, anything but
        // "preview" is ignored.
        if (!CheckMandatoryFields(arrays(), RequiredList, RequiredListCount))
            return;
        if (operation != QLatin1String("preview"))
            return;
        setStatusPanelText(1, QStringLiteral("Generating, Please Wait ..."));
        Gen_Report_Data_Receipt();
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Unspecified Error : %1 : %2").arg(errorNumber(e)).arg(errorText(e)));
    }
}

// The leading :: picks the free function of the same name. Within the class the member hides it,
// so the call would not compile without the prefix.
void COLLECTBAL::Gen_Report_Data_Receipt()
{
    ::Gen_Report_Data_Receipt(*DbConnection, text(2)->text());
}

// Slot of the button below the grid. It passes on the code and name as the boxes show them, with
// no check of its own.
void COLLECTBAL::Gen_Report_Data_Prev_Pay()
{
    ::Gen_Report_Data_Prev_Pay(*DbConnection, text(0)->text(), text(1)->text());
}
