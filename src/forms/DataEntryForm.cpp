#include "DataEntryForm.h"

#include "BlankText.h"
#include "DateBox.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SaveRefusal.h"
#include "fields/ApplyTheme.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FieldHint.h"
#include "fields/FieldLeave.h"
#include "fields/FocusWalk.h"
#include "fields/FormClearing.h"
#include "fields/ThemeColour.h"
#include "fields/ThemeError.h"
#include "lookup/ShowLookupList.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "mainwindow/MdiMainMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace
{

const QString MessageCaption = QStringLiteral("Message");

// A field colour held as text; the control row's default when the text is empty or no colour.
QColor fieldColour(const QString& text, const QString& fallback)
{
    try {
        return colourFromText(text.isEmpty() ? fallback : text);
    } catch (const ThemeError&) {
        return colourFromText(fallback);
    }
}

void paintBox(QWidget* box, const QColor& colour, bool bold)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
    QFont font = box->font();
    font.setBold(bold);
    box->setFont(font);
}

// The error text of anything a handler traps.
QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

long errorNumber(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->number();
    return 0;
}

void showErrorText(const std::exception& e)
{
    Messages::show(errorText(e), MessageCaption, Messages::Icon::Exclamation);
}

// A control inside a grid (the grid, its cell editor) carries no tag itself: the grid's tag counts.
bool isInGrid(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (controlTag(w) == QLatin1String("spread"))
            return true;
    }
    return false;
}

bool plainKey(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

DataEntryForm::DataEntryForm(QWidget* parent) : QWidget(parent), m_arrays(this)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    m_frameLayout = new QVBoxLayout;
    layout->addLayout(m_frameLayout);
    layout->addStretch(1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(m_statusBar);
        panel->setFrameShape(QFrame::StyledPanel);
        m_statusBar->addWidget(panel, 1);
    }
    layout->addWidget(m_statusBar);
    addFrame();
}

DataEntryForm::~DataEntryForm()
{
    if (ActiveChild == this)
        ActiveChild = nullptr;
}

// ---- building

QFrame* DataEntryForm::addFrame()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame%1").arg(m_frames.size()));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(frame);
    row->addStretch(1);
    m_frameLayout->addLayout(row);
    m_frames << frame;
    return frame;
}

QLineEdit* DataEntryForm::addTextBox(int index, QWidget* parent, const QString& toolTip, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("text%1").arg(index));
    box->setToolTip(toolTip);
    box->setMaxLength(maxLength);
    m_arrays.addText(index, box);
    return box;
}

DateBox* DataEntryForm::addDateBox(int index, QWidget* parent, const QString& toolTip)
{
    auto* box = new DateBox(parent);
    box->setObjectName(QStringLiteral("mskdt%1").arg(index));
    box->setToolTip(toolTip);
    m_arrays.addDate(index, box);
    return box;
}

QCheckBox* DataEntryForm::addCheckBox(int index, QWidget* parent, const QString& caption,
                                      const QString& toolTip)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("chk%1").arg(index));
    box->setToolTip(toolTip);
    m_arrays.addCheck(index, box);
    return box;
}

QListWidget* DataEntryForm::addCheckList(int index, QWidget* parent, const QString& toolTip)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("list%1").arg(index));
    list->setToolTip(toolTip);
    m_arrays.addList(index, list);
    return list;
}

QString DataEntryForm::statusPanelText(int panel) const
{
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

void DataEntryForm::setStatusPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 2)
        m_panels[panel - 1]->setText(text);
}

// Key preview and the leave checks reach every control the screen has built by the time the window is
// first shown or activated; each amount box then takes the largest amount its columns store.
void DataEntryForm::wireControls()
{
    if (m_wired)
        return;
    m_wired = true;
    for (const AmountBox& amount : amountBoxes())
        fitAmountBoxLength(text(amount.index), amount.columns);
    orderFramesForTab();
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_leaveWatcher = new FieldLeaveWatcher(
        m_arrays,
        [this](QWidget* box) {
            const std::optional<FieldRef> ref = m_arrays.referenceOf(box);
            if (!ref)
                return;
            if (ref->kind == FieldRef::Date)
                dateBoxLeft(static_cast<DateBox*>(box));
            else if (ref->kind == FieldRef::Text)
                textBoxLeft(static_cast<QLineEdit*>(box));
        },
        this);
}

namespace
{

// The controls of a frame that take the focus, in focus-chain order; a control inside another such
// control (a grid's cell editor) goes with it.
QList<QWidget*> focusableControls(QWidget* form, const QWidget* frame)
{
    QList<QWidget*> controls;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!frame->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        bool inner = false;
        for (QWidget* up = w->parentWidget(); up && up != frame && !inner; up = up->parentWidget())
            inner = up->focusPolicy() & Qt::TabFocus;
        if (!inner)
            controls << w;
    }
    return controls;
}

} // namespace

// Tab order and the leave checks count the header before the frames below it, whatever order the
// controls were created in.
void DataEntryForm::orderFramesForTab()
{
    QWidget* previous = nullptr;
    for (QFrame* frame : std::as_const(m_frames)) {
        const QList<QWidget*> controls = focusableControls(this, frame);
        for (QWidget* control : controls) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

// ---- load, activation, unload

void DataEntryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    wireControls();
    if (m_subWindow)
        return;
    m_subWindow = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!m_subWindow)
        return;
    ApplyTheme(this);
    m_subWindow->setWindowState(m_subWindow->windowState() | Qt::WindowMaximized);
    if (QMdiArea* area = m_subWindow->mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &DataEntryForm::subWindowActivated);
}

void DataEntryForm::firstActivation()
{
    wireControls();
    m_inFront = true;
    try {
        requeryNavRecordset();
        FirstActivation = false;
        beforeFirstReset();
        ResetForm();
        SetFieldLists();
    } catch (const std::exception& e) {
        showActivationError(errorNumber(e), errorText(e));
    }
}

// The main window makes the screen the active one and restores its toolbar; the screen gives back its
// browse list (not read again) and sets its field lists at every activation after the first.
void DataEntryForm::subWindowActivated(QMdiSubWindow* window)
{
    if (!window)
        return;
    if (window != m_subWindow) {
        m_inFront = false;
        return;
    }
    if (m_inFront || FirstActivation)
        return;
    m_inFront = true;
    laterActivation();
}

void DataEntryForm::laterActivation()
{
    activatedAgain();
    try {
        giveBrowseList();
        SetFieldLists();
    } catch (const std::exception& e) {
        showActivationError(errorNumber(e), errorText(e));
    }
}

void DataEntryForm::showActivationError(long number, const QString& text)
{
    Messages::show(QStringLiteral("Error Occurred : ") + QString::number(number) + QStringLiteral(" . ") +
                   text);
    try {
        ResetForm();
    } catch (const std::exception&) {
        // The window is left as the failed reset left it; the message has been shown.
    }
}

// Only the exit command and the window's own code unload it: the close box does nothing.
void DataEntryForm::closeEvent(QCloseEvent* event)
{
    const MdiMainMenu* main = MdiMainMenu::instance();
    if (m_unloading || (main && main->isClosingScreen()))
        event->accept();
    else
        event->ignore();
}

void DataEntryForm::cmdExit_Click()
{
    try {
        m_unloading = true;
        MdiMainMenu* main = MdiMainMenu::instance();
        const bool closed = main ? main->closeScreen(*this) : close();
        m_unloading = false;
        if (closed && main)
            main->activateFrontWindow();
    } catch (const std::exception& e) {
        m_unloading = false;
        Messages::show(QStringLiteral("Error Occurred : ") + QString::number(errorNumber(e)) +
                       QStringLiteral(" . ") + errorText(e));
    }
}

// ---- reset, commands

void DataEntryForm::ResetForm()
{
    FormMode = QStringLiteral("Z");
    unsetCursor();
    ClearFormFields(this);
    takeFocusFromFields();
    if (QWidget* key = keyBox())
        key->setEnabled(true);
    resetExtras();
    SetFieldColours(QStringLiteral("A"));
    frame(0)->setEnabled(false);
    setStatusPanelText(1, QString());
    setStatusPanelText(2, ResetHint);
    SetToolbarMode(QStringLiteral("N"));
    browseToolbarExtras();
}

// No box may hold the focus while the window is idle: the window itself keeps it, for the browse keys.
void DataEntryForm::takeFocusFromFields()
{
    if (isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void DataEntryForm::AEDproc(const QString& operation)
{
    try {
        frame(0)->setEnabled(true);
        if (QWidget* key = keyBox())
            key->setEnabled(true);
        SetFieldColours(QStringLiteral("H"));
        setStatusPanelText(1, QString());
        setStatusPanelText(2, QString());
        const QString mode = CommandWords::modeLetter(operation);
        if (mode.isEmpty())
            return;
        FormMode = mode;
        modeSteps(mode);
    } catch (const std::exception& e) {
        showErrorText(e);
    }
}

void DataEntryForm::modeSteps(const QString&) {}

QString DataEntryForm::modeWord() const
{
    return CommandWords::modeWord(FormMode);
}

void DataEntryForm::cmdcancel_Click()
{
    try {
        ResetForm();
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Error Occurred : ") + QString::number(errorNumber(e)) +
                       QStringLiteral(" . ") + errorText(e));
    }
}

void DataEntryForm::CmdSave_Click()
{
    if (!databaseAnswersBeforeSave(*DbConnection))
        return;
    if (!runFocusedLeaveCheck())
        return;
    if (!requiredFieldsFilled())
        return;
    if (!amountBoxesFit())
        return;
    try {
        if (!beforeSaveTransaction())
            return;
    } catch (const DbError& e) {
        // The checks before the transaction read what the save needs: a refusal in words stops the save
        // there as it would inside; any other failure goes to the command's own handler as before.
        if (!showIfSaveRefused(e))
            throw;
        return;
    }
    bool committed = false;
    std::optional<DbError> dbFailure;
    std::optional<QString> failure;
    const QString savedMode = FormMode;
    m_commitFoundAfterLostAnswer = false;
    try {
        Transaction transaction(*DbConnection);
        if (saveStatements(transaction)) {
            m_commitFoundAfterLostAnswer =
                transaction.commit() == Transaction::Committed::FoundAfterLostAnswer;
            committed = true;
        }
    } catch (const DbError& e) {
        dbFailure = e;
        failure = e.numberAndText();
    } catch (const std::exception& e) {
        failure = QStringLiteral("0  ") + QString::fromUtf8(e.what());
    }
    if (!committed) {
        saveRolledBack();
        if (failure && !(dbFailure && showIfSaveRefused(*dbFailure)))
            Messages::show(*failure);
        return;
    }
    // Committed: whatever fails from here on, the saved record is not left open for a second save.
    try {
        afterSaveCommitted();
        const QString code = savedRecordCode();
        if (code.isEmpty())
            requeryNavRecordset();
        else if (savedMode == QLatin1String("A"))
            browseRecordAdded(code);
        else
            giveBrowseList();
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("0  ") + QString::fromUtf8(e.what()));
    }
    ResetForm();
}

void DataEntryForm::takeFoundRecord(Recordset& found)
{
    SetFieldColours(QStringLiteral("D"));
    QString word = QStringLiteral("edit");
    display_record(found, word);
    if (FormMode == QLatin1String("D")) {
        DeleteRecord();
        return;
    }
    SetFieldColours(QStringLiteral("D"));
    setStatusPanelText(2, QString());
}

bool DataEntryForm::requiredFieldsFilled()
{
    return CheckMandatoryFields(m_arrays, RequiredFields, RequiredCount,
                                [this](const FieldRef& box) { return missingFieldNote(box); });
}

// The box that holds the focus is checked as if it were left: a text box that holds text runs its
// leave handler and the save goes on unless the screen's check marked the box refused; a date box runs its
// date checks, and a date it refuses stops the save, so no impossible or refused date reaches the statements.
bool DataEntryForm::runFocusedLeaveCheck()
{
    QWidget* focused = QApplication::focusWidget();
    const std::optional<FieldRef> ref = m_arrays.referenceOf(focused);
    if (!ref)
        return true;
    if (ref->kind == FieldRef::Date)
        return dateBoxLeft(static_cast<DateBox*>(focused));
    if (ref->kind == FieldRef::Text) {
        auto* box = static_cast<QLineEdit*>(focused);
        if (!trimBlanks(box->text()).isEmpty()) {
            m_fieldRefused = false;
            textBoxLeft(box);
            return !std::exchange(m_fieldRefused, false);
        }
    }
    return true;
}

// ---- the browse list

void DataEntryForm::requeryNavRecordset()
{
    m_browseList = BrowseQuery();
    giveBrowseList();
}

// NavRecordset shares the list's rows (no copy) and stands on its first row, as a list just read does.
void DataEntryForm::giveBrowseList()
{
    NavRecordset = m_browseList;
    NavRecordset.moveFirst();
}

int DataEntryForm::browsePlace(const Recordset&, const QString&)
{
    return -1;
}

std::optional<QString> DataEntryForm::codeOnDisplay(const Recordset& rsdisp)
{
    if (rsdisp.bof() || rsdisp.eof())
        return std::nullopt;
    return rsdisp.value(0).toString();
}

void DataEntryForm::browseRecordAdded(const QString& code)
{
    NavRecordset = Recordset(); // the list's rows change without a copy
    const int place = browsePlace(m_browseList, code);
    if (place < 0 || place > m_browseList.rows().size()) {
        requeryNavRecordset();
        return;
    }
    m_browseList.insertRow(place, {code});
    giveBrowseList();
}

void DataEntryForm::browseRecordDeleted(const QString& code)
{
    NavRecordset = Recordset(); // the list's rows change without a copy
    const QVector<Recordset::Row>& rows = m_browseList.rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (sameCode(rows.at(i).value(0).toString(), code)) {
            m_browseList.setAbsolutePosition(i + 1);
            m_browseList.deleteCurrent();
            break;
        }
    }
    giveBrowseList();
}

// ---- stages and the focus walk

QColor DataEntryForm::idleFieldColour()
{
    return fieldColour(IdleFieldColour, QStringLiteral("&HC0FFFF"));
}

void DataEntryForm::paintBackground(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

void DataEntryForm::SetFieldColours(const QString& stage)
{
    const StagePaint paint = fieldStage(stage);
    const QColor entry = fieldColour(EntryFieldColour, QStringLiteral("&HFFFFFF"));
    const QColor idle = idleFieldColour();
    for (const QString& ref : paint.entry) {
        if (QWidget* box = m_arrays.widget(ref))
            paintBox(box, entry, false);
    }
    for (const QString& ref : paint.idle) {
        if (QWidget* box = m_arrays.widget(ref))
            paintBox(box, idle, true);
    }
}

void DataEntryForm::MoveFocus(QChar kind, int index, const QString& direction)
{
    MoveFocusAlong(m_arrays, FocusOrder, FocusCount, kind, index, direction, [this] { FocusOrderEnd(); });
}

// ---- leaving the boxes

void DataEntryForm::textBoxLeft(QLineEdit* box)
{
    if (FormMode == QLatin1String("Z"))
        return;
    const std::optional<FieldRef> ref = m_arrays.referenceOf(box);
    if (!ref)
        return;
    try {
        if (checkBoxOnLeave(m_arrays, RequiredFields, box) != LeaveVerdict::Passed)
            return;
        if (!amountBoxFits(ref->index)) {
            markFieldRefused();
            return;
        }
        checkField(ref->index);
    } catch (const std::exception& e) {
        // The check could not be made (the database failed under it): the clerk stays in the box with
        // what he typed and tries again from there, and nothing after the box is entered meanwhile. The
        // focus goes back before the message and after it, as for a refused box.
        box->setFocus(Qt::OtherFocusReason);
        showErrorText(e);
        box->setFocus(Qt::OtherFocusReason);
        markFieldRefused();
    }
}

bool DataEntryForm::dateBoxLeft(DateBox* box)
{
    if (FormMode == QLatin1String("Z"))
        return true;
    const std::optional<FieldRef> ref = m_arrays.referenceOf(box);
    if (!ref)
        return true;
    const LeaveVerdict verdict = checkBoxOnLeave(m_arrays, RequiredFields, box);
    if (verdict == LeaveVerdict::NotChecked)
        return true;
    if (verdict == LeaveVerdict::Refused)
        return false;
    if (!formatCheckedDate(ref->index) || box->isBlank())
        return true;
    if (!IsValidDate(box->maskedText())) {
        Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return ref->index == 0 ? DateRule(box) : true;
}

bool DataEntryForm::DateRule(DateBox*)
{
    return true;
}

void DataEntryForm::checkField(int) {}

bool DataEntryForm::amountBoxFits(int textIndex)
{
    for (const AmountBox& amount : amountBoxes()) {
        if (amount.index == textIndex)
            return checkAmountBox(text(textIndex), amount.columns);
    }
    return true;
}

// Only what a save writes is checked: the boxes of a record being added or changed.
bool DataEntryForm::amountBoxesFit()
{
    if (FormMode != QLatin1String("A") && FormMode != QLatin1String("E"))
        return true;
    for (const AmountBox& amount : amountBoxes()) {
        if (!checkAmountBox(text(amount.index), amount.columns))
            return false;
    }
    return true;
}

std::optional<FieldLookup> DataEntryForm::lookupFor(int) const
{
    return std::nullopt;
}

QWidget* DataEntryForm::activeControl() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        return focus;
    return focusWidget();
}

// ---- keys and hints

bool DataEntryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key the focused control ignores travels on to its parents; it is handled once, at the
        // control that received it.
        if (control == QApplication::focusWidget() && (control == this || isAncestorOf(control)))
            return handleKey(control, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::FocusIn:
        if (const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
            ref && (ref->kind == FieldRef::Text || ref->kind == FieldRef::Date))
            showFieldHint(static_cast<QLineEdit*>(control));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool DataEntryForm::handleKey(QWidget* control, QKeyEvent* key)
{
    windowKeyDown(control, key->key());
    const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
    if (!ref || !plainKey(key))
        return false;
    try {
        if (ref->kind == FieldRef::Text)
            return textKeyDown(static_cast<QLineEdit*>(control), ref->index, key);
        if (ref->kind == FieldRef::Date)
            return focusKey(FieldRef::Date, ref->index, key->key());
        if (ref->kind == FieldRef::List)
            return listKeyDown(static_cast<QListWidget*>(control), ref->index, key->key());
        if (ref->kind == FieldRef::Check && key->key() == Qt::Key_Up) {
            MoveFocus(FieldRef::Check, ref->index, QStringLiteral("U"));
            return true;
        }
    } catch (const std::exception& e) {
        showErrorText(e);
    }
    return false;
}

// The window's own keys: the arrows browse while idle; Esc outside a grid asks to cancel while a record
// is entered. Neither swallows the key.
void DataEntryForm::windowKeyDown(QWidget* control, int key)
{
    using namespace CommandWords;
    if (FormMode == QLatin1String("Z")) {
        int command = 0;
        switch (key) {
        case Qt::Key_Up:
            command = First;
            break;
        case Qt::Key_Left:
            command = Previous;
            break;
        case Qt::Key_Right:
            command = Next;
            break;
        case Qt::Key_Down:
            command = Last;
            break;
        default:
            return;
        }
        if (ToolbarButtonEnabled(command))
            DispatchCommand(word(command));
        return;
    }
    if (key == Qt::Key_Escape && !isInGrid(control))
        DispatchCommand(word(Cancel));
}

bool DataEntryForm::textKeyDown(QLineEdit* box, int index, QKeyEvent* key)
{
    if (key->key() == Qt::Key_F1) {
        runLookup(index);
        return true;
    }
    if (focusKey(FieldRef::Text, index, key->key()))
        return true;
    const QString typed = key->text();
    if (typed.size() != 1)
        return false;
    if (typed.at(0).isPrint()) {
        for (const AmountBox& amount : amountBoxes()) {
            if (amount.index == index)
                return !amountBoxTakes(box, amount.columns, typed.at(0));
        }
    }
    const std::optional<QChar> kept = filterTypedCharacter(keyFilters(), index, typed.at(0));
    if (!kept)
        return true;
    if (*kept == typed.at(0))
        return false;
    box->insert(QString(*kept));
    return true;
}

bool DataEntryForm::focusKey(QChar kind, int index, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        MoveFocus(kind, index, QStringLiteral("D"));
        return true;
    case Qt::Key_Up:
        MoveFocus(kind, index, QStringLiteral("U"));
        return true;
    default:
        return false;
    }
}

bool DataEntryForm::listKeyDown(QListWidget* list, int index, int key)
{
    const int row = list->currentRow();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row < list->count() - 1)
            list->setCurrentRow(row + 1);
        else
            MoveFocus(FieldRef::List, index, QStringLiteral("D"));
        return true;
    case Qt::Key_Up:
        if (row > 0)
            return false; // the list moves its highlight
        MoveFocus(FieldRef::List, index, QStringLiteral("U"));
        return true;
    case Qt::Key_Space:
        if (QListWidgetItem* item = list->currentItem())
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    default:
        return false;
    }
}

void DataEntryForm::runLookup(int textIndex)
{
    if (FormMode == QLatin1String("Z"))
        return;
    const std::optional<FieldLookup> lookup = lookupFor(textIndex);
    if (!lookup)
        return;
    ShowLookupList(lookup->request);
    if (lookup->codeBox)
        lookup->codeBox->setText(LookupCode);
    if (lookup->nameBox)
        lookup->nameBox->setText(LookupName);
    LookupCode.clear();
    LookupName.clear();
}

void DataEntryForm::showFieldHint(QLineEdit* box)
{
    if (FormMode == QLatin1String("Z"))
        return;
    box->selectAll();
    QString hint = FieldHint(*box, fieldHintText());
    if (controlTag(box) == QLatin1String("F1"))
        hint += lookupHintText();
    setStatusPanelText(1, hint);
    setStatusPanelText(2, EditHint);
}
