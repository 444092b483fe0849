/*
 * Takes back one disc at a time: a media type and movie id find the loan, its charge is shown, and
 * saving records, changes or deletes the return. checkMovieId looks the disc up and hands the rows
 * to the inherited takeFoundRecord; display_record fills the boxes and keeps the row in m_loan,
 * the loan saveStatements works on. FormMode steers nearly every step: "A" adds, "E" edits and "Z"
 * is idle browsing. A save runs through beforeSaveTransaction, then saveStatements, then
 * saveRolledBack or afterSaveCommitted. m_heldBackMessage and m_setAside carry the outcome across
 * those steps, so saveStatements itself opens no dialog.
 */
#include "RETURNS.h"

#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReservationNotice.h"
#include "ReturnLists.h"
#include "fields/DateCheck.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "search/SearchPendReport.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// A missing or invalid date becomes the date box's own empty text, so a loan without a return date
// shows a blank box.
QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(DateFormat) : QString(DateBox::EmptyDate);
}

} // namespace

RETURNS::RETURNS(QWidget* parent) : DataEntryForm(parent)
{
    setObjectName(QStringLiteral("RETURNS"));
    setWindowTitle(QStringLiteral("Return . . ."));
    buildControls();
}

// The boxes are made in their tab order and placed row by row, left half then right half.
void RETURNS::buildControls()
{
    // Creation order and grid position are independent here: moving a box on the screen means
    // changing its addWidget call, while reordering the add calls changes the tab order.
    QFrame* box = frame(0);
    auto* grid = new QGridLayout(box);
    const auto label = [&](const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, box), row, column);
    };
    const auto money = [](QLineEdit* edit) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    };
    QLineEdit* mediaType = addTextBox(6, box, QStringLiteral("Media Type, D - DVD, V - VCD"), 1);
    QLineEdit* movieId = addTextBox(0, box, QStringLiteral("Movie Id."), 10);
    QLineEdit* paid = money(addTextBox(5, box, QStringLiteral("Misc. Fine"), 10));
    QCheckBox* discount = addCheckBox(0, box, QStringLiteral("Discount"), QString());
    DateBox* receivedOn = addDateBox(1, box, QStringLiteral("Received Date"));
    QLineEdit* movieName = addTextBox(1, box, QStringLiteral("Movie Name"), 500);
    QLineEdit* actors = addTextBox(2, box, QStringLiteral("Actors"), 500);
    QLineEdit* takenBy = addTextBox(7, box, QString(), 8);
    DateBox* issuedOn = addDateBox(0, box, QStringLiteral("Issued On"));
    QLineEdit* name = addTextBox(21, box, QString(), 100);
    QLineEdit* days = addTextBox(3, box, QString(), 4);
    QLineEdit* amount = money(addTextBox(4, box, QString(), 10));
    QLineEdit* balance = money(addTextBox(8, box, QStringLiteral("Misc. Fine"), 10));
    QLineEdit* oldBalance = money(addTextBox(9, box, QString(), 10));
    QLineEdit* totalBalance = money(addTextBox(10, box, QString(), 10));
    m_pendingButton = new QPushButton(QStringLiteral("&Pending CDs"), box);
    // These six are filled from the loan or worked out from it, so the clerk can't type in them.
    // Saving still reads Days and Amount back from their boxes.
    for (QLineEdit* disabled : {takenBy, name, days, amount, oldBalance, totalBalance})
        disabled->setEnabled(false);

    label(QStringLiteral("Media Type"), 0, 0);
    grid->addWidget(mediaType, 0, 1);
    label(QStringLiteral("Movie Id."), 0, 2);
    grid->addWidget(movieId, 0, 3);
    label(QStringLiteral("Movie Name"), 1, 0);
    grid->addWidget(movieName, 1, 1, 1, 3);
    label(QStringLiteral("Actors"), 2, 0);
    grid->addWidget(actors, 2, 1, 1, 3);
    label(QStringLiteral("Taken By"), 3, 0);
    grid->addWidget(takenBy, 3, 1);
    grid->addWidget(name, 3, 2, 1, 2);
    label(QStringLiteral("Issued On"), 4, 0);
    grid->addWidget(issuedOn, 4, 1);
    label(QStringLiteral("Days"), 4, 2);
    grid->addWidget(days, 4, 3);
    label(QStringLiteral("Amount"), 5, 0);
    grid->addWidget(amount, 5, 1);
    label(QStringLiteral("Old Balance"), 5, 2);
    grid->addWidget(oldBalance, 5, 3);
    label(QStringLiteral("Total Balance"), 6, 0);
    grid->addWidget(totalBalance, 6, 1);
    label(QStringLiteral("Paid"), 6, 2);
    grid->addWidget(paid, 6, 3);
    label(QStringLiteral("Balance"), 7, 0);
    grid->addWidget(balance, 7, 1);
    grid->addWidget(discount, 7, 3);
    label(QStringLiteral("Received On"), 8, 0);
    grid->addWidget(receivedOn, 8, 1);
    grid->addWidget(m_pendingButton, 8, 3);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(3, 160);

    discount->installEventFilter(this);
    // textEdited fires for typing only, not for setText, so loading a loan does not run
    // updateBalance. beforeSaveTransaction runs it again for that reason.
    connect(paid, &QLineEdit::textEdited, this, [this] { updateBalance(); });
    connect(m_pendingButton, &QPushButton::clicked, this, [this] { showPendingList(); });
}

// ---- hooks

Recordset RETURNS::BrowseQuery()
{
    return SingleReturn::browse(*DbConnection);
}

void RETURNS::SetFieldLists()
{
    // T stands for a text box, M for a date box and H for a check box, each followed by its index.
    // Each count must equal the number of entries in its string, so change the two together.
    RequiredFields = QStringLiteral("T0,M1");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("T6,T0,T5,H0,M1");
    FocusCount = 5;
}

// Locked boxes are painted for entry, open boxes idle.
StagePaint RETURNS::fieldStage(const QString& stage) const
{
    // The two groups are the boxes that find the loan and the boxes filled in afterwards. Stage
    // "H", set when adding starts, and stage "D" swap them between the two lists; stage "A", set
    // by backToIdle, puts all four in the second list. Any other stage paints nothing.
    const QStringList key{QStringLiteral("T6"), QStringLiteral("T0")};
    const QStringList money{QStringLiteral("T5"), QStringLiteral("M1")};
    if (stage == QLatin1String("H"))
        return {key, money};
    if (stage == QLatin1String("D"))
        return {money, key};
    if (stage == QLatin1String("A"))
        return {{}, key + money};
    return {};
}

KeyFilters RETURNS::keyFilters() const
{
    // The list names every text box made in buildControls, so a new box needs its index added here
    // as well.
    return {true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21}, {}};
}

// Paid is the loan's payment.
QList<AmountBox> RETURNS::amountBoxes() const
{
    return {{5, {{QStringLiteral("CIRCULATE"), QStringLiteral("FPAID")}}}};
}

QWidget* RETURNS::keyBox() const
{
    return text(0);
}

void RETURNS::resetExtras()
{
    // A loan must not outlive the boxes that showed it, or a later save would act on a disc no
    // longer on the screen.
    m_loan.reset();
}

// F1 in Movie Id.: the discs of the typed category now out (adding) or returned before (editing and
// deleting), each with the member code of its loan.
std::optional<FieldLookup> RETURNS::lookupFor(int textIndex) const
{
    if (textIndex != 0 || FormMode == QLatin1String("Z"))
        return std::nullopt;
    return FieldLookup{
        ReturnLists::discLookup(DbConnection->dialect(), text(6)->text(), FormMode == QLatin1String("A")),
        text(0), text(1)};
}

// ---- starting a command

void RETURNS::modeSteps(const QString& mode)
{
    // Any loan shown before the command is dropped, so adding or editing has to load its disc
    // again before saveStatements will accept it.
    m_loan.reset();
    if (mode == QLatin1String("A")) {
        ClearFormFields(this);
        SetFieldColours(QStringLiteral("H"));
        // A year ahead: the loaded disc puts today's date here.
        mskdt(1)->setMaskedText(Clock::today().addYears(1).toString(DateFormat));
    }
    // The media type comes first because both the F1 list and checkMovieId read it together with
    // the movie id.
    text(6)->setFocus(Qt::OtherFocusReason);
}

// ---- leaving the boxes

void RETURNS::checkField(int textIndex)
{
    if (textIndex == 0)
        checkMovieId();
}

void RETURNS::checkMovieId()
{
    const QString mediaType = text(6)->text();
    const QString mediaCode = text(0)->text();
    // Every refusal marks the field, shows the message if there is one, and puts the cursor back
    // in Movie Id. An empty message refuses silently.
    const auto refuse = [this](const QString& message) {
        markFieldRefused();
        if (!message.isEmpty())
            Messages::show(message, QString(), Messages::Icon::Exclamation);
        text(0)->setFocus(Qt::OtherFocusReason);
    };
    const bool adding = FormMode == QLatin1String("A");
    const SingleReturn::DiscAtReturn found =
        SingleReturn::discAtReturn(*DbConnection, mediaType, mediaCode, adding);
    // Two different failures are told apart: no such disc in this category, and a disc that exists
    // but has no matching loan. The second is explained only while adding; when editing or
    // deleting it is refused without a message.
    if (found.disc.isEmpty()) {
        refuse(QStringLiteral("Invalid Movie Id."));
        return;
    }
    CheckRecordset = found.loans;
    if (CheckRecordset.isEmpty()) {
        refuse(adding ? SingleReturn::NotIssuedMessage : QString());
        return;
    }
    takeFoundRecord(CheckRecordset);
}

// ---- showing a loan

void RETURNS::display_record(Recordset& rsdisp, QString&)
{
    try {
        frame(0)->setEnabled(true);
        // The two codes are read before the form is cleared and put back after it, so they stay
        // visible even when the recordset has no row to show.
        const QString mediaCode = text(0)->text();
        const QString mediaType = text(6)->text();
        ClearFormFields(this);
        text(0)->setText(mediaCode);
        text(6)->setText(mediaType);
        m_loan.reset();
        if (!rsdisp.isEmpty() && !rsdisp.bof() && !rsdisp.eof()) {
            text(0)->setText(rsdisp.text(QStringLiteral("FMEDIACODE")));
            text(1)->setText(rsdisp.text(QStringLiteral("FMEDIANAME")));
            text(2)->setText(rsdisp.text(QStringLiteral("FACTOR")));
            text(7)->setText(rsdisp.text(QStringLiteral("FCUSTCODE")));
            text(21)->setText(rsdisp.text(QStringLiteral("FCUSTNAME")));
            mskdt(0)->setMaskedText(dateText(rsdisp.date(QStringLiteral("FDOI"))));
            showCharge(rsdisp);
            if (!rsdisp.isNull(QStringLiteral("FPAID")))
                text(5)->setText(rsdisp.money(QStringLiteral("FPAID")).plainText());
            // Kept last, once every box has been filled. If a read throws a DbError on the way,
            // m_loan stays empty and a half-shown loan can't be added or edited.
            m_loan = SingleReturn::loanOf(rsdisp);
        }
        setStatusPanelText(2, FormMode == QLatin1String("Z") ? BrowseHint : EditHint);
    } catch (const DbError& e) {
        Messages::show(QString::number(e.number()) + QLatin1Char(' ') + e.text(), QString(),
                       Messages::Icon::Exclamation);
    }
}

// Adding: days and charge to the workstation's date, the member's old balance and today's date. Otherwise
// the stored days, charge and return date; the total is the charge, so a write-off is charge less paid.
void RETURNS::showCharge(const Recordset& loan)
{
    if (FormMode == QLatin1String("A")) {
        const QDate today = Clock::today();
        const SingleReturnCharge charge = SingleReturnCharge::of(loan.date(QStringLiteral("FDOI")), today,
                                                                 loan.money(QStringLiteral("FRENT")));
        text(3)->setText(charge.days ? QString::number(*charge.days) : QString());
        text(4)->setText(charge.amount.plainText());
        // The total owed is this charge plus what the member already owed: a charge of 60 and an
        // old balance of 40 give a total of 100. Old Balance is filled only in this branch;
        // otherwise it stays cleared.
        const Money old = SingleReturn::oldBalanceOf(loan);
        text(9)->setText(old.plainText());
        text(10)->setText((charge.amount + old).plainText());
        mskdt(1)->setMaskedText(today.toString(DateFormat));
        return;
    }
    if (!loan.isNull(QStringLiteral("FDAYS")))
        text(3)->setText(QString::number(loan.integer(QStringLiteral("FDAYS"))));
    if (!loan.isNull(QStringLiteral("FFINE")))
        text(4)->setText(loan.money(QStringLiteral("FFINE")).plainText());
    text(10)->setText(loan.money(QStringLiteral("FFINE")).plainText());
    mskdt(1)->setMaskedText(dateText(loan.date(QStringLiteral("FDOR"))));
}

Money RETURNS::boxAmount(int index) const
{
    return Money::leadingNumber(text(index)->text());
}

void RETURNS::updateBalance()
{
    // Balance is total less paid: with a total of 100 and 70 paid it shows 30. An overpayment
    // gives a negative balance. Whatever was in the box before is overwritten.
    text(8)->setText((boxAmount(10) - boxAmount(5)).plainText());
}

// Received On, left backwards with a text that is no date, is refused as no date (forward the required
// field's check refuses it); Issued On is never stored.
bool RETURNS::formatCheckedDate(int index) const
{
    return index == 1;
}

// ---- the keys of the Discount box

// Enter on the Discount box walks on to Received On (Up walks back through the template).
bool RETURNS::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter, keypad Enter and Down are taken over; returning true stops the check box from
    // seeing them as well. Other keys, such as Space to tick the box, go on to the base form.
    if (watched == chk(0) && event->type() == QEvent::KeyPress && FormMode != QLatin1String("Z")) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            MoveFocus(QChar(u'H'), 0, QStringLiteral("D"));
            return true;
        }
    }
    return DataEntryForm::eventFilter(watched, event);
}

// ---- deleting

void RETURNS::backToIdle(bool keyBoxEnabled)
{
    // The mode changes first, so whatever the later steps set off already sees the idle form.
    FormMode = QStringLiteral("Z");
    m_loan.reset();
    ClearFormFields(this);
    SetFieldColours(QStringLiteral("A"));
    // The frame is disabled further down, and that disables this box too. Enabling it here takes
    // effect once display_record enables the frame again.
    if (keyBoxEnabled)
        text(0)->setEnabled(true);
    // Focus leaves the fields before their frame is disabled, because Qt would otherwise move it
    // on from a disabled widget by itself.
    takeFocusFromFields();
    frame(0)->setEnabled(false);
    SetToolbarMode(QStringLiteral("N"));
}

void RETURNS::DeleteRecord()
{
    try {
        const bool yes = Messages::ask(QStringLiteral("Confirm deletion"), QStringLiteral("Delete"));
        if (yes)
            requeryNavRecordset();
        backToIdle(!yes);
    } catch (const std::exception& e) {
        Messages::show(errorText(e), QStringLiteral("Message"), Messages::Icon::Exclamation);
    }
}

// ---- saving

bool RETURNS::beforeSaveTransaction()
{
    // A malformed return date is refused here rather than by the database.
    if (!mskdt(1)->isBlank() && !IsValidDate(mskdt(1)->maskedText())) {
        Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
        mskdt(1)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Balance is worked out afresh because a write-off takes its amount from that box, which may
    // be blank if Paid was never typed in, or may hold something typed by hand.
    updateBalance();
    return true;
}

bool RETURNS::saveStatements(Transaction& transaction)
{
    // Cleared first so that a message from an earlier attempt can't be shown for this one.
    m_heldBackMessage.clear();
    SingleReturnSave request;
    if (FormMode == QLatin1String("A"))
        request.mode = SingleReturnSave::Mode::Add;
    else if (FormMode == QLatin1String("E"))
        request.mode = SingleReturnSave::Mode::Edit;
    else
        request.mode = SingleReturnSave::Mode::Delete;
    // Without a loaded loan an add is held back with the not-issued message, and an edit is held
    // back with no message. A deletion has nothing to write and counts as done.
    if (!m_loan) {
        if (request.mode == SingleReturnSave::Mode::Add)
            m_heldBackMessage = SingleReturn::NotIssuedMessage;
        return request.mode == SingleReturnSave::Mode::Delete;
    }
    request.loan = *m_loan;
    request.receivedOn = dateFromText(mskdt(1)->maskedText());
    bool ok = false;
    // Days is passed on only when the box holds a whole number; a blank box leaves the request's
    // days unset.
    const int days = trimBlanks(text(3)->text()).toInt(&ok);
    if (ok)
        request.days = days;
    request.amount = boxAmount(4);
    request.paid = boxAmount(5);
    // With Discount ticked the remaining balance is written off: total 100 and paid 70 write off
    // 30. While adding, that total includes the member's old balance, so the write-off covers it
    // too.
    if (chk(0)->isChecked())
        request.writeOff = boxAmount(8);

    // Emptied before the call, so that anything found in it after the commit comes from this save.
    m_setAside.reset();
    // Returning false holds the save back, and the reason waits in m_heldBackMessage until
    // saveRolledBack shows it. A new outcome needs its own case here; otherwise it falls through
    // to the last return and is held back without a message.
    switch (SingleReturn::save(transaction, request, &m_setAside)) {
    case SingleReturn::Outcome::Saved:
        return true;
    case SingleReturn::Outcome::NotIssued:
        m_heldBackMessage = SingleReturn::NotIssuedMessage;
        return false;
    case SingleReturn::Outcome::ChangedElsewhere:
        m_heldBackMessage = SingleReturn::ChangedElsewhereMessage;
        return false;
    }
    return false;
}

void RETURNS::saveRolledBack()
{
    // The reservation was undone with the rest of the transaction, so the clerk must not be told
    // to keep the disc aside.
    m_setAside.reset();
    if (!m_heldBackMessage.isEmpty())
        Messages::show(std::exchange(m_heldBackMessage, QString()), QString(), Messages::Icon::Exclamation);
}

// A disc set aside for a reservation: the clerk is told to keep it aside, and its member's message sent.
void RETURNS::afterSaveCommitted()
{
    // Moved out of the member before the notice is given, so the same disc can't be announced
    // again after a later save.
    const std::optional<SetAside> aside = std::exchange(m_setAside, std::nullopt);
    if (aside)
        ReservationNotice::afterCommit(aside->message(), aside->smsQueued);
}

// ---- the member's pending list

void RETURNS::showPendingList()
{
    // The member code comes from the loaded loan, so the button does nothing until a disc has been
    // found.
    const QString member = trimBlanks(text(7)->text());
    if (member.isEmpty())
        return;
    try {
        if (!printPendingList(member, PendingLayout::Plain))
            Messages::show(QStringLiteral("No pending media with this Customer"), QString(),
                           Messages::Icon::Information);
    } catch (const std::exception& e) {
        Messages::show(errorText(e), QStringLiteral("Message"), Messages::Icon::Exclamation);
    }
}
