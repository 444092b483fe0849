/*
 * Finds members by type, code, name or contact number and lets the operator act on the row
 * selected in the list. Enter walks through the boxes to the contact box, where it gathers the
 * criteria and runs the search; a scanned card goes to the same search with criteria of its own.
 * Found members become coloured rows, and the list's keys take the member's code from the selected
 * row for printing, editing or queueing. A database failure ends in a message and the dialog stays
 * open.
 */
#include "CUSTSEARCH.h"

#include "AddressPrintQueue.h"
#include "Connection.h"
#include "ErrorText.h"
#include "MemberEdit.h"
#include "MemberListView.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SaveRefusal.h"
#include "ScanWatch.h"
#include "SearchPendReport.h"
#include "WaitCursor.h"
#include "fields/ApplyTheme.h"
#include "fields/CodedComboItem.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

const QColor HoldsDiscsColour(0, 192, 0);
const QColor SuspendedColour(255, 0, 0);

// The cells listRow builds must follow this order, and the code must stay first because
// selectedCode reads a row's first cell. Widths are in twips, 15 to a pixel: 1000 gives 67 pixels
// unless the heading or the sample value needs more.
const QList<MemberListView::ColumnSpec> ListColumns = {
    {QStringLiteral("Cust. Id"), 1000, Qt::AlignLeft, true, QStringLiteral("999999")},
    {QStringLiteral("Customer Name"), 3500, Qt::AlignLeft, true, {}},
    {QStringLiteral("Phone (R)"), 2000, Qt::AlignHCenter, false, {}},
    {QStringLiteral("Phone (O)"), 2000, Qt::AlignHCenter, false, {}},
    {QStringLiteral("Mobile"), 2000, Qt::AlignHCenter, false, QStringLiteral("9999999999")},
    {QStringLiteral("Pend"), 700, Qt::AlignLeft, true, QStringLiteral("99")},
};

// Green goes on all six cells of a member holding discs, then red replaces it on the first five if
// he is suspended. A suspended member with 3 discs thus shows five red cells and a green 3; with
// no discs the last cell is blank.
MemberListView::Row listRow(const CustomerSearchRow& member)
{
    MemberListView::Row row{
        {member.code},   {member.name},
        {member.phoneR}, {member.phoneO},
        {member.mobile}, {member.discsOut > 0 ? QString::number(member.discsOut) : QString()}};
    if (member.discsOut > 0) {
        for (MemberListView::Cell& cell : row)
            cell.colour = HoldsDiscsColour;
    }
    if (member.suspended) {
        for (int i = 0; i < 5; ++i)
            row[i].colour = SuspendedColour;
    }
    return row;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

CUSTSEARCH::CUSTSEARCH(QWidget* parent) : QDialog(parent), m_arrays(this)
{
    setWindowTitle(QStringLiteral("Customer Search . . ."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    ApplyTheme(this);
    // The watch is given the code box, so it can be made only after buildControls has created that
    // box.
    m_scans = new ScanWatch(this, {.boxes = {text(1)}, .gridColumns = {}});
    connect(m_scans, &ScanWatch::scanned, this, &CUSTSEARCH::cardScanned);
}

void CUSTSEARCH::buildControls()
{
    setFixedSize(790, 470);
    auto* frame = new QFrame(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QGridLayout;
    layout->addLayout(boxes);

    auto* types = new QComboBox(frame);
    types->setEditable(false);
    types->setToolTip(QStringLiteral("Select member Type"));
    types->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    types->setMinimumContentsLength(30);
    m_arrays.addCombo(0, types);
    const struct {
        int index;
        const char* toolTip;
        int maxLength;
    } texts[] = {
        {1, "Type Any part of Customer Code", 8}, {0, "Type Any part of Customer Name", 100}, {2, "", 100}};
    for (const auto& t : texts) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("text%1").arg(t.index));
        box->setToolTip(QString::fromLatin1(t.toolTip));
        box->setMaxLength(t.maxLength);
        m_arrays.addText(t.index, box);
    }
    const std::pair<const char*, QWidget*> rows[] = {{"Member Type", types},
                                                     {"Customer Code", text(1)},
                                                     {"Customer Name", text(0)},
                                                     {"Contact No.", text(2)}};
    int line = 0;
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), frame);
        label->setObjectName(QStringLiteral("Label1"));
        boxes->addWidget(label, line, 0);
        boxes->addWidget(control, line, 1, Qt::AlignLeft);
        ++line;
    }
    text(1)->setFixedWidth(100);
    text(0)->setFixedWidth(400);
    text(2)->setFixedWidth(200);
    boxes->setColumnStretch(1, 1);

    LV = new MemberListView(ListColumns, frame);
    LV->setObjectName(QStringLiteral("LV"));
    layout->addWidget(LV, 1);

    // Tab goes from the name box to the list and only then to the contact box, whereas Enter goes
    // from the name straight to the contact box (see handleBoxKey).
    setTabOrder(cmb(0), text(1));
    setTabOrder(text(1), text(0));
    setTabOrder(text(0), LV);
    setTabOrder(LV, text(2));
    for (QWidget* control :
         {static_cast<QWidget*>(types), static_cast<QWidget*>(text(0)), static_cast<QWidget*>(text(1)),
          static_cast<QWidget*>(text(2)), static_cast<QWidget*>(LV)})
        control->installEventFilter(this);
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] { printPending(); });
}

void CUSTSEARCH::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can come again, for example after the dialog was hidden. Only the first one
    // places the dialog and fills the types, so a dialog the operator has moved stays where he put
    // it.
    if (m_opened)
        return;
    m_opened = true;
    // On a 1920 by 1080 screen at the origin the screen's centre is (959, 539) and the dialog's
    // own centre (394, 234), so its corner goes to (565, 305).
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    fillMemberTypes();
    cmb(0)->setFocus();
}

// The member-type list is filled afresh, without a choice, whenever the dialog becomes active: when it
// opens and when a dialog opened over it closes.
void CUSTSEARCH::fillMemberTypes()
{
    QComboBox* types = cmb(0);
    types->clear();
    try {
        for (const auto& [description, code] : CustomerSearchData::memberTypes(*DbConnection))
            types->addItem(CodedComboItem::make(description, code));
    } catch (const std::exception& error) {
        showFailure(error);
    }
    // QComboBox selects the first item added to an empty list by itself, so the choice has to be
    // taken away afterwards. With no type chosen, a search from the boxes lists nobody.
    types->setCurrentIndex(-1);
}

CustomerSearchCriteria CUSTSEARCH::criteria() const
{
    CustomerSearchCriteria c;
    c.memberType = CodedComboItem::currentCode(*cmb(0));
    c.code = text(1)->text();
    c.name = text(0)->text();
    c.contact = text(2)->text();
    return c;
}

void CUSTSEARCH::runSearch()
{
    search(criteria());
}

// The criteria are built afresh rather than read from the boxes, so a type or name left there
// cannot narrow the result. A blank code leaves all three texts empty, and search then does
// nothing.
void CUSTSEARCH::cardScanned(const QString& code)
{
    m_scans->restoreTyping();
    CustomerSearchCriteria wanted;
    wanted.memberType = QStringLiteral("All");
    wanted.code = code.trimmed();
    search(wanted);
}

void CUSTSEARCH::search(const CustomerSearchCriteria& wanted)
{
    // A chosen member type alone does not count as a criterion. The rows of the previous search
    // stay on display.
    if (wanted.isEmpty())
        return;
    QList<CustomerSearchRow> members;
    try {
        // The wait object lives only inside the try block, so it is gone before the failure
        // message opens. The early return after a failure keeps the rows already listed.
        WaitCursor wait;
        members = CustomerSearchData::search(*DbConnection, wanted);
    } catch (const std::exception& error) {
        showFailure(error);
        return;
    }
    QList<MemberListView::Row> rows;
    rows.reserve(members.size());
    for (const CustomerSearchRow& member : members)
        rows << listRow(member);
    LV->fill(rows);
}

void CUSTSEARCH::printPending()
{
    const QString code = LV->selectedCode();
    if (code.trimmed().isEmpty())
        return;
    try {
        if (printPendingList(code, PendingLayout::Plain))
            fillMemberTypes(); // the preview closed over the dialog
    } catch (const std::exception& error) {
        showFailure(error);
    }
}

// The code goes into EditCustCode first because the edit dialog loads the member named there.
// Afterwards the type list is filled again even if opening the dialog failed, which drops the
// chosen type; the rows keep the values of the last search.
void CUSTSEARCH::editMember()
{
    const QString code = LV->selectedCode();
    if (code.isEmpty())
        return;
    EditCustCode = code;
    try {
        ShowMemberEdit(this);
    } catch (const std::exception& error) {
        showFailure(error);
    }
    fillMemberTypes();
}

// F6 puts the selected member into the address-label queue, F7 takes him out, after the question. Either
// runs in one transaction with the members locked, so two workstations never hand out one position twice.
void CUSTSEARCH::queueForAddressPrint(bool putIn)
{
    const QString code = LV->selectedCode();
    if (code.isEmpty())
        return;
    EditCustCode = code;
    if (!Messages::ask(putIn ? QStringLiteral("Are you sure about selcting for address print")
                             : QStringLiteral("Are you sure about removing from address print")))
        return;
    try {
        Transaction transaction(*DbConnection);
        if (!putIn) {
            AddressPrintQueue::takeOut(transaction, code);
        } else if (AddressPrintQueue::putIn(transaction, code).outcome == AddressPrintQueue::PutIn::Full) {
            // The rollback comes before the message, so the locks are not held while the operator
            // reads it.
            transaction.rollback();
            Messages::show(AddressPrintQueue::FullMessage, QStringLiteral("Message"),
                           Messages::Icon::Exclamation);
            return;
        }
        transaction.commit();
    } catch (const std::exception& error) {
        if (!showIfSaveRefused(error))
            showFailure(error);
    }
}

// The searches' failure message: the description, a blank and the number.
void CUSTSEARCH::showFailure(const std::exception& error)
{
    Messages::show(errorText(error) + QLatin1Char(' ') + QString::number(errorNumber(error)), QString(),
                   Messages::Icon::Exclamation);
}

// Esc closes the dialog from any watched control. The answer of handleListKey is returned as it
// stands, so a key it does not use, such as an arrow, goes on to the list.
bool CUSTSEARCH::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (watched == LV)
            return handleListKey(key);
        if (auto* control = qobject_cast<QWidget*>(watched); control && handleBoxKey(control, key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter moves from type to code, name and contact, and there runs the search; Up moves back one
// box. In the type list Up is left to the combo box, which uses it to change the choice.
bool CUSTSEARCH::handleBoxKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = isEnter(key);
    const bool up = key->key() == Qt::Key_Up;
    if (!enter && !up)
        return false;
    QWidget* target = nullptr;
    if (control == cmb(0)) {
        if (!enter)
            return false;
        target = text(1);
    } else if (control == text(1)) {
        target = enter ? static_cast<QWidget*>(text(0)) : static_cast<QWidget*>(cmb(0));
    } else if (control == text(0)) {
        target = enter ? text(2) : text(1);
    } else if (control == text(2)) {
        if (enter) {
            runSearch();
            return true;
        }
        target = text(0);
    } else {
        return false;
    }
    target->setFocus();
    return true;
}

bool CUSTSEARCH::handleListKey(QKeyEvent* key)
{
    if (isEnter(key)) {
        printPending();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_F2:
        editMember();
        return true;
    case Qt::Key_F6:
        queueForAddressPrint(true);
        return true;
    case Qt::Key_F7:
        queueForAddressPrint(false);
        return true;
    default:
        return false;
    }
}
