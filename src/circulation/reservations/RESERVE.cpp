/*
 * Runs the window in which a reservation is made (mode A) or cancelled (mode E). A command first
 * clears the form and opens the boxes of its mode; each box left is then checked against the
 * database, which may fill other boxes and the two lists or send the clerk back. The save repeats
 * the check, does its work inside the transaction given to it, and leaves its messages in fields.
 * Those fields are shown or dropped only after the transaction has ended, by the step for a
 * rollback or the one for a commit. The reservation to be cancelled is the one that the last
 * successful check of the number kept.
 */
#include "RESERVE.h"

#include "BlankText.h"
#include "Clock.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Reservation.h"
#include "ReservationNotice.h"
#include "ReservationRules.h"
#include "SqlValue.h"
#include "confirm/ConfirmUser.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{

constexpr int NumberLength = 10;
const QString BrowseKeys = QStringLiteral(" F4-Add, F5-Cancel, Ctl+T-Close ");
const QString ChangedElsewhere =
    QStringLiteral("This Reservation was changed at another counter. Load it again.");

// The order is that of the cells in showQueue; buildControls also counts on it, as it stretches
// column 4 (Name, counted from 0).
const QStringList QueueHeadings{QStringLiteral("Place"), QStringLiteral("Res. No."),
                                QStringLiteral("Date"),  QStringLiteral("Customer"),
                                QStringLiteral("Name"),  QStringLiteral("State"),
                                QStringLiteral("CD"),    QStringLiteral("Collect by")};
// The order is that of the cells in showMemberReservations; columns 2 (Title) and 9 (Reason) are
// the ones stretched in buildControls.
const QStringList MemberHeadings{QStringLiteral("Res. No."), QStringLiteral("Date"),
                                 QStringLiteral("Title"),    QStringLiteral("Cat."),
                                 QStringLiteral("Place"),    QStringLiteral("State"),
                                 QStringLiteral("CD"),       QStringLiteral("Collect by"),
                                 QStringLiteral("Ended"),    QStringLiteral("Reason")};

QString place(const ReservationLists::Line& line)
{
    // Only a waiting reservation has a place; the others are read with 0, which shows as an empty
    // cell.
    return line.place > 0 ? QString::number(line.place) : QString();
}

// The day to collect by shows while the disc waits for its member.
QString collectBy(const ReservationLists::Line& line)
{
    return line.state == Reservation::Ready ? SqlValue::dayMonthYear(line.collectBy) : QString();
}

// A list takes no focus, so no key could scroll it sideways: every column is as wide as its heading and
// values, and the free texts share the rest of the width, long ones cut short and whole in their tip.
QTableWidget* newList(QWidget* parent, const QStringList& headings, std::initializer_list<int> freeTexts)
{
    auto* list = new QTableWidget(0, int(headings.size()), parent);
    list->setHorizontalHeaderLabels(headings);
    list->setFocusPolicy(Qt::NoFocus);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->verticalHeader()->hide();
    QHeaderView* header = list->horizontalHeader();
    // This sets the mode of the whole header, so it has to come before the single columns are set
    // to stretch; after them it would undo their setting.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const int column : freeTexts)
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    return list;
}

// Replaces the whole content: the row count drops surplus rows, and setItem deletes the cell it
// replaces and takes ownership of the new one. An empty list of rows empties the table.
void fill(QTableWidget* list, const QList<QStringList>& rows)
{
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            auto* cell = new QTableWidgetItem(rows.at(r).at(c));
            cell->setToolTip(cell->text());
            list->setItem(r, c, cell);
        }
    }
}

} // namespace

RESERVE::RESERVE(QWidget* parent) : DataEntryForm(parent)
{
    setObjectName(QStringLiteral("RESERVE"));
    setWindowTitle(QStringLiteral("Reservations . . ."));
    buildControls();
}

void RESERVE::buildControls()
{
    QFrame* header = frame(0);
    auto* grid = new QGridLayout(header);
    // Labels are made with the header frame as parent, which therefore owns them.
    const auto label = [header](const char* text) { return new QLabel(QString::fromLatin1(text), header); };
    grid->addWidget(label("Res. No."), 0, 0);
    grid->addWidget(addTextBox(0, header, QStringLiteral("Reservation no."), NumberLength), 0, 1);
    grid->addWidget(label("Customer"), 1, 0);
    grid->addWidget(
        addTextBox(1, header, QStringLiteral("Customer code"), textColumnLength(MemberCodeColumn)), 1, 1);
    grid->addWidget(label("Category"), 2, 0);
    grid->addWidget(addTextBox(2, header, QStringLiteral("Media Category"), 4), 2, 1);
    grid->addWidget(label("Title"), 3, 0);
    grid->addWidget(addTextBox(3, header, QStringLiteral("Title"), 100), 3, 1, 1, 2);
    grid->addWidget(label("Movie Id."), 4, 0);
    grid->addWidget(addTextBox(4, header, QStringLiteral("Movie Id. (this disc only; empty: any copy)"), 10),
                    4, 1);
    grid->addWidget(label("Reason"), 5, 0);
    grid->addWidget(addTextBox(5, header, QStringLiteral("Reason of the cancellation"), 100), 5, 1, 1, 2);
    // Boxes 50 and 51 only show what the checks found: read-only stops typing, and without a focus
    // policy neither Tab nor a click stops at them.
    for (const int shown : {50, 51}) {
        QLineEdit* box = addTextBox(shown, header, QString(), 200);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    // The state stands beside the reservation number and the name beside the customer code, so 51
    // is placed in row 0 and 50 in row 1.
    grid->addWidget(text(51), 0, 2);
    grid->addWidget(text(50), 1, 2);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(2, 320);

    QFrame* lists = addFrame();
    auto* column = new QVBoxLayout(lists);
    column->addWidget(new QLabel(QStringLiteral("Queue of the Title"), lists));
    m_queue = newList(lists, QueueHeadings, {4});
    column->addWidget(m_queue);
    column->addWidget(new QLabel(QStringLiteral("Reservations of the Customer"), lists));
    m_member = newList(lists, MemberHeadings, {2, 9});
    column->addWidget(m_member);
    lists->setMinimumWidth(760);
}

// ---- hooks

Recordset RESERVE::BrowseQuery()
{
    return Recordset(QStringList{QStringLiteral("FRESNO")}); // the window does not browse
}

// Reserving walks member, category, title and disc; cancelling, the number and the reason.
void RESERVE::SetFieldLists()
{
    // This goes by FormMode, so the mode has to be set before the call. A cancellation needs its
    // reason as much as its number.
    if (FormMode == QLatin1String("E")) {
        RequiredFields = QStringLiteral("T0,T5");
        RequiredCount = 2;
        FocusOrder = QStringLiteral("T0,T5");
        FocusCount = 2;
        return;
    }
    RequiredFields = QStringLiteral("T1,T2,T3");
    RequiredCount = 3;
    // The disc box T4 is walked but not required, since an empty one asks for any copy; hence four
    // boxes in the order and three required. The counts have to follow the lists.
    FocusOrder = QStringLiteral("T1,T2,T3,T4");
    FocusCount = 4;
}

StagePaint RESERVE::fieldStage(const QString& stage) const
{
    // The stages share out the same six boxes between two lists: D is H turned round, and A puts
    // all six in the second. Boxes 50 and 51 belong to no stage, and an unknown stage gives an
    // empty paint.
    const QStringList data{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"),
                           QStringLiteral("T4"), QStringLiteral("T5")};
    if (stage == QLatin1String("H"))
        return {{QStringLiteral("T0")}, data};
    if (stage == QLatin1String("D"))
        return {data, {QStringLiteral("T0")}};
    if (stage == QLatin1String("A"))
        return {{}, QStringList{QStringLiteral("T0")} + data};
    return {};
}

KeyFilters RESERVE::keyFilters() const
{
    return {true, {1, 2, 3, 4}, {0}};
}

QWidget* RESERVE::keyBox() const
{
    return text(0);
}

void RESERVE::resetExtras()
{
    // Forgetting the loaded reservation matters most here: beforeSaveTransaction takes a value in
    // it as proof that a number was checked.
    m_loaded.reset();
    text(0)->setMaxLength(NumberLength);
    m_queue->setRowCount(0);
    m_member->setRowCount(0);
}

// The window deletes nothing: a reservation is cancelled and kept.
void RESERVE::browseToolbarExtras()
{
    SetCommandEnabled(CommandWords::Delete, false);
    setStatusPanelText(2, BrowseKeys);
}

// The number has a list only while cancelling and the other boxes only while adding; elsewhere the
// empty result means there is none. The titles are narrowed by the category box, and the discs by
// category and title, as these read at the moment of the call. Only the member's list also names a
// second box, the one for the name.
std::optional<FieldLookup> RESERVE::lookupFor(int textIndex) const
{
    const bool adding = FormMode == QLatin1String("A");
    switch (textIndex) {
    case 0:
        if (FormMode == QLatin1String("E"))
            return FieldLookup{ReservationLists::openReservationLookup(*DbConnection), text(0), nullptr};
        return std::nullopt;
    case 1:
        if (adding)
            return FieldLookup{ReservationLists::memberLookup(), text(1), text(50)};
        return std::nullopt;
    case 2:
        if (adding)
            return FieldLookup{ReservationLists::categoryLookup(), text(2), nullptr};
        return std::nullopt;
    case 3:
        if (adding)
            return FieldLookup{ReservationLists::titleLookup(*DbConnection, text(2)->text()), text(3),
                               nullptr};
        return std::nullopt;
    case 4:
        if (adding)
            return FieldLookup{ReservationLists::discLookup(*DbConnection, text(2)->text(), text(3)->text()),
                               text(4), nullptr};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// ---- starting a command

void RESERVE::modeSteps(const QString& mode)
{
    m_loaded.reset();
    ClearFormFields(this);
    m_queue->setRowCount(0);
    m_member->setRowCount(0);
    // The lists are chosen by FormMode and not by the mode passed in, so both have to agree by
    // now.
    SetFieldLists();
    SetFieldColours(QStringLiteral("D"));
    if (mode == QLatin1String("A")) {
        // QLineEdit cuts a text to its maximum length, so the limit must hold the whole
        // placeholder. With RESNO, 5 characters, it stays at 10; a placeholder of 12 would raise
        // it to 12 until resetExtras puts it back.
        text(0)->setMaxLength(std::max<int>(NumberLength, KeyPlaceholder.size()));
        text(0)->setText(KeyPlaceholder);
        // The number is given by the save, so its box is shut and the focus starts at the member;
        // a disabled box could not take it.
        text(0)->setEnabled(false);
        for (int box = 1; box <= 4; ++box)
            text(box)->setEnabled(true);
        text(5)->setEnabled(false);
        text(1)->setFocus(Qt::OtherFocusReason);
    } else if (mode == QLatin1String("E")) {
        // While cancelling, member, category, title and disc are filled from the reservation found
        // and are not typed.
        for (int box = 1; box <= 4; ++box)
            text(box)->setEnabled(false);
        text(5)->setEnabled(true);
        text(0)->setFocus(Qt::OtherFocusReason);
    } else {
        ResetForm();
    }
}

// ---- leaving the boxes

void RESERVE::refuse(QWidget* box, const QString& message)
{
    // Shared by the checks on leaving a box and by the one before the save. The focus is set last,
    // after the message, so that the clerk goes on in the box to be corrected.
    markFieldRefused();
    Messages::show(message, QString(), Messages::Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
}

void RESERVE::checkField(int textIndex)
{
    switch (textIndex) {
    case 0:
        // While adding, the box holds only the placeholder, which is no number to look up.
        if (FormMode == QLatin1String("E"))
            checkNumber();
        return;
    case 1:
        checkMember();
        return;
    case 2:
        checkCategory();
        return;
    case 3:
    case 4:
        // Title and disc share one check; the box left goes along because a refusal returns there
        // and because a copy on the shelf is treated differently at the title.
        checkTitle(text(textIndex));
        return;
    default:
        return;
    }
}

void RESERVE::checkNumber()
{
    // Dropped before the lookup, so that a number refused after a good one does not leave the
    // earlier reservation ready to be cancelled.
    m_loaded.reset();
    const std::optional<ReservationLists::Line> line =
        ReservationLists::byNumber(*DbConnection, Reservation::numberOf(text(0)->text()));
    // A number that does not exist and one whose reservation has already ended get the same
    // answer: only a waiting or ready one can be cancelled.
    if (!line || !line->open()) {
        refuse(text(0), QStringLiteral("Invalid Reservation No."));
        return;
    }
    m_loaded = line;
    showLoaded(*line);
}

void RESERVE::showLoaded(const ReservationLists::Line& line)
{
    // The boxes are filled before the lists are read, because showQueue and showMemberReservations
    // take category, title and member from them.
    text(0)->setText(Reservation::numberText(line.number));
    text(1)->setText(line.custCode);
    text(50)->setText(line.custName);
    text(2)->setText(line.mediaType);
    text(3)->setText(line.mediaName);
    text(4)->setText(line.askedDisc);
    QString state = Reservation::stateWord(line.state) + QStringLiteral(" since ") +
                    SqlValue::dayMonthYear(line.reservedOn);
    // Place and disc do not show together: a waiting reservation with two ahead of it adds ",
    // place 3", while a ready one has place 0 and adds its disc and last day instead.
    if (line.place > 0)
        state += QStringLiteral(", place ") + QString::number(line.place);
    if (line.state == Reservation::Ready)
        state += QStringLiteral(", CD ") + line.disc + QStringLiteral(" to collect by ") +
                 SqlValue::dayMonthYear(line.collectBy);
    text(51)->setText(state);
    showQueue();
    showMemberReservations();
}

void RESERVE::checkMember()
{
    const ReservationRules::MemberVerdict member = ReservationRules::member(*DbConnection, text(1)->text());
    if (!member.verdict.allowed()) {
        // Name and list are emptied with the refusal, or those of the member entered before would
        // stand beside the refused code.
        text(50)->clear();
        m_member->setRowCount(0);
        refuse(text(1), member.verdict.message());
        return;
    }
    text(50)->setText(member.name);
    showMemberReservations();
}

void RESERVE::checkCategory()
{
    if (!ReservationLists::categoryExists(*DbConnection, text(2)->text()))
        refuse(text(2), QStringLiteral("Invalid Media Category"));
}

// The title (or the one disc) is checked against every rule as soon as it is given, and its queue shown.
// A copy of the title in the shop is told at the title, which the clerk may still leave for the disc box:
// one disc of the title that is out may be reserved.
void RESERVE::checkTitle(QWidget* box)
{
    // An empty title is not judged here, also when the disc box is left; it is one of the required
    // boxes of the add mode.
    if (trimBlanks(text(3)->text()).isEmpty())
        return;
    // The title as the media register stores it, as a title chosen under F1 shows.
    const QString stored = ReservationRules::storedTitle(*DbConnection, text(2)->text(), text(3)->text());
    // Only a difference beyond upper and lower case rewrites the box: "alpha" stays as typed where
    // "Alpha" is stored.
    if (stored.compare(trimBlanks(text(3)->text()), Qt::CaseInsensitive) != 0)
        text(3)->setText(stored);
    // Read after the box has been rewritten, since the queue is looked up by the text in it.
    showQueue();
    const ReservationVerdict verdict = ReservationRules::check(*DbConnection, request());
    if (verdict.allowed())
        return;
    // All three conditions are needed to let the clerk move on. Once a disc is entered, or when
    // the disc box itself is left, a copy on the shelf is refused like any other reason.
    if (box == text(3) && verdict.kind == ReservationVerdict::Kind::CopyOnShelf &&
        trimBlanks(text(4)->text()).isEmpty())
        Messages::show(verdict.message(), QString(), Messages::Icon::Exclamation);
    else
        refuse(box, verdict.message());
}

// Takes category and title from the boxes, so it serves both a title just typed and a reservation
// just loaded. A title without open reservations leaves the list empty.
void RESERVE::showQueue()
{
    QList<QStringList> rows;
    for (const ReservationLists::Line& line :
         ReservationLists::queueOf(*DbConnection, text(2)->text(), text(3)->text()))
        rows << QStringList{place(line),
                            Reservation::numberText(line.number),
                            SqlValue::dayMonthYear(line.reservedOn),
                            line.custCode,
                            line.custName,
                            Reservation::stateWord(line.state),
                            line.disc,
                            collectBy(line)};
    fill(m_queue, rows);
}

// Ended reservations are listed too, which is why this list has columns for the end and its
// reason.
void RESERVE::showMemberReservations()
{
    QList<QStringList> rows;
    for (const ReservationLists::Line& line : ReservationLists::ofMember(*DbConnection, text(1)->text()))
        rows << QStringList{Reservation::numberText(line.number),
                            SqlValue::dayMonthYear(line.reservedOn),
                            line.mediaName,
                            line.mediaType,
                            place(line),
                            Reservation::stateWord(line.state),
                            line.disc,
                            collectBy(line),
                            SqlValue::dayMonthYear(line.endedOn),
                            line.remarks};
    fill(m_member, rows);
}

// The one place where the boxes become a request, so the check at the title, the check before the
// save and the save itself judge the same four texts.
ReservationRequest RESERVE::request() const
{
    return ReservationRequest{text(1)->text(), text(2)->text(), text(3)->text(), text(4)->text()};
}

void RESERVE::display_record(Recordset&, QString&)
{
    setStatusPanelText(2, FormMode == QLatin1String("Z") ? BrowseKeys : EditHint);
}

// ---- saving

bool RESERVE::beforeSaveTransaction()
{
    if (FormMode == QLatin1String("A")) {
        // Checked again because another counter may have changed the stock or the queue since the
        // boxes were left.
        const ReservationVerdict verdict = ReservationRules::check(*DbConnection, request());
        if (!verdict.allowed()) {
            // A refusal that is not about the member goes to the title box, even when a single
            // disc was asked for.
            refuse(verdict.refusesMember() ? text(1) : text(3), verdict.message());
            return false;
        }
    } else if (!m_loaded) {
        refuse(text(0), QStringLiteral("Invalid Reservation No."));
        return false;
    }
    // Asked last, so nobody confirms a save that the checks above already refuse.
    return SaveConfirmation();
}

bool RESERVE::saveStatements(Transaction& transaction)
{
    // What an earlier save left is cleared first, so that its message cannot be told for this one.
    m_heldBackMessage.clear();
    m_savedMessage.clear();
    m_smsQueued = false;
    if (FormMode == QLatin1String("A")) {
        const ReservationRules::Reserved reserved =
            ReservationRules::reserveIn(transaction, Clock::today(), request(), ConfirmedUser);
        // The rules decide once more inside the transaction and may refuse what passed before it.
        // The message is only kept here, as a box shown now would hold the transaction open until
        // the clerk answered.
        if (!reserved.verdict.allowed()) {
            m_heldBackMessage = reserved.verdict.message();
            return false;
        }
        const QString number = Reservation::numberText(reserved.number);
        // The new number replaces the placeholder before the commit; saveRolledBack puts the
        // placeholder back if the save fails after this.
        text(0)->setText(number);
        m_savedMessage = QStringLiteral("New Reservation No. is : ") + number +
                         QStringLiteral("\nPlace in the queue : ") + QString::number(reserved.place);
        return true;
    }
    ReservationRules rules(transaction, Clock::today());
    const ReservationRules::Cancellation cancelled =
        rules.cancel(m_loaded->number, text(5)->text(), ConfirmedUser);
    // Any outcome but Cancelled means that the reservation is no longer as it was loaded, so
    // nothing is saved and the clerk is told to load it again.
    if (cancelled.outcome != ReservationRules::CancelOutcome::Cancelled) {
        m_heldBackMessage = ChangedElsewhere;
        return false;
    }
    m_savedMessage = QStringLiteral("Reservation No. ") + Reservation::numberText(m_loaded->number) +
                     QStringLiteral(" is cancelled");
    // Set where the cancelled reservation's disc went on; the text is made for a list, so the
    // single entry is wrapped in one.
    if (cancelled.passedOn)
        m_savedMessage += QLatin1Char('\n') + ReservationNotice::passedOnText({*cancelled.passedOn});
    // The rules object ends with this method, so its answer is kept for afterSaveCommitted.
    m_smsQueued = rules.smsQueued();
    return true;
}

void RESERVE::saveRolledBack()
{
    if (FormMode == QLatin1String("A"))
        text(0)->setText(KeyPlaceholder);
    m_smsQueued = false;
    // An empty message means that saveStatements did not refuse, so there is nothing to tell here.
    // The exchange empties the field, and a refusal is told once.
    if (!m_heldBackMessage.isEmpty())
        Messages::show(std::exchange(m_heldBackMessage, QString()), QString(), Messages::Icon::Exclamation);
}

void RESERVE::afterSaveCommitted()
{
    // Both fields are handed over and reset in one step. After a new reservation the flag is
    // false, as only a cancellation sets it.
    ReservationNotice::afterCommit(std::exchange(m_savedMessage, QString()),
                                   std::exchange(m_smsQueued, false));
}
