/*
 * Runs the window that takes discs back from a member and saves a receipt for them. While adding,
 * a member's code, or the code of a disc he holds, loads his open loans into the grid; otherwise a
 * receipt number fills the same grid from the stored receipt. At the save the ticks, payments,
 * discounts and ratings are gathered from the grid, checked, written in a transaction and the
 * outcome told afterwards. m_linesMember records whose lines the grid holds and m_lineTitles the
 * titles of those lines, so both must be reset or refilled whenever the lines are.
 */
#include "RETURN1.h"

#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "DuesPrintouts.h"
#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiptPrinting.h"
#include "ReceiptPrintout.h"
#include "ReservationNotice.h"
#include "ReturnLists.h"
#include "ReturnMember.h"
#include "ReturnReceipts.h"
#include "ReturnSmsStep.h"
#include "SaveRefusal.h"
#include "ScanWatch.h"
#include "SpreadGrid.h"
#include "WaitCursor.h"
#include "confirm/ConfirmUser.h"
#include "fields/ColumnBounds.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FormClearing.h"
#include "fields/StatusColour.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace
{

const QString MessageCaption = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
using ReceiptLedger::ReceiptNoLength;
constexpr double LineHeight = 25;

// The result is false in every case, so a check can tell the clerk and fail in one statement:
// "return refuse(...)".
bool refuse(const QString& message, const QString& caption = QString())
{
    Messages::show(message, caption, Messages::Icon::Exclamation);
    return false;
}

// Hands back the box it was given, so that a box can be made, locked and placed in a layout in one
// expression. The program still fills such boxes with setText().
QLineEdit* displayBox(QLineEdit* box)
{
    box->setEnabled(false);
    box->setReadOnly(true);
    return box;
}

// "Rating / 5" in tenths; 0 when the cell is empty.
int ratingTenths(const QString& text)
{
    // The number is scaled by one decimal place, so "4.5" gives 45 and "5" gives 50. Text that
    // cannot be read as a number counts as 0, like an empty cell.
    return static_cast<int>(parseScaledNumber(text, 1).value_or(0));
}

} // namespace

// Builds the header, the grid's columns, the totals and the balances, then connects the buttons
// and the scanner. The other methods reach the frames and boxes by number, so the numbers given
// here and the order in which frames are added are relied on throughout the class.
RETURN1::RETURN1(QWidget* parent) : GridEntryForm(DeleteMarkColumn, parent)
{
    setObjectName(QStringLiteral("RETURN1"));
    setWindowTitle(QStringLiteral("Return . . ."));

    auto* header = new QGridLayout(frame(0));
    const auto label = [](const char* caption, QWidget* parent) {
        return new QLabel(QString::fromLatin1(caption), parent);
    };
    header->addWidget(label("Rec. No.", frame(0)), 0, 0);
    header->addWidget(addTextBox(2, frame(0), QStringLiteral("Receipt No."), ReceiptNoLength), 0, 1);
    header->addWidget(label("Date", frame(0)), 0, 2);
    header->addWidget(addDateBox(0, frame(0), QStringLiteral("Date in dd/mm/yyyy format")), 0, 3);
    header->addWidget(label("Movie Id.", frame(0)), 0, 4);
    header->addWidget(addTextBox(7, frame(0), QStringLiteral("Movie Id."), 10), 0, 5);
    header->addWidget(label("Cust. Id.", frame(0)), 1, 0);
    header->addWidget(addTextBox(0, frame(0), QStringLiteral("Customer Code"), 10), 1, 1);
    header->addWidget(displayBox(addTextBox(1, frame(0), QString(), 100)), 1, 2, 1, 4);

    // Grid columns: only "Rec?", "Paid", "Disc.", "Rating / 5" and the mark take the operator's entries.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // This range also covers "Rec?", "Paid" and "Disc.", which are given their entry formats
    // further down. Those calls must stay after the loop, or it would turn the three columns back
    // into display cells.
    for (int col = DocNoColumn; col <= BalanceColumn; ++col)
        spread->setColumnFormat(col, SpreadCellFormat::display());
    spread->setColumnFormat(TitleColumn, SpreadCellFormat::display(Qt::AlignLeft | Qt::AlignVCenter, true));
    spread->setColumnFormat(ActorsColumn, SpreadCellFormat::display(Qt::AlignLeft | Qt::AlignVCenter, true));
    for (int col : {DaysColumn, AmountColumn, BalanceColumn})
        spread->setColumnFormat(col, SpreadCellFormat::display(right));
    spread->setColumnFormat(ReturningColumn, SpreadCellFormat::checkBox());
    spread->setColumnFormat(PaidColumn, savedInto(SpreadCellFormat::amount(0, 0, 9999),
                                                  {{QStringLiteral("RECDETL"), QStringLiteral("FPAID")}}));
    spread->setColumnFormat(DiscountColumn,
                            savedInto(SpreadCellFormat::amount(0, 0, 9999),
                                      {{QStringLiteral("RECDETL"), QStringLiteral("FDISCOUNT")}}));
    spread->setColumnFormat(RatingColumn,
                            savedInto(SpreadCellFormat::number(1, 1, 5),
                                      {{QStringLiteral("CIRCULATE"), QStringLiteral("FRATING")}}));
    const struct {
        int col;
        const char* heading;
        double width;
        const char* widest; // the widest value the cells hold by design; texts keep the designed width
    } columns[] = {{1, "Doc. No.", 9.25, "99999999"},
                   {2, "Type", 4.5, "WWWW"},
                   {3, "Movie Id.", 8.12, "WW00000"},
                   {4, "Title", 19.87, ""},
                   {5, "Actors", 10.25, ""},
                   {6, "Loc", 6.87, "RACK 99"}, // a location of the usual form: a rack and its number
                   {7, "Issue Date", 9.12, "28/12/2026"},
                   {8, "Days", 4.62, "9999"},
                   {9, "Amt.", 5.25, "9999.99"},
                   {10, "Rec?", 4.12, ""},
                   {11, "Paid", 5, "9999"},
                   {12, "Disc.", 4.75, "9999"},
                   {13, "Bal.", 4.75, "-9999.99"},
                   {14, "Rating / 5", 6.37, "4.5"},
                   {15, "", 1.75, ""}};
    for (const auto& c : columns) {
        // Row 0 is the heading row; the lines of data are counted from 1, which is why the loops
        // over the grid begin there.
        spread->setText(c.col, 0, QString::fromLatin1(c.heading));
        spread->setColWidthChars(c.col, c.width);
        spread->setColWidestText(c.col, QString::fromLatin1(c.widest));
    }
    spread->setRowHeightPoints(0, 35);

    m_cmd[1] = new QPushButton(QStringLiteral("&Prev. Payment Details"), frame(1));
    m_cmd[1]->setObjectName(QStringLiteral("cmd1"));
    frame(1)->layout()->addWidget(m_cmd[1]);

    // The totals are added before the balances, which makes them frame(2) and frame(3). Other
    // methods enable and hide them by these numbers, so a frame added between the two would send
    // those calls to the wrong one.
    QFrame* totals = addFrame();
    auto* totalsLayout = new QGridLayout(totals);
    // The order here is the order on screen, while the index is the box's fixed number: 5 for the
    // amount, 3 for the paid total, 4 for the discount and 6 for the balance. RecalcLine() and
    // showTotals() use these numbers.
    const struct {
        int index;
        const char* caption;
    } totalBoxes[] = {{5, "Tot. Amt."}, {3, "Paid"}, {4, "Discount"}, {6, "Balance"}};
    int place = 0;
    for (const auto& box : totalBoxes) {
        totalsLayout->addWidget(label(box.caption, totals), 0, place++);
        totalsLayout->addWidget(displayBox(addTextBox(box.index, totals, QString(), 15)), 0, place++);
    }

    QFrame* balances = addFrame();
    auto* balanceLayout = new QGridLayout(balances);
    balanceLayout->addWidget(label("Any old Balance", balances), 0, 0);
    balanceLayout->addWidget(displayBox(addTextBox(10, balances, QString(), 15)), 0, 1);
    balanceLayout->addWidget(label("Bal. Advance", balances), 0, 2);
    balanceLayout->addWidget(displayBox(addTextBox(11, balances, QString(), 15)), 0, 3);
    m_cmd[0] = new QPushButton(QStringLiteral("&View Details"), balances);
    m_cmd[0]->setObjectName(QStringLiteral("cmd0"));
    balanceLayout->addWidget(m_cmd[0], 0, 4);
    // Hidden until showBalances() has a member's figures to put in it.
    balances->setVisible(false);

    connect(m_cmd[0], &QPushButton::clicked, this, &RETURN1::Gen_Report_Data);
    connect(m_cmd[1], &QPushButton::clicked, this, &RETURN1::Gen_Report_Data_Prev_Pay);
    // A disc's code is scanned where nothing is typed: "Rec?" and the cells the operator cannot type into.
    m_scans = new ScanWatch(spread, {});
    connect(m_scans, &ScanWatch::scanned, this, &RETURN1::discScanned);
}

// Only 0 and 1 have a button; any other index gives null, which the caller has to expect.
QPushButton* RETURN1::cmd(int index) const
{
    return index >= 0 && index < 2 ? m_cmd[index] : nullptr;
}

// The blanks around a cell's text are cut off here, so a cell holding only blanks counts as empty
// in the checks and at the save.
QString RETURN1::cell(int col, int row) const
{
    return trimBlanks(spread->text(col, row));
}

// ---- activation, reset, commands

void RETURN1::activated()
{
    SetCommandEnabled(CommandWords::Preview, true);
    frame(3)->setVisible(false);
}

Recordset RETURN1::BrowseQuery()
{
    return ReturnReceipts::browse(*DbConnection);
}

void RETURN1::SetFieldLists()
{
    // "T" stands before the number of a text box and "M" before that of the date box. Each count
    // must equal the entries in its list. The movie id, T7, is walked through but not required,
    // since it only helps to find the member.
    RequiredFields = QStringLiteral("T2,M0,T0");
    RequiredCount = 3;
    FocusOrder = QStringLiteral("T2,M0,T7,T0");
    FocusCount = 4;
}

StagePaint RETURN1::fieldStage(const QString& stage) const
{
    // The same five header boxes are handed over in one list or the other, depending on the stage;
    // a stage not named here gets two empty lists.
    const QStringList boxes{QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2"),
                            QStringLiteral("T7"), QStringLiteral("M0")};
    if (stage == QLatin1String("H"))
        return {boxes, {}};
    if (stage == QLatin1String("D") || stage == QLatin1String("A"))
        return {{}, boxes};
    return {};
}

KeyFilters RETURN1::keyFilters() const
{
    return {false, {0, 2, 7}, {}};
}

void RETURN1::resetExtras()
{
    GridEntryForm::resetExtras();
    frame(2)->setEnabled(false);
    frame(3)->setVisible(false);
    // With the grid's owner forgotten, a scan ticks nothing and a save is refused until lines have
    // been loaded again.
    m_linesMember.clear();
    m_lineTitles.clear();
    m_receipt = LoadedReturnReceipt();
}

void RETURN1::browseToolbarExtras()
{
    SetCommandEnabled(CommandWords::Preview, true);
}

// The end of the focus walk: the grid and the totals are open again.
void RETURN1::FocusOrderEnd()
{
    frame(1)->setEnabled(true);
    frame(2)->setEnabled(true);
    GridEntryForm::FocusOrderEnd();
}

void RETURN1::modeSteps(const QString& mode)
{
    frame(2)->setEnabled(true);
    m_linesMember.clear();
    m_lineTitles.clear();
    m_receipt = LoadedReturnReceipt();
    if (mode == QLatin1String("A")) {
        // A new receipt has no number until the save draws one, so the box shows a placeholder and
        // is closed to typing, and the date takes the focus. The other modes begin at this box
        // instead, because there the number is what calls the receipt up.
        text(2)->setText(ReturnReceipts::KeyPlaceholder);
        text(2)->setEnabled(false);
        paintBackground(text(2), idleFieldColour());
        // This is the day by the program's clock. The save compares the box with the server's date
        // and refuses a new receipt when the two do not agree.
        mskdt(0)->setMaskedText(Clock::today().toString(DateFormat));
        mskdt(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (mode == QLatin1String("D"))
        spread->setBackColor(-1, -1, idleFieldColour());
    frame(0)->setEnabled(true);
    text(2)->setEnabled(true);
    text(2)->setFocus(Qt::OtherFocusReason);
}

// A receipt is never deleted: "delete" only calls one up.
void RETURN1::CmdSave_Click()
{
    if (FormMode == QLatin1String("D")) {
        Messages::show(QStringLiteral("A return receipt cannot be deleted"), QString(),
                       Messages::Icon::Information);
        return;
    }
    GridEntryForm::CmdSave_Click();
}

// ---- the header

std::optional<FieldLookup> RETURN1::lookupFor(int textIndex) const
{
    const bool adding = FormMode == QLatin1String("A");
    switch (textIndex) {
    case 0:
        // Whether a new receipt is being added is passed on, so the list of members offered can
        // differ between adding and changing.
        return FieldLookup{ReturnLists::memberLookup(adding), text(0), text(1)};
    case 2:
        if (FormMode == QLatin1String("E") || FormMode == QLatin1String("D"))
            return FieldLookup{ReturnLists::receiptLookup(DbConnection->dialect()), text(2), text(1)};
        return std::nullopt;
    case 7:
        // The movie id only leads to a member of a new receipt, and it has no second box for a
        // description, hence the null.
        if (adding)
            return FieldLookup{ReturnLists::discOutLookup(), text(7), nullptr};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A check the database fails under is told, and its box kept, by the record window.
void RETURN1::checkField(int textIndex)
{
    bool passed = true;
    switch (textIndex) {
    case 0:
        passed = acceptMember();
        break;
    case 2:
        passed = checkReceiptNumber();
        break;
    case 7:
        // This step cannot refuse: a disc nobody holds leaves the member's box as it was, and the
        // clerk can still type a code there.
        findHolder();
        break;
    default:
        break;
    }
    if (!passed)
        markFieldRefused();
}

// The number is looked up exactly as typed: "00042" finds receipt 42, "42" does not.
bool RETURN1::checkReceiptNumber()
{
    // While adding, the box holds only the placeholder, so there is no receipt to look for.
    if (FormMode != QLatin1String("E") && FormMode != QLatin1String("D"))
        return true;
    const QString number = text(2)->text();
    WaitCursor hourglass;
    ReturnReceiptLoad::CalledUp found = ReturnReceiptLoad::callUp(*DbConnection, number);
    // The ordinary cursor is put back before a message box can open, so the clerk is not asked to
    // answer under an hourglass.
    hourglass.restore();
    if (!found.exists) {
        refuse(QStringLiteral("Invalid Rec. No."));
        text(2)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    showCalledUp(std::move(found.receipt));
    if (FormMode == QLatin1String("E") && !m_receipt.isEmpty())
        ReceiptPrinting::again(ReceiptSlip::Kind::Return, number, ReceiptPrintout::source(number));
    return true;
}

void RETURN1::findHolder()
{
    // A blank movie id names no disc: there is nobody to look for.
    if (FormMode != QLatin1String("A") || trimBlanks(text(7)->text()).isEmpty())
        return;
    const QString holder = ReturnReceipts::holderOf(*DbConnection, text(7)->text());
    // Only the code is filled in here. The member's box comes next in the focus order, and its own
    // check, acceptMember(), loads the discs.
    if (!holder.isEmpty())
        text(0)->setText(holder);
}

// Every accepted member starts afresh: while adding, the grid and the totals are emptied before his discs
// are listed, so no line of an earlier member can be saved under him.
bool RETURN1::acceptMember()
{
    // The code typed may be a member's or that of a disc he holds. In the second case the find
    // gives the holder and the disc's code: the box is changed to the holder, his lines are
    // listed, and that disc is ticked at the end. On a changed receipt only the name, mobile
    // number and balances are refreshed, because its lines belong to the stored receipt.
    const bool adding = FormMode == QLatin1String("A");
    const QDate receiptDate = dateFromText(mskdt(0)->maskedText());
    const ReturnMemberFound found = ReturnMember::find(*DbConnection, text(0)->text(), receiptDate, adding);
    if (!found.member) {
        // The lines of an earlier member may still be in the grid at this point. They cannot be
        // saved under the refused code, because beforeSaveTransaction() compares the box with
        // m_linesMember.
        clearMemberShown();
        refuse(memberRefusal(found));
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const ReturnMember& member = *found.member;
    // This has to come before showLines(), which takes the owner of the lines from this box. With
    // the disc's code left in it, the lines would be recorded under that code instead of the
    // member's.
    if (!found.discCode.isEmpty())
        text(0)->setText(found.holder);
    text(1)->setText(member.name);
    MemberMobile = member.mobile;
    showBalances(member);
    if (!adding)
        return true;

    HomeDeliveryMark.clear();
    clearLinesAndTotals();
    if (member.discs.isEmpty()) {
        refuse(QStringLiteral("No CDs pending from the customer"));
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    showLines(member);
    afterHeaderLoaded();
    // The line can be ticked only now, after showLines() has put it into the grid.
    if (!found.discCode.isEmpty())
        tickLine(found.discCode);
    return true;
}

// A disc's code on the shelf is named as not out; any other code is no member's.
QString RETURN1::memberRefusal(const ReturnMemberFound& found) const
{
    // Both values are put in by one arg() call, which replaces the marks in a single pass. With
    // two calls chained, a "%2" within the first value would be filled in by the second.
    if (found.holder.isEmpty() && found.discTitle)
        return QStringLiteral("Movie Id. %1 (%2) is not out with any customer")
            .arg(trimBlanks(text(0)->text()), trimBlanks(*found.discTitle));
    return QStringLiteral("Invalid Customer Id.");
}

// The disc's line ticked as coming back, its "Rec?" cell current.
void RETURN1::tickLine(const QString& mediaCode)
{
    // The tick is set, not toggled, so scanning the same disc twice leaves it ticked. The search
    // stops at the first line with the code; when there is none, the refusal is shown and the grid
    // still gets the focus.
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        if (sameCode(cell(MediaCodeColumn, row), mediaCode)) {
            spread->setChecked(ReturningColumn, row, true);
            spread->activateCell(ReturningColumn, row);
            spread->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    refuse(QStringLiteral("Invalid Movie Id."), MessageCaption);
    spread->setFocus(Qt::OtherFocusReason);
}

void RETURN1::discScanned(const QString& code)
{
    // A scan counts only while a receipt is being added or changed and the grid holds somebody's
    // lines. Without lines every code would be refused as invalid.
    if ((FormMode != QLatin1String("A") && FormMode != QLatin1String("E")) || m_linesMember.isEmpty())
        return;
    m_scans->restoreTyping();
    tickLine(trimBlanks(code));
}

// The balance frame shows this member's figures only: a figure he has not is empty, not another member's.
void RETURN1::showBalances(const ReturnMember& member)
{
    frame(3)->setVisible(true);
    // Only a balance above zero is shown, in the alarm colour; zero or less leaves the box empty
    // and in its idle colour. The advance is treated differently: a member who has one sees its
    // figure even if it is zero, and the box is empty only when there is none.
    if (member.oldBalance > Money()) {
        text(10)->setText(member.oldBalance.plainText());
        StatusColour::show(text(10), StatusColour::alarm());
    } else {
        text(10)->clear();
        StatusColour::clear(text(10), idleFieldColour());
    }
    text(11)->setText(member.advance ? member.advance->plainText() : QString());
}

// A refused member code: the name and balances of the member shown before go.
void RETURN1::clearMemberShown()
{
    text(1)->clear();
    text(10)->clear();
    StatusColour::clear(text(10), idleFieldColour());
    text(11)->clear();
}

// Forgetting the owner together with the lines keeps the two in step: if no new lines follow,
// because the member has no discs out, the save finds no owner and refuses. One empty row marked
// "A" remains, so the grid is never without a line after this.
void RETURN1::clearLinesAndTotals()
{
    m_linesMember.clear();
    m_lineTitles.clear();
    ResetGrid(*spread);
    spread->setMaxRows(1);
    setRowStatus(1, QStringLiteral("A"));
    for (int index : {5, 3, 4, 6})
        text(index)->clear();
}

void RETURN1::showLines(const ReturnMember& member)
{
    spread->setMaxRows(static_cast<int>(member.discs.size()));
    m_lineTitles.clear();
    int row = 0;
    for (const ChargedDisc& charged : member.discs) {
        const DiscOut& disc = charged.disc;
        // The list runs parallel to the rows, the title of row 1 at position 0. An unregistered
        // disc gets an entry without a title instead of being left out, which would shift the
        // titles of all later rows. ValidateRow() refuses a row whose entry has no title.
        m_lineTitles << (disc.registered ? std::optional(disc.title) : std::nullopt);
        spread->setRowHeightPoints(++row, LineHeight);
        spread->setText(DocNoColumn, row, disc.docNo);
        spread->setText(TypeColumn, row, disc.mediaType);
        spread->setText(MediaCodeColumn, row, disc.mediaCode);
        spread->setText(TitleColumn, row, disc.title);
        spread->setText(ActorsColumn, row, disc.actors);
        spread->setText(LocationColumn, row, disc.location);
        spread->setText(IssueDateColumn, row, disc.issued.toString(DateFormat));
        spread->setText(DaysColumn, row, QString::number(charged.days));
        spread->setText(AmountColumn, row, charged.charge.plainText());
    }
    // The total covers all the discs listed, ticked or not. After the save showTotals() replaces
    // it with the sum over the discs returned: with charges of 40 and 60 and only the first
    // returned, the box goes from 100 to 40.
    text(5)->setText(member.totalCharge.plainText());
    HomeDeliveryMark = member.homeDeliveryMark;
    // The owner is recorded last, once the lines are in place. The save later accepts these lines
    // only for this code.
    m_linesMember = trimBlanks(text(0)->text());
}

// ---- calling a saved receipt up

void RETURN1::display_record(Recordset& rsdisp, QString&)
{
    // Before the first record or after the last there is no receipt number to read, so the window
    // is left as it is.
    if (rsdisp.bof() || rsdisp.eof())
        return;
    try {
        WaitCursor hourglass;
        LoadedReturnReceipt receipt =
            ReturnReceiptLoad::load(*DbConnection, rsdisp.text(QStringLiteral("FRECNO")));
        hourglass.restore();
        showCalledUp(std::move(receipt));
    } catch (const std::exception& e) {
        Messages::show(errorText(e), MessageCaption, Messages::Icon::Critical);
    }
}

void RETURN1::showCalledUp(LoadedReturnReceipt receipt)
{
    HomeDeliveryMark.clear();
    if (receipt.isEmpty()) {
        refuse(QStringLiteral("No records found"), MessageCaption);
        text(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    setStatusPanelText(1, QStringLiteral("Loading Please Wait ..."));
    // The receipt is shown before it is moved into m_receipt, since a moved-from object can no
    // longer be relied on for its contents. The kept copy is what changedLines() starts from when
    // a change is saved.
    showReceipt(receipt);
    m_receipt = std::move(receipt);
    setStatusPanelText(1, QString());
}

void RETURN1::showReceipt(const LoadedReturnReceipt& receipt)
{
    frame(1)->setEnabled(true);
    frame(2)->setEnabled(true);
    // All the fields are cleared before any is filled, so a figure of the receipt shown before
    // cannot remain. The grid is emptied and hidden as well, and is shown again only when its last
    // line is complete, which spares the repainting of each cell.
    ClearFormFields(this);
    spread->setMaxRows(0);
    spread->setVisible(false);
    text(2)->setText(receipt.receiptNo);
    mskdt(0)->setMaskedText(receipt.receiptDate.isValid() ? receipt.receiptDate.toString(DateFormat)
                                                          : QString(DateBox::EmptyDate));
    text(0)->setText(receipt.custCode);
    text(1)->setText(receipt.custName);
    spread->setMaxRows(static_cast<int>(receipt.lines.size()));
    m_lineTitles.clear();
    int row = 0;
    for (const LoadedReturnLine& line : receipt.lines) {
        m_lineTitles << (line.registered ? std::optional(line.title) : std::nullopt);
        spread->setRowHeightPoints(++row, LineHeight);
        spread->setText(DocNoColumn, row, line.docNo);
        spread->setText(TypeColumn, row, line.mediaType);
        spread->setText(MediaCodeColumn, row, line.mediaCode);
        spread->setText(TitleColumn, row, line.title);
        spread->setText(ActorsColumn, row, line.actors);
        spread->setText(LocationColumn, row, line.location);
        spread->setText(IssueDateColumn, row,
                        line.issued.isValid() ? line.issued.toString(DateFormat) : QString());
        // The number of days may be missing from a stored line. The cell is then left empty, which
        // keeps it apart from a real count of 0.
        spread->setText(DaysColumn, row, line.days ? QString::number(*line.days) : QString());
        spread->setText(AmountColumn, row, line.amount.plainText());
        // The lines of a receipt are shown as coming back already. When changing it the clerk can
        // take a tick off, but checkChange() requires at least one to remain.
        spread->setChecked(ReturningColumn, row, true);
        spread->setText(PaidColumn, row, line.paid.plainText());
        spread->setText(DiscountColumn, row, line.discount.plainText());
        spread->setText(BalanceColumn, row, line.balance().plainText());
        // The rating is held in tenths and Money in hundredths, so it is multiplied by ten to
        // borrow the money format: 4.5 is held as 45, becomes 450 paise and is shown as 4.50.
        // ratingTenths() turns the text back into 45.
        spread->setText(RatingColumn, row, Money::fromPaise(line.ratingTenths * 10).plainText());
        showLoadedLine(row);
    }
    // The totals are those loaded with the receipt; they are not added up again from the cells.
    text(3)->setText(receipt.totalPaid.plainText());
    text(4)->setText(receipt.totalDiscount.plainText());
    text(5)->setText(receipt.totalAmount.plainText());
    text(6)->setText(receipt.totalBalance.plainText());
    HomeDeliveryMark = receipt.homeDeliveryMark;
    m_linesMember = trimBlanks(receipt.custCode);
    spread->setVisible(true);
}

// ---- the grid

QString RETURN1::columnPrompt(int col) const
{
    switch (col) {
    case MediaCodeColumn:
        return QStringLiteral("Enter Movie Id., maximum length 7");
    case TitleColumn:
        return QStringLiteral("Movie Name");
    case ActorsColumn:
        return QStringLiteral("Actors");
    case LocationColumn:
        return QStringLiteral("Location");
    case IssueDateColumn:
        return QStringLiteral("Issue Date");
    case DaysColumn:
        return QStringLiteral("Days");
    case AmountColumn:
        return QStringLiteral("Payable Amount");
    case ReturningColumn:
        return QStringLiteral("Check if CD is returning");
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

QString RETURN1::keyColumnPrompt(KeyPrompt place) const
{
    switch (place) {
    case KeyPrompt::GridEntered:
    case KeyPrompt::CellRefused:
        return QStringLiteral("Enter Movie Id., maximum length 7");
    case KeyPrompt::LineAppended:
    case KeyPrompt::RowAccepted:
        return QStringLiteral("Enter Media Type, maximum length 1");
    case KeyPrompt::RowClosedByF4:
        return QStringLiteral("Enter Media Category, Press F1 for Help");
    case KeyPrompt::MovedDownOntoLastLine:
        return QStringLiteral("Enter Movie Id. maximum length 7");
    }
    return QString();
}

// The result is true even after a failure, which is only told: the clerk is not held in a cell
// because its balance could not be worked out.
bool RETURN1::ValidateCell(int col, int row, int, int newRow, bool)
{
    try {
        RecalcLine(col, row, newRow);
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
    }
    return true;
}

// Leaving "Paid" or "Disc." of a ticked line to the right or downward: the line's balance, then the paid
// or discount total over every line and the balance total.
void RETURN1::RecalcLine(int col, int row, int newRow)
{
    // Only the rows are compared, so a move to either side within the line recalculates, and so
    // does a move downward; a move to a line above does not. A line without a tick keeps its
    // balance cell as it is.
    if (FormMode == QLatin1String("Z") || (col != PaidColumn && col != DiscountColumn) || newRow < row ||
        !spread->isChecked(ReturningColumn, row))
        return;
    const Money amount = Money::fromVariant(cell(AmountColumn, row));
    const Money paid = Money::fromVariant(cell(PaidColumn, row));
    const Money discount = Money::fromVariant(cell(DiscountColumn, row));
    // With an amount of 50, 30 paid and a discount of 5, the line's balance is 15. If 60 is paid
    // without a discount it is -10: an overpayment is shown as a negative figure, not cut off at
    // zero.
    spread->setText(BalanceColumn, row, (amount - paid - discount).plainText());
    QLineEdit* total = col == PaidColumn ? text(3) : text(4);
    total->setText(columnSum(col).plainText());
    const auto box = [this](int index) { return Money::fromVariant(trimBlanks(text(index)->text())); };
    // This reads the total boxes themselves, so it must come after the paid or discount total has
    // been written, or the balance would be one entry behind.
    text(6)->setText((box(5) - box(4) - box(3)).plainText());
}

Money RETURN1::columnSum(int col) const
{
    Money sum;
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row)
        sum += Money::fromVariant(cell(col, row));
    return sum;
}

// Each check makes the cell it concerns current before it refuses, so the clerk lands where the
// entry is wanted. A failure while checking is told and the row is let go, in the same way as in
// ValidateCell().
bool RETURN1::ValidateRow(int row)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    try {
        const QString type = cell(TypeColumn, row);
        const QString code = cell(MediaCodeColumn, row);
        if (type.isEmpty()) {
            spread->setCurrentCell(TypeColumn, row);
            return refuse(QStringLiteral("Movie Type should be entered"), MessageCaption);
        }
        spread->setCurrentCell(MediaCodeColumn, row);
        if (code.isEmpty())
            return refuse(QStringLiteral("Movie Id. should be entered"), MessageCaption);
        const std::optional<QString> title = discTitleOf(row, type, code);
        if (!title)
            return refuse(QStringLiteral("Invalid Movie Id."), MessageCaption);
        spread->setText(TitleColumn, row, *title);
        // The other rows are compared only when this row has an edit pending. A duplicate needs
        // both the type and the code to match, so the same code under two types is allowed.
        if (RowEditPending) {
            for (int other = 1, last = spread->dataRowCount(); other <= last; ++other) {
                if (other != row && sameCode(cell(TypeColumn, other), type) &&
                    sameCode(cell(MediaCodeColumn, other), code))
                    return refuse(QStringLiteral("Movie Id. already defined"), MessageCaption);
            }
        }
    } catch (const std::exception& e) {
        Messages::show(errorText(e));
    }
    return true;
}

// The lines come from the member's load or the receipt's call-up alone, which read each disc with its loan:
// moving between them and ticking them reads nothing. A line no load gave is read as the check reads it.
std::optional<QString> RETURN1::discTitleOf(int row, const QString& type, const QString& code) const
{
    // Rows count from 1 and the list from 0. An entry without a title is itself the answer, that
    // the disc is not registered, and is returned without asking the database again.
    if (row >= 1 && row <= m_lineTitles.size())
        return m_lineTitles.at(row - 1);
    return ReturnReceipts::discTitle(*DbConnection, type, code);
}

// ---- the save

bool RETURN1::hasDataLines() const
{
    // An emptied grid keeps a row, so the rows are tested for content and not merely counted.
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        if (!isLineBlank(row))
            return true;
    }
    return false;
}

// Gives one entry per row, unticked rows included, in the grid's order. changedLines() relies on
// this to match entry i with the stored line i, so rows must not be skipped here; the returning
// flag tells the ticked ones apart.
QList<ReturnLine> RETURN1::gridLines() const
{
    QList<ReturnLine> lines;
    for (int row = 1, last = spread->dataRowCount(); row <= last; ++row) {
        ReturnLine line;
        line.docNo = cell(DocNoColumn, row);
        line.mediaType = cell(TypeColumn, row);
        line.mediaCode = cell(MediaCodeColumn, row);
        const QString days = cell(DaysColumn, row);
        // An empty or unreadable count of days becomes 1, not 0.
        line.days = days.isEmpty() ? 1 : static_cast<int>(parseScaledNumber(days, 0).value_or(1));
        line.charge = Money::fromVariant(cell(AmountColumn, row));
        line.returning = spread->isChecked(ReturningColumn, row);
        line.paid = Money::fromVariant(cell(PaidColumn, row));
        line.discount = Money::fromVariant(cell(DiscountColumn, row));
        line.ratingTenths = ratingTenths(cell(RatingColumn, row));
        lines << line;
    }
    return lines;
}

// Starts from the receipt as it was loaded and takes only the tick, the paid amount, the discount
// and the rating from the grid. The document, disc, days and charge thus stay as stored, whatever
// the cells show. The loop ends with the shorter of the two lists, so neither is read beyond its
// end.
QList<ReturnLine> RETURN1::changedLines() const
{
    QList<ReturnLine> lines;
    const QList<ReturnLine> grid = gridLines();
    for (qsizetype i = 0; i < m_receipt.lines.size() && i < grid.size(); ++i) {
        ReturnLine line = m_receipt.lines.at(i).asReturnLine();
        line.returning = grid.at(i).returning;
        line.paid = grid.at(i).paid;
        line.discount = grid.at(i).discount;
        line.ratingTenths = grid.at(i).ratingTenths;
        lines << line;
    }
    return lines;
}

// The checks before the transaction, in their order; each stops the save with nothing written.
bool RETURN1::beforeSaveTransaction()
{
    if (!GridEntryForm::beforeSaveTransaction())
        return false;
    if (!hasDataLines()) {
        Messages::show(QStringLiteral("No student Details found"), MessageCaption,
                       Messages::Icon::Exclamation);
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The lines on screen must belong to the member now in the box. If his code was altered after
    // the lines were loaded, or no lines were loaded for anybody, the save stops here and the
    // header is opened again so that the code can be corrected.
    if (m_linesMember.isEmpty() || !sameCode(trimBlanks(text(0)->text()), m_linesMember)) {
        refuse(QStringLiteral("Invalid Customer Id."));
        text(0)->setEnabled(true);
        frame(0)->setEnabled(true);
        text(0)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A change goes its own way: it is checked against the stored receipt, and the server's date
    // is not compared.
    if (FormMode != QLatin1String("A"))
        return checkChange() && SaveConfirmation();
    if (!ReturnReceiptSave::hasReturnedDisc(gridLines())) {
        refuse(QStringLiteral("No CD is marked as returned"), MessageCaption);
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The server's date and what the confirm-user dialog needs, read together.
    Exchange exchange(*DbConnection);
    // Both readings are queued on the exchange before send() and may be used only after it. A
    // further reading has to be queued above that call to travel in the same exchange.
    const ConfirmUserReading confirming(exchange);
    const Exchange::Rows serverNow = queueServerNow(exchange);
    exchange.send();
    if (!ReceiptDateCheck(serverNow, mskdt(0)->maskedText())) {
        refuse(QStringLiteral("System date is not matching the Server date. You cannot create a receipt"));
        return false;
    }
    return SaveConfirmation(confirming);
}

// A change: only "ADMIN" signed in, only a receipt that took discs back, and never one left without a
// returned disc (receipts are not deleted).
bool RETURN1::checkChange()
{
    if (!ReceiptEditRight(CurrentUser)) {
        refuse(QStringLiteral("You dont have permission to modify the Receipt"));
        return false;
    }
    if (!m_receipt.isReturnReceipt()) {
        refuse(ReturnReceiptSave::NotReturnReceiptMessage);
        return false;
    }
    // The test uses changedLines(), the same list that saveStatements() hands to the change, so
    // what is checked here is what will be written.
    if (!ReturnReceiptSave::hasReturnedDisc(changedLines())) {
        refuse(ReturnReceiptSave::NoDiscReturnedMessage, MessageCaption);
        spread->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Puts the sums worked out by the save in place of those the window kept while the clerk was
// typing.
void RETURN1::showTotals(const ReturnTotals& totals)
{
    text(5)->setText(totals.amount.plainText());
    text(3)->setText(totals.paid.plainText());
    text(4)->setText(totals.discount.plainText());
    text(6)->setText(totals.balance.plainText());
}

bool RETURN1::saveStatements(Transaction& transaction)
{
    // Both outcomes start afresh, because one save fills only one of them, and saveRolledBack()
    // and afterSaveCommitted() read both. Nothing is told from here: a false result ends in a
    // rollback, and the reason waits in the outcome until the transaction is over.
    m_outcome = ReturnReceiptSave::Outcome();
    m_change = ReturnReceiptSave::ChangeOutcome();
    const QDate date = dateFromText(mskdt(0)->maskedText());
    if (FormMode == QLatin1String("E")) {
        // The number comes from the receipt that was loaded, not from the box, so the change goes
        // to the receipt whose lines are being written.
        const ReceiptHeader header{m_receipt.receiptNo, date, text(0)->text(), ConfirmedUser};
        m_change = ReturnReceiptSave::change(transaction, header, changedLines());
        return m_change.saved();
    }
    // The number is left empty for a new receipt; add() draws it and returns it in the outcome.
    const ReceiptHeader header{QString(), date, text(0)->text(), ConfirmedUser};
    m_outcome = ReturnReceiptSave::add(transaction, header, gridLines());
    return m_outcome.saved();
}

// A refusal is told once the transaction has been rolled back. The save wrote nothing on screen (neither
// the number it drew nor its totals), so the window shows the receipt as the clerk left it.
void RETURN1::saveRolledBack()
{
    using Refusal = ReturnReceiptSave::Refusal;
    // The outcomes are taken out and replaced by fresh ones, so a later save cannot repeat this
    // refusal. A fresh outcome must count as saved: when a change is refused, the outcome for
    // adding is untouched, and only because it passes the first test is the change's message
    // reached.
    const ReturnReceiptSave::Outcome outcome = std::exchange(m_outcome, ReturnReceiptSave::Outcome());
    const ReturnReceiptSave::ChangeOutcome change =
        std::exchange(m_change, ReturnReceiptSave::ChangeOutcome());
    if (!outcome.saved())
        refuse(outcome.refusal());
    else if (!change.saved())
        refuse(change.message(),
               change.refusal == Refusal::ChangedElsewhere || change.refusal == Refusal::NoDiscReturned
                   ? MessageCaption
                   : QString());
}

// Once committed, the window shows the receipt as saved (a new one's number, the sums over the discs
// returned), prints a new one on the receipt printer, tells the clerk which discs to keep aside for
// reservations (their members' messages sent first), and the return message goes to the receipt's member; a
// failure is shown by the template and the window is reset. A receipt found stored after the line dropped
// before the commit's answer came is named first, so that the clerk does not save it again.
void RETURN1::afterSaveCommitted()
{
    const ReturnReceiptSave::Outcome outcome = std::exchange(m_outcome, ReturnReceiptSave::Outcome());
    const ReturnReceiptSave::ChangeOutcome change =
        std::exchange(m_change, ReturnReceiptSave::ChangeOutcome());
    // The mode tells which of the two outcomes this save filled; the other is still at its initial
    // values.
    const bool changing = FormMode == QLatin1String("E");
    if (commitFoundAfterLostAnswer())
        Messages::show(savedAsReceiptText(changing ? m_receipt.receiptNo : outcome.receiptNo), QString(),
                       Messages::Icon::Information);
    if (changing) {
        showTotals(change.totals);
        // showReceipt() loads no mobile number, so for a change it comes from the outcome. A new
        // receipt uses MemberMobile, which acceptMember() set together with the member's name.
        sendReturnMessage(change.sms, change.memberMobile, change.totals);
        return;
    }
    // The number drawn by the save replaces the placeholder first, so the clerk can already see it
    // while the printing and the messages below go on.
    text(2)->setText(outcome.receiptNo);
    showTotals(outcome.totals);
    ReceiptPrinting::afterSave(ReceiptSlip::Kind::Return, outcome.receiptNo,
                               ReceiptPrintout::source(outcome.receiptNo));
    // The disc codes are named only when more than one disc came back. With a single disc it is
    // plain which one is to be kept aside.
    ReservationNotice::afterCommit(
        ReservationNotice::setAsideText(outcome.setAside, outcome.totals.discs > 1), outcome.reservationSms);
    sendReturnMessage(outcome.sms, MemberMobile, outcome.totals);
}

// Takes the member's code, his name and the receipt's date from the window, so it has to run
// before the window is reset. The question and the progress texts are passed in as functions,
// which lets the sending step ask the clerk and report without knowing this window.
void RETURN1::sendReturnMessage(const ReturnSmsSettings& settings, const QString& mobile,
                                const ReturnTotals& totals)
{
    const ReturnSmsRecipient recipient{trimBlanks(text(0)->text()), text(1)->text(), mobile,
                                       HomeDeliveryMark == QLatin1String("HD")};
    const ReturnSms::Prompts prompts{[] {
                                         return Messages::show(
                                                    QStringLiteral("Do you want to send SMS to the Customer"),
                                                    QString(), Messages::Icon::Question,
                                                    Messages::Buttons::YesNo) == Messages::Answer::Yes;
                                     },
                                     [this](const QString& status) { setStatusPanelText(1, status); }};
    const ReturnSmsOutcome sent =
        ReturnSms::afterCommit(*DbConnection, settings, recipient, totals, mskdt(0)->maskedText(), prompts);
    // The last progress text is removed whatever the result was. Of the results, only an invalid
    // mobile number is told here.
    setStatusPanelText(1, QString());
    if (sent == ReturnSmsOutcome::InvalidMobile)
        refuse(QStringLiteral("Invalid Mobile No."));
}

// ---- the printouts

void RETURN1::VPSproc(QString& operation)
{
    // Both early returns come before the status text is set. Once it is set, a failure is caught
    // and told, and control still reaches the last line, so the panel does not go on saying that
    // the report is being generated.
    try {
        if (!CheckMandatoryFields(arrays(), RequiredFields, RequiredCount))
            return;
        if (operation != QLatin1String("preview"))
            return;
        setStatusPanelText(1, QStringLiteral("Generating, Please Wait ..."));
        Gen_Report_Data_Receipt();
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Unspecified Error : %1 : %2").arg(errorNumber(e)).arg(errorText(e)));
    }
    setStatusPanelText(1, QString());
}

// The leading "::" picks the free function of the same name. Without it the name would be found in
// the class first, as this method, which takes no arguments. The two printouts below need it for
// the same reason.
void RETURN1::Gen_Report_Data_Receipt()
{
    ::Gen_Report_Data_Receipt(*DbConnection, text(2)->text());
}

void RETURN1::Gen_Report_Data()
{
    ::Gen_Report_Data(*DbConnection, text(0)->text(), text(1)->text());
}

void RETURN1::Gen_Report_Data_Prev_Pay()
{
    ::Gen_Report_Data_Prev_Pay(*DbConnection, text(0)->text(), text(1)->text());
}
