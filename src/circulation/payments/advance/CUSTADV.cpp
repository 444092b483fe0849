#include "CUSTADV.h"

#include "AdvanceLists.h"
#include "AdvancePrintout.h"
#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiptPrinting.h"
#include "SaveRefusal.h"
#include "confirm/ConfirmUser.h"
#include "fields/DateCheck.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "sms/RunSmsJob.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace
{

const QString Message = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
using ReceiptLedger::ReceiptNoLength;
const QString UnknownMember = QStringLiteral("Invalid Customer code");
const QString ChangedElsewhere =
    QStringLiteral("This receipt was changed at another counter. Load it again.");

} // namespace

CUSTADV::CUSTADV(QWidget* parent) : DataEntryForm(parent)
{
    setObjectName(QStringLiteral("CUSTADV"));
    setWindowTitle(QStringLiteral("Advance Entry . . ."));
    buildControls();
}

// The boxes in their tab order; the name box beside the member code comes last.
void CUSTADV::buildControls()
{
    QFrame* header = frame(0);
    auto* grid = new QGridLayout(header);
    grid->addWidget(new QLabel(QStringLiteral("Rec. No."), header), 0, 0);
    grid->addWidget(addTextBox(0, header, QStringLiteral("Receipt no."), ReceiptNoLength), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Rec. Date"), header), 1, 0);
    grid->addWidget(addDateBox(0, header, QStringLiteral("Receipt date")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Customer"), header), 2, 0);
    grid->addWidget(
        addTextBox(1, header, QStringLiteral("Customer code"), textColumnLength(MemberCodeColumn)), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Amount"), header), 3, 0);
    QLineEdit* amountBox = addTextBox(2, header, QStringLiteral("Advance amount"), 50);
    amountBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(amountBox, 3, 1);
    grid->addWidget(addTextBox(50, header, QStringLiteral("Address"), 50), 2, 2);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(2, 280);
}

// ---- hooks

Recordset CUSTADV::BrowseQuery()
{
    return AdvanceReceipts::browse();
}

void CUSTADV::SetFieldLists()
{
    RequiredFields = QStringLiteral("T0,M0,T1,T2");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("T0,M0,T1,T2");
    FocusCount = 4;
}

// "Locked" boxes are painted as entry boxes, "open" ones as idle boxes; the name box keeps its colour.
StagePaint CUSTADV::fieldStage(const QString& stage) const
{
    const QStringList data{QStringLiteral("M0"), QStringLiteral("T1"), QStringLiteral("T2")};
    if (stage == QLatin1String("H"))
        return {{QStringLiteral("T0")}, data};
    if (stage == QLatin1String("D"))
        return {data, {QStringLiteral("T0")}};
    if (stage == QLatin1String("A"))
        return {{}, QStringList{QStringLiteral("T0")} + data};
    return {};
}

KeyFilters CUSTADV::keyFilters() const
{
    return {true, {0, 1, 2, 50}, {2}};
}

// The advance is its receipt row's charge, payable and paid amount.
QList<AmountBox> CUSTADV::amountBoxes() const
{
    const QString ledger = QStringLiteral("RECDETL");
    return {{2,
             {{ledger, QStringLiteral("FAMOUNT")},
              {ledger, QStringLiteral("FPAYABLE")},
              {ledger, QStringLiteral("FPAID")}}}};
}

QWidget* CUSTADV::keyBox() const
{
    return text(0);
}

std::optional<FieldLookup> CUSTADV::lookupFor(int textIndex) const
{
    if (textIndex == 0 && (FormMode == QLatin1String("E") || FormMode == QLatin1String("D")))
        return FieldLookup{AdvanceLists::receiptLookup(DbConnection->dialect()), text(0), text(1)};
    if (textIndex == 1)
        return FieldLookup{AdvanceLists::memberLookup(), text(1), text(50)};
    return std::nullopt;
}

// ---- starting a command

void CUSTADV::modeSteps(const QString& mode)
{
    m_loaded.reset();
    m_acceptedMember.clear();
    if (mode == QLatin1String("A")) {
        ClearFormFields(this);
        SetFieldColours(QStringLiteral("D"));
        showPlaceholder();
        text(0)->setEnabled(false);
        mskdt(0)->setMaskedText(Clock::today().toString(DateFormat));
        mskdt(0)->setFocus(Qt::OtherFocusReason);
    } else {
        text(0)->setMaxLength(ReceiptNoLength);
        text(0)->setFocus(Qt::OtherFocusReason);
    }
}

// The box cannot be typed into while adding: it shows the placeholder whole.
void CUSTADV::showPlaceholder()
{
    text(0)->setMaxLength(std::max<int>(ReceiptNoLength, AdvanceReceipts::KeyPlaceholder.size()));
    text(0)->setText(AdvanceReceipts::KeyPlaceholder);
}

void CUSTADV::resetExtras()
{
    m_loaded.reset();
    m_acceptedMember.clear();
    text(0)->setMaxLength(ReceiptNoLength);
}

// ---- leaving the boxes

void CUSTADV::checkField(int textIndex)
{
    if (textIndex == 0 && (FormMode == QLatin1String("E") || FormMode == QLatin1String("D")))
        checkReceiptNumber();
    else if (textIndex == 1)
        checkMember();
}

void CUSTADV::refuse(QWidget* box, const QString& message, Messages::Icon icon)
{
    markFieldRefused();
    Messages::show(message, QString(), icon);
    box->setFocus(Qt::OtherFocusReason);
}

void CUSTADV::checkReceiptNumber()
{
    CheckRecordset = AdvanceReceipts::advanceByNumber(*DbConnection, text(0)->text());
    if (CheckRecordset.isEmpty()) {
        refuse(text(0), QStringLiteral("Invalid Receipt no."), Messages::Icon::Exclamation);
        return;
    }
    takeFoundRecord(CheckRecordset);
    if (FormMode == QLatin1String("E") && m_loaded)
        ReceiptPrinting::again(ReceiptSlip::Kind::Advance, m_loaded->receiptNo,
                               advanceSlip(m_loaded->receiptNo));
}

// The advance as the boxes show it: saved, or called up.
ReceiptPrinting::SlipSource CUSTADV::advanceSlip(const QString& receiptNo) const
{
    return [slip = AdvancePrintout::slip(receiptNo, dateFromText(mskdt(0)->maskedText()), text(1)->text(),
                                         text(50)->text(), amount())] { return std::optional(slip); };
}

void CUSTADV::checkMember()
{
    m_acceptedMember.clear();
    CheckRecordset = AdvanceReceipts::member(*DbConnection, text(1)->text());
    if (CheckRecordset.isEmpty()) {
        text(50)->clear(); // the name shown belongs to the code in the box, or is empty
        refuse(text(1), UnknownMember, Messages::Icon::Information);
        return;
    }
    text(50)->setText(CheckRecordset.text(QStringLiteral("FCUSTNAME")));
    m_acceptedMember = trimBlanks(text(1)->text());
}

// ---- showing and deleting an advance

void CUSTADV::display_record(Recordset& rsdisp, QString&)
{
    try {
        frame(0)->setEnabled(true);
        ClearFormFields(this);
        m_loaded.reset();
        if (!rsdisp.isEmpty() && !rsdisp.bof() && !rsdisp.eof()) {
            const LoadedAdvance loaded{rsdisp.text(QStringLiteral("FRECNO")),
                                       rsdisp.text(QStringLiteral("FCUSTCODE")),
                                       rsdisp.money(QStringLiteral("FAMOUNT"))};
            text(0)->setText(loaded.receiptNo);
            const QDate date = rsdisp.date(QStringLiteral("FRECDATE"));
            mskdt(0)->setMaskedText(date.isValid() ? date.toString(DateFormat) : QString(DateBox::EmptyDate));
            text(1)->setText(loaded.custCode);
            text(2)->setText(loaded.amount.plainText());
            text(50)->setText(rsdisp.text(QStringLiteral("FCUSTNAME")));
            m_loaded = loaded;
        }
        setStatusPanelText(2, FormMode == QLatin1String("Z") ? BrowseHint : EditHint);
    } catch (const DbError& e) {
        Messages::show(QString::number(e.number()) + QLatin1Char(' ') + e.text(), QString(),
                       Messages::Icon::Exclamation);
    }
}

// The window goes idle first, so that disabling the frame runs no leave check.
void CUSTADV::backToIdle()
{
    FormMode = QStringLiteral("Z");
    m_loaded.reset();
    ClearFormFields(this);
    SetFieldColours(QStringLiteral("A"));
    text(0)->setEnabled(true);
    takeFocusFromFields();
    frame(0)->setEnabled(false);
    SetToolbarMode(QStringLiteral("N"));
}

void CUSTADV::DeleteRecord()
{
    if (!Messages::ask(QStringLiteral("Confirm deletion"), QStringLiteral("Delete"))) {
        backToIdle();
        return;
    }
    bool deleted = false;
    try {
        Transaction transaction(*DbConnection);
        deleted = m_loaded && AdvanceReceipts::remove(transaction, *m_loaded);
        if (deleted)
            transaction.commit();
    } catch (const DbError& e) {
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
        return;
    }
    if (!deleted) {
        Messages::show(ChangedElsewhere, Message, Messages::Icon::Exclamation);
        return;
    }
    requeryNavRecordset();
    backToIdle();
}

// ---- saving

Money CUSTADV::amount() const
{
    return Money::leadingNumber(text(2)->text());
}

// A member code typed while adding is checked first, as when its box is left, also when the box was left
// upward unchecked: an unknown member is told before any empty box, the focus back in his box. A code the
// box accepted as it stands is not read again here: the save checks it once more inside its transaction.
bool CUSTADV::requiredFieldsFilled()
{
    const QString member = trimBlanks(text(1)->text());
    if (FormMode == QLatin1String("A") && !member.isEmpty() && member != m_acceptedMember &&
        AdvanceReceipts::member(*DbConnection, text(1)->text()).isEmpty()) {
        tellUnknownMember();
        return false;
    }
    return DataEntryForm::requiredFieldsFilled();
}

// A save stopped for a member who is not (or no longer) there: his name is cleared and the focus is back
// in his box.
void CUSTADV::tellUnknownMember()
{
    m_acceptedMember.clear();
    text(50)->clear();
    Messages::show(UnknownMember, QString(), Messages::Icon::Information);
    text(1)->setFocus(Qt::OtherFocusReason);
}

bool CUSTADV::beforeSaveTransaction()
{
    return SaveConfirmation();
}

bool CUSTADV::saveStatements(Transaction& transaction)
{
    m_savedNumber.clear();
    m_heldBackMessage.clear();
    m_memberRefused = false;
    m_message = {};
    if (FormMode == QLatin1String("A")) {
        const ReceiptHeader header{QString(), dateFromText(mskdt(0)->maskedText()), text(1)->text(),
                                   ConfirmedUser};
        const AdvanceReceipts::NewAdvance added = AdvanceReceipts::addChecked(
            transaction, header, amount(), text(50)->text(), mskdt(0)->maskedText());
        if (!added.memberFound) {
            m_memberRefused = true;
            return false;
        }
        m_savedNumber = added.receiptNo;
        m_message = added.message;
        text(0)->setText(m_savedNumber);
    } else if (FormMode == QLatin1String("E")) {
        if (!m_loaded || !AdvanceReceipts::change(transaction, *m_loaded, amount())) {
            m_heldBackMessage = ChangedElsewhere;
            return false;
        }
    }
    return true;
}

void CUSTADV::saveRolledBack()
{
    if (FormMode == QLatin1String("A"))
        showPlaceholder();
    m_savedNumber.clear();
    if (std::exchange(m_memberRefused, false))
        tellUnknownMember();
    if (!m_heldBackMessage.isEmpty())
        Messages::show(std::exchange(m_heldBackMessage, QString()), Message, Messages::Icon::Exclamation);
}

// A save whose commit's answer the line lost, and which the server had stored, is told as saved under its
// number; the window then goes on as after any save.
void CUSTADV::afterSaveCommitted()
{
    const QString number = std::exchange(m_savedNumber, QString());
    const AdvanceMessage message = std::exchange(m_message, {});
    if (commitFoundAfterLostAnswer())
        Messages::show(savedAsReceiptText(number.isEmpty() && m_loaded ? m_loaded->receiptNo : number),
                       QString(), Messages::Icon::Information);
    if (number.isEmpty())
        return;
    if (!commitFoundAfterLostAnswer())
        Messages::show(QStringLiteral("New Receipt No. is : ") + number, QString(),
                       Messages::Icon::Information);
    ReceiptPrinting::afterSave(ReceiptSlip::Kind::Advance, number, advanceSlip(number));
    sendAdvanceMessage(message);
}

// The advance message, after the commit: a failure is shown by the caller and the receipt stays saved.
void CUSTADV::sendAdvanceMessage(const AdvanceMessage& message)
{
    switch (message.outcome) {
    case AdvanceMessage::Outcome::None:
        return;
    case AdvanceMessage::Outcome::InvalidMobile:
        Messages::show(QStringLiteral("Invalid Mobile No."), QString(), Messages::Icon::Exclamation);
        return;
    case AdvanceMessage::Outcome::Send:
        break;
    }
    setStatusPanelText(1, QStringLiteral("Sending SMS please wait..."));
    struct PanelCleared {
        CUSTADV* window;
        ~PanelCleared() { window->setStatusPanelText(1, QString()); }
    } cleared{this};
    SmsQueue::clear(*DbConnection);
    SmsQueue::add(*DbConnection, message.entry);
    SendSmsQueueLater();
}
