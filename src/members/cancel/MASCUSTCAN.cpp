/*
 * Drives one cancellation from member code to committed update. Leaving the code box runs
 * checkField, which loads the member through CancellationData and fills the display boxes, or
 * refuses the code and stops a save that began there. A save first asks whether the member is
 * already cancelled, then runs the guarded update. When that update changes no row,
 * m_cancelledMeanwhile carries the reason over to saveRolledBack, which tells the operator.
 */
#include "MASCUSTCAN.h"

#include "BlankText.h"
#include "CancellationData.h"
#include "Clock.h"
#include "DateBox.h"
#include "Messages.h"
#include "ProgramState.h"
#include "fields/FieldLeave.h"
#include "fields/StatusColour.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace
{
const QString AlreadyCancelled = QStringLiteral("This Membership is already Cancelled!!");
} // namespace

MASCUSTCAN::MASCUSTCAN(QWidget* parent) : DataEntryForm(parent)
{
    setWindowTitle(QStringLiteral("Cancel Receipt . . ."));
    buildControls();
}

void MASCUSTCAN::buildControls()
{
    QFrame* header = frame(0);
    auto* grid = new QGridLayout(header);
    int row = 0;
    // Puts a caption and its box in the current row and then steps row, which is captured by
    // reference, so the calls stack downwards and the red strip lands below the last of them.
    const auto line = [&](const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, header), row, 0);
        grid->addWidget(box, row++, 1);
    };
    // Created in the tab order: code, reason, name, deposit, date, balance.
    line(QStringLiteral("Cust. Code"),
         addTextBox(0, header, QStringLiteral("Cust. Code"), textColumnLength(MemberCodeColumn)));
    // Goes with lookupFor, which offers a list for box 0 only.
    setControlTag(text(0), QStringLiteral("F1"));
    line(QStringLiteral("Reason"), addTextBox(3, header, QStringLiteral("Reason for Cancellation"), 100));
    QLineEdit* name = addTextBox(1, header, QStringLiteral("Name"), 100);
    line(QStringLiteral("Cust. Name"), name);
    QLineEdit* deposit = addTextBox(2, header, QStringLiteral("Deposit Amount"), 100);
    line(QStringLiteral("Deposit"), deposit);
    DateBox* since = addDateBox(0, header, QStringLiteral("Mem. Date"));
    since->setMaxLength(10);
    line(QStringLiteral("Mem. Date"), since);
    QLineEdit* balance = addTextBox(4, header, QStringLiteral("Balance Amount"), 100);
    line(QStringLiteral("Balance"), balance);
    // These boxes only display what loadMember finds, and the operator cannot type in them.
    for (QLineEdit* shown : {name, deposit, balance})
        shown->setEnabled(false);
    deposit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setMinimumWidth(400);

    labelred = new QLabel(header);
    labelred->setObjectName(QStringLiteral("labelred"));
    labelred->setAutoFillBackground(true);
    labelred->hide();
    grid->addWidget(labelred, row++, 0, 1, 2);
}

Recordset MASCUSTCAN::BrowseQuery()
{
    return Recordset(); // no browsing: the navigation commands stay off
}

QWidget* MASCUSTCAN::keyBox() const
{
    return text(0);
}

void MASCUSTCAN::SetFieldLists()
{
    // Each count is the number of entries in its list, so a box added to a list changes the count
    // as well.
    RequiredFields = QStringLiteral("T0,T3");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("T0,T3");
    FocusCount = 2;
}

StagePaint MASCUSTCAN::fieldStage(const QString& stage) const
{
    const QString code = QStringLiteral("T0");
    const QString reason = QStringLiteral("T3");
    // H and D swap the two lists: under H the code is in the first and the reason in the second,
    // under D the reverse. loadMember asks for D once a member is found, when the reason is the
    // box left to fill.
    if (stage == QLatin1String("H"))
        return {{code}, {reason}};
    if (stage == QLatin1String("D"))
        return {{reason}, {code}};
    if (stage == QLatin1String("A"))
        return {{}, {code, reason, QStringLiteral("T1"), QStringLiteral("T2")}};
    return {};
}

void MASCUSTCAN::resetExtras()
{
    labelred->hide();
}

// Edit and Exit only: no record is ever added or deleted here, and there is no printout.
void MASCUSTCAN::browseToolbarExtras()
{
    SetToolbarButtonEnabled(CommandWords::Add, false);
    SetToolbarButtonEnabled(CommandWords::Delete, false);
}

void MASCUSTCAN::modeSteps(const QString&)
{
    // The mode passed in is ignored, and the code box gets the focus because the other boxes
    // depend on the member it names.
    FormMode = QStringLiteral("E"); // "add" starts a cancellation as "edit" does
    text(0)->setFocus();
}

std::optional<FieldLookup> MASCUSTCAN::lookupFor(int textIndex) const
{
    if (textIndex != 0)
        return std::nullopt;
    // The condition repeats the one in CancellationData, so the list offers the members
    // loadActiveMember accepts; a change to one belongs in the other too.
    return FieldLookup{LookupRequest::of(QStringLiteral("mascust"), QStringLiteral("fcustcode"),
                                         QStringLiteral("fcustname"),
                                         SqlCondition{QStringLiteral("COALESCE(fcancel, '') = ''"), {}}),
                       text(0), text(1)};
}

void MASCUSTCAN::checkField(int textIndex)
{
    if (textIndex == 0 && !loadMember())
        markFieldRefused(); // a save that began here stops
}

// The member check of the code box: the member, his balance and his discs out, or the refusal.
bool MASCUSTCAN::loadMember()
{
    const std::optional<CancellationMember> member =
        CancellationData::loadActiveMember(*DbConnection, text(0)->text());
    // An unknown code and a cancelled member both come back as nothing and get the same message.
    if (!member) {
        refuse(QStringLiteral("Invalid Customer Code"));
        return false;
    }
    SetFieldColours(QStringLiteral("D"));
    text(1)->setText(member->name);
    text(2)->setText(member->deposit.plainText());
    // A null FDOM gives an invalid date, and the box then shows its empty prompts instead of the
    // date of a member loaded before.
    if (member->memberSince.isValid())
        mskdt(0)->setMaskedText(member->memberSince.toString(QStringLiteral("dd/MM/yyyy")));
    else
        mskdt(0)->clearToPrompts();
    text(4)->setText(member->balance.plainText());
    // With 2 discs out the strip reads "2 Movies are Pending from this Customer"; with 0 it is
    // hidden, which also removes the strip of a member loaded before.
    if (member->discsOut > 0) {
        labelred->setText(QString::number(member->discsOut) +
                          QStringLiteral(" Movies are Pending from this Customer"));
        // Red over whatever the theme painted the labels with when the window was shown; the text keeps
        // the theme's label colour where that is readable on red.
        StatusColour::show(labelred, StatusColour::alarm());
        labelred->show();
    } else {
        labelred->hide();
    }
    return true;
}

void MASCUSTCAN::refuse(const QString& message)
{
    Messages::show(message, QString(), Messages::Icon::Exclamation);
    text(0)->setFocus(Qt::OtherFocusReason);
}

bool MASCUSTCAN::beforeSaveTransaction()
{
    try {
        // Catches a member who was cancelled after his code was checked, before any update is
        // tried. An error in the query is shown and stops the save too.
        if (CancellationData::isCancelled(*DbConnection, text(0)->text())) {
            refuse(AlreadyCancelled);
            return false;
        }
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
        return false;
    }
    return true;
}

bool MASCUSTCAN::saveStatements(Transaction& transaction)
{
    // No row changed: another workstation cancelled the member since the check, and that cancellation
    // stands. Said once the transaction is rolled back.
    m_cancelledMeanwhile = !CancellationData::cancelMembership(transaction, text(0)->text(), text(3)->text(),
                                                               Clock::today(), CurrentUser);
    return !m_cancelledMeanwhile;
}

void MASCUSTCAN::saveRolledBack()
{
    // Reading the flag also resets it, so a later rollback for another cause does not repeat this
    // message.
    if (std::exchange(m_cancelledMeanwhile, false))
        refuse(AlreadyCancelled);
}

void MASCUSTCAN::afterSaveCommitted()
{
    Messages::show(QStringLiteral("This Membership is Cancelled Successfully!!"), QString(),
                   Messages::Icon::Information);
}
