/*
 * Runs the permissions window: it finds or takes a user name, shows that user's section, rights
 * and wrong passwords, and saves or deletes the user. FormMode steers it: "A" adds, "E" edits, "D"
 * deletes and "Z" is idle. modeSteps prepares the window, checkField validates a box on leaving it
 * and, outside adding, loads the user through display_record. Clicks on the tree go through
 * m_tree, which holds the real marks; the widget just mirrors them. Saving calls for both rows of
 * UserFieldTable to be checked.
 */
#include "users.h"

#include "UserStore.h"

#include "BlankText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SqlValue.h"
#include "fields/CheckCode.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace
{

const QString MessageCaption = QStringLiteral("Message");

// The words that tell display_record it was called for browsing, where it has to read the full row
// itself.
bool isBrowseWord(const QString& word)
{
    return word == QLatin1String("first") || word == QLatin1String("previous") ||
           word == QLatin1String("next") || word == QLatin1String("last");
}

const CodeColumn UserNameColumn{
    QString::fromLatin1(UserStore::Table), QString::fromLatin1(UserStore::NameColumn), {}, {}};

} // namespace

users::users(QWidget* parent) : DataEntryForm(parent)
{
    setWindowTitle(QStringLiteral("Permissions . . ."));
    auto* header = new QGridLayout(frame(0));
    header->addWidget(new QLabel(QStringLiteral("User "), frame(0)), 0, 0, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("User ID"), frame(0)), 1, 0);
    header->addWidget(addTextBox(0, frame(0), QStringLiteral("Enter User name"), 15), 1, 1);
    QLineEdit* shown = addTextBox(5, frame(0), QString(), 15);
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    header->addWidget(shown, 1, 2);
    header->addWidget(new QLabel(QStringLiteral("Section"), frame(0)), 2, 0);
    header->addWidget(addTextBox(6, frame(0), QStringLiteral("Enter"), 10), 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Wrong passwords"), frame(0)), 3, 0, 1, 3);
    m_failures = new QTreeWidget(frame(0));
    m_failures->setObjectName(QStringLiteral("lstfailures"));
    m_failures->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Counter"),
                                 QStringLiteral("In a row")});
    m_failures->setRootIsDecorated(false);
    m_failures->setFocusPolicy(Qt::NoFocus);
    m_failures->setSelectionMode(QAbstractItemView::NoSelection);
    m_failures->setMaximumHeight(120);
    header->addWidget(m_failures, 4, 0, 1, 3);

    QFrame* permission = addFrame();
    auto* layout = new QVBoxLayout(permission);
    layout->addWidget(new QLabel(QStringLiteral("Permission"), permission));
    layout->addWidget(new QLabel(QStringLiteral("Available screens"), permission));
    m_treeWidget = new QTreeWidget(permission);
    m_treeWidget->setObjectName(QStringLiteral("tvwoptions0"));
    m_treeWidget->setHeaderHidden(true);
    m_treeWidget->setRootIsDecorated(true);
    m_treeWidget->setMinimumHeight(300);
    layout->addWidget(m_treeWidget);
    // Stays closed until openPermissionFrame, so rights cannot be clicked before a user is chosen.
    permission->setEnabled(false);

    // itemChanged fires for changes made by code as well as by the operator; m_settingMarks tells
    // them apart.
    connect(m_treeWidget, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { nodeClicked(item); });
    // A changed name is no longer the one that was checked, so it has to pass checkField again
    // before a save.
    connect(text(0), &QLineEdit::textChanged, this, [this] {
        if (FormMode == QLatin1String("A") || FormMode == QLatin1String("E"))
            UserFieldTable[0].checked = false;
    });
}

// ---- hooks

Recordset users::BrowseQuery()
{
    // This list carries names alone; display_record fetches the rest for the user being shown.
    return UserStore::browse(*DbConnection);
}

void users::SetFieldLists()
{
    // Each count must match the number of entries in its list. Box 5 is left out of both because
    // it is read-only.
    RequiredFields = QStringLiteral("T0,T6");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("T0,T6");
    FocusCount = 2;
}

StagePaint users::fieldStage(const QString&) const
{
    return {};
}

KeyFilters users::keyFilters() const
{
    return {false, {0, 6}, {}};
}

QWidget* users::keyBox() const
{
    return text(0);
}

void users::resetExtras()
{
    m_failures->clear();
    // Failures still waiting to be shown are dropped, or the next display could show them under
    // another user.
    m_failuresRead.reset();
    m_tree.clear();
    // m_items points to items the tree widget owns, and clearing the widget deletes them, so the
    // two are always emptied together.
    m_items.clear();
    m_treeWidget->clear();
    frame(1)->setEnabled(false);
    text(0)->setEnabled(false);
}

void users::browseToolbarExtras()
{
    using namespace CommandWords;
    for (int item : {int(Search), int(First), int(Previous), int(Next), int(Last)})
        SetAlternateKeyEnabled(item, false);
}

// Enter or Down in the section box opens the permission frame.
void users::FocusOrderEnd()
{
    openPermissionFrame();
}

void users::openPermissionFrame()
{
    // Enabled first, because a disabled widget does not take the focus.
    frame(1)->setEnabled(true);
    m_treeWidget->setFocus(Qt::OtherFocusReason);
}

std::optional<FieldLookup> users::lookupFor(int textIndex) const
{
    // Picking from existing users makes sense only where the name must exist, so adding offers no
    // lookup.
    if (textIndex != 0 || (FormMode != QLatin1String("E") && FormMode != QLatin1String("D")))
        return std::nullopt;
    // Emptying the box also unchecks the name while editing, through the textChanged handler.
    text(0)->clear();
    return FieldLookup{LookupRequest::of(QString::fromLatin1(UserStore::Table), QStringLiteral("FUSERNAME"),
                                         QStringLiteral("FUSERNAME")),
                       text(0), text(5)};
}

// The boxes' own hint in status panel 2, and Up, which moves nowhere in them.
bool users::eventFilter(QObject* watched, QEvent* event)
{
    // Up is swallowed before the base class sees it; other events go to the base first, so the
    // hint written on FocusIn stands over anything the base put in that panel.
    const bool box = watched == text(0) || watched == text(6);
    if (box && FormMode != QLatin1String("Z") && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up)
        return true;
    const bool handled = DataEntryForm::eventFilter(watched, event);
    if (box && FormMode != QLatin1String("Z") && event->type() == QEvent::FocusIn) {
        const bool lookup = watched == text(0) && FormMode != QLatin1String("A");
        setStatusPanelText(2, lookup ? QStringLiteral(" Press F1 for help") : QString());
    }
    return handled;
}

// ---- the tree

void users::AddItems()
{
    // Rebuilds marks, widget and m_items together, with m_items in node order so that one index
    // serves all three. The flag is up throughout, since every text, data and check state set on
    // an attached item emits itemChanged.
    m_tree.clear();
    m_settingMarks = true;
    m_treeWidget->clear();
    m_items.clear();
    const QList<PermissionTree::Node>& nodes = PermissionTree::nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        const PermissionTree::Node& node = nodes.at(i);
        // The parent's item exists already because parents come first in the node order: "N161"
        // has parent 9 and hangs under m_items 9.
        auto* item = node.parent < 0 ? new QTreeWidgetItem(m_treeWidget)
                                     : new QTreeWidgetItem(m_items.at(node.parent));
        item->setText(0, node.caption);
        // The node index travels with the item, so nodeClicked can find the mark that belongs to
        // it.
        item->setData(0, Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
        m_items << item;
    }
    m_treeWidget->expandAll();
    m_settingMarks = false;
}

QTreeWidgetItem* users::node(const QString& key) const
{
    const int index = PermissionTree::indexOf(key);
    // Null for an unknown key, and also while the tree is empty, as after resetExtras.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void users::showMarks()
{
    // Without the flag each setCheckState would come back as a click and spread through the tree
    // again.
    m_settingMarks = true;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setCheckState(0, m_tree.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    m_settingMarks = false;
}

void users::nodeClicked(QTreeWidgetItem* item)
{
    if (m_settingMarks)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const bool checked = item->checkState(0) == Qt::Checked;
    if (m_tree.isChecked(index) == checked)
        return; // a caption edited in place
    // The model works out the spread and the widget is then repainted from it. A check on "N161"
    // also marks "N16" and "N1" in m_tree, and showMarks makes all three visible.
    m_tree.nodeCheck(index, checked);
    showMarks();
}

// ---- commands

void users::SetFieldTable()
{
    // Both boxes count as not yet validated.
    for (FieldRow& row : UserFieldTable)
        row.checked = false;
}

void users::modeSteps(const QString& mode)
{
    // Every mode starts unvalidated; only editing a user already on display gets its marks back at
    // once.
    SetFieldTable();
    if (mode == QLatin1String("A")) {
        ClearFormFields(this);
        AddItems();
        text(0)->setFocus(Qt::OtherFocusReason);
    } else if (mode == QLatin1String("E")) {
        // With no user on display the name has to be entered first; checkField then loads the
        // user.
        if (trimBlanks(text(0)->text()).isEmpty()) {
            text(0)->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The user on display came from the database, so name and section count as valid and the
        // operator goes straight to the rights.
        for (FieldRow& row : UserFieldTable)
            row.checked = true;
        openPermissionFrame();
    } else if (mode == QLatin1String("D")) {
        // Deleting needs only a name; checkField goes on to DeleteRecord once it has been found.
        text(0)->setFocus(Qt::OtherFocusReason);
    }
}

// ---- leaving the boxes

void users::checkField(int textIndex)
{
    // The section has no table to be looked up in, so leaving its box is enough to mark its row.
    if (textIndex == 6) {
        UserFieldTable[1].checked = true;
        return;
    }
    if (textIndex != 0)
        return;
    const QString name = trimBlanks(text(0)->text());
    // The same column is checked in opposite senses: a new name must not exist yet, while editing
    // and deleting need one that does.
    if (FormMode == QLatin1String("A")) {
        if (!CheckCode(UserNameColumn, QStringLiteral("A"), name,
                       QStringLiteral("User Name already exists"))) {
            text(0)->setFocus(Qt::OtherFocusReason);
            return;
        }
        UserFieldTable[0].checked = true;
        return;
    }
    if (!CheckCode(UserNameColumn, QStringLiteral("E"), name, QStringLiteral("Invalid User Name"))) {
        text(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Row and failures come in one read. The failures wait in m_failuresRead, where display_record
    // picks them up instead of querying again.
    UserStore::Shown shown = UserStore::shown(*DbConnection, name);
    CheckRecordset = shown.row;
    m_failuresRead = std::move(shown.failures);
    // Not a browse word, so display_record uses the row as passed. It is a variable because the
    // parameter is a non-const reference.
    QString word = QStringLiteral("edit");
    display_record(CheckRecordset, word);
    UserFieldTable[0].checked = true;
    // The user is on display before the confirmation is asked, so the operator sees who would be
    // deleted.
    if (FormMode == QLatin1String("D"))
        DeleteRecord();
}

// ---- showing a user

void users::display_record(Recordset& rsdisp, QString& tagname)
{
    if (rsdisp.bof() || rsdisp.eof()) {
        Messages::show(QStringLiteral("No records found."));
        text(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool browsing = isBrowseWord(tagname);
    Recordset row = rsdisp;
    // Taking the value also empties the member, so failures read for one user are shown once and
    // never carried over to the next.
    std::optional<QList<SignInFailures::Failure>> failures = std::exchange(m_failuresRead, std::nullopt);
    if (browsing) {
        // The browse list holds just FUSERNAME, so section, rights and failures are read afresh
        // for the current name.
        UserStore::Shown shown = UserStore::shown(*DbConnection, rsdisp.text(QStringLiteral("FUSERNAME")));
        row = shown.row;
        failures = std::move(shown.failures);
    } else if (!failures && !row.isEmpty()) {
        // The caller passed a row without failures read beforehand, so they are fetched here for
        // the same name.
        failures = UserStore::failures(*DbConnection, row.text(QStringLiteral("FUSERNAME")));
    }
    ClearFormFields(this);
    showFailures(failures.value_or(QList<SignInFailures::Failure>()));
    // A browsed user may have been deleted since the list was read; the row is then empty and
    // nothing is filled in.
    if (!row.isEmpty()) {
        text(0)->setText(row.text(QStringLiteral("FUSERNAME")));
        text(5)->setText(row.text(QStringLiteral("FUSERNAME")));
        text(6)->setText(row.text(QStringLiteral("FSECTION")));
        // AddItems clears m_tree as well, so it has to run before the permission string is read;
        // showMarks then copies the marks to the new items.
        AddItems();
        m_tree.readPermissionString(row.text(QStringLiteral("FPERMISSION")));
        showMarks();
    }
    if (browsing) {
        // Browsing only shows the user: the focus leaves the boxes and no field is marked as
        // checked.
        takeFocusFromFields();
        return;
    }
    // Comes after the boxes are filled, because setting the name fires textChanged, which unchecks
    // the name row when adding or editing.
    for (FieldRow& field : UserFieldTable)
        field.checked = true;
}

void users::showFailures(const QList<SignInFailures::Failure>& failures)
{
    m_failures->clear();
    for (const SignInFailures::Failure& failure : failures) {
        auto* item = new QTreeWidgetItem(m_failures);
        item->setText(0, SqlValue::dayMonthYear(failure.when.date()));
        item->setText(1, failure.when.time().toString(QStringLiteral("HH:mm:ss")));
        item->setText(2, failure.counter);
        item->setText(3, failure.inRun ? QStringLiteral("Yes") : QString());
    }
}

// ---- saving and deleting

bool users::requiredFieldsFilled()
{
    // A name whose password (the name itself) cannot be encoded could never sign in.
    if (FormMode == QLatin1String("A") && !UserStore::hasEncodedForm(text(0)->text()))
        UserFieldTable[0].checked = false;
    // Gathers the captions of all unchecked rows but remembers the first box alone. With both
    // unchecked the text ends in "USER NAME\rSECTION\r" and the focus goes to box 0.
    QString missing;
    int firstBox = -1;
    for (const FieldRow& row : UserFieldTable) {
        if (row.checked)
            continue;
        missing += row.caption.toUpper() + QLatin1Char('\r');
        if (firstBox < 0)
            firstBox = row.box;
    }
    if (missing.isEmpty())
        return true;
    Messages::show(QStringLiteral("Values of the following field(s) are missing or invalid \r") + missing,
                   MessageCaption, Messages::Icon::Exclamation);
    // firstBox is a real box here, since a non-empty list means that at least one row set it.
    text(firstBox)->setFocus(Qt::OtherFocusReason);
    return false;
}

bool users::saveStatements(Transaction& transaction)
{
    // Runs inside the caller's transaction and does not commit. The rights come from m_tree, not
    // from the widget, so captions edited in place are never saved.
    const QString permission = m_tree.permissionString();
    setStatusPanelText(1, QStringLiteral("Saving, Please wait..."));
    if (FormMode == QLatin1String("A")) {
        // The name passed checkField earlier, but another counter may have added it since.
        // insertUser checks again under its lock, and a refusal sends the operator back to the
        // name.
        if (!UserStore::insertUser(transaction, text(0)->text(), text(6)->text(), permission)) {
            setStatusPanelText(1, QString());
            Messages::show(QStringLiteral("User Name already exists"), MessageCaption,
                           Messages::Icon::Exclamation);
            UserFieldTable[0].checked = false;
            text(0)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    } else if (FormMode == QLatin1String("E")) {
        // The name serves only to find the row; it is not changed by an edit.
        UserStore::updateUser(transaction, text(0)->text(), text(6)->text(), permission);
    }
    return true;
}

void users::DeleteRecord()
{
    // The window goes idle first, so that disabling the header runs no leave check.
    auto backToIdle = [this] {
        FormMode = QStringLiteral("Z");
        ResetForm();
    };
    const QString name = text(0)->text();
    // Declining deletes nothing and still ends the delete mode.
    if (!Messages::ask(QStringLiteral("Confirm deletion"), QStringLiteral("Delete"))) {
        backToIdle();
        return;
    }
    try {
        Transaction transaction(*DbConnection);
        UserStore::deleteUser(transaction, name);
        transaction.commit();
    } catch (const DbError& e) {
        // The window is idle before the message appears. The commit was not reached, and the
        // browse list is left as it was.
        backToIdle();
        Messages::show(QStringLiteral("Error : %1, %2").arg(e.number()).arg(e.text()), MessageCaption,
                       Messages::Icon::Information);
        return;
    }
    // Has its own try because the delete is committed by now: a failed re-read of the browse list
    // is reported, but the window still goes idle as after a normal delete.
    try {
        requeryNavRecordset();
    } catch (const DbError& e) {
        Messages::show(QStringLiteral("Error : %1, %2").arg(e.number()).arg(e.text()), MessageCaption,
                       Messages::Icon::Information);
    }
    backToIdle();
}
