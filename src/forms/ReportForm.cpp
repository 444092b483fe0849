/*
 * Runs the common life of a report window. A screen adds its boxes, which are registered in shared
 * control arrays, and the first showing or activation wires key, focus and leave handling to them
 * once, so boxes must exist by then. Activation resets the boxes and starts a fresh file name
 * holder. The preview command checks the fields, lets the screen generate through the writer
 * functions here, and opens the preview only when ReportWritten is true. Closing deletes the file
 * that the holder still names.
 */
#include "ReportForm.h"

#include "Clock.h"
#include "DateBox.h"
#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReportLists.h"
#include "ReportTextBoxes.h"
#include "WaitCursor.h"
#include "fields/ApplyTheme.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FieldHint.h"
#include "fields/FieldLeave.h"
#include "fields/FocusWalk.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "mainwindow/MdiMainMenu.h"
#include "printing/ReportError.h"
#include "printing/ReportFileName.h"
#include "printing/ReportProgress.h"
#include "printing/ShowPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{

const QString MessageCaption = QStringLiteral("Message");

void showErrorText(const std::exception& e)
{
    Messages::show(errorText(e), MessageCaption, Messages::Icon::Exclamation);
}

// Shift and the keypad flag are not in the mask, so capitals and the keypad's Enter still count as
// plain keys.
bool plainKey(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

ReportForm::ReportForm(const QString& formName, const QString& caption, QWidget* parent)
    : QWidget(parent), m_formName(formName), m_arrays(this), m_fileName(std::make_unique<ReportFileName>())
{
    setWindowTitle(caption);
    setObjectName(formName);
    auto* layout = new QVBoxLayout(this);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame0"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_grid = new QGridLayout(m_frame);
    auto* row = new QHBoxLayout;
    // Equal stretches on both sides keep the frame centred at its own width when the window is
    // maximised; the stretch below the row pushes the status bar to the bottom edge.
    row->addStretch(1);
    row->addWidget(m_frame);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_panel = new QLabel(statusBar);
    m_panel->setFrameShape(QFrame::StyledPanel);
    statusBar->addWidget(m_panel, 1);
    layout->addWidget(statusBar);
}

ReportForm::~ReportForm()
{
    // The flag goes up first so that focus and key events raised during destruction are ignored.
    // The watcher uses m_arrays, a member that is gone before the QWidget base deletes the
    // children, so it is deleted here by hand.
    m_unloading = true;
    delete m_leaveWatcher;
    m_leaveWatcher = nullptr;
    // Another window may already have become the active one; its pointer must not be cleared.
    if (ActiveChild == this)
        ActiveChild = nullptr;
}

// ---- building

void ReportForm::addRow(const QString& label, QWidget* control, bool besidePrevious)
{
    // Each label and control pair takes two grid columns. A From and To pair on one row puts the
    // labels in columns 0 and 2 and the boxes in 1 and 3. The first control opens a row whatever
    // the flag says, which keeps m_rows - 1 from going negative.
    if (besidePrevious && m_rows > 0) {
        m_column += 2;
    } else {
        m_column = 0;
        ++m_rows;
    }
    if (!label.isEmpty())
        m_grid->addWidget(new QLabel(label, m_frame), m_rows - 1, m_column);
    m_grid->addWidget(control, m_rows - 1, m_column + 1);
}

// Indexes 0 and 1 are the From and To of the report: activation fills them with today, and the
// date checks here and reportDates look at these two alone.
DateBox* ReportForm::addDateBox(int index, const QString& label, const QString& toolTip, bool besidePrevious)
{
    auto* box = new DateBox(m_frame);
    box->setObjectName(QStringLiteral("mskdt%1").arg(index));
    box->setToolTip(toolTip);
    box->setMaxLength(10);
    m_arrays.addDate(index, box);
    addRow(label, box, besidePrevious);
    return box;
}

void ReportForm::addDateRange(const QString& fromLabel, const QString& toLabel, bool oneRow)
{
    addDateBox(0, fromLabel, FromDateTip);
    addDateBox(1, toLabel, ToDateTip, oneRow);
}

QComboBox* ReportForm::addComboBox(int index, const QString& label)
{
    auto* list = new QComboBox(m_frame);
    list->setObjectName(QStringLiteral("cmb%1").arg(index));
    // With the size policy below, the width follows this count of characters and not the longest
    // entry, so long names read from the database do not widen the frame.
    list->setMinimumContentsLength(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_arrays.addCombo(index, list);
    addRow(label, list, false);
    return list;
}

QCheckBox* ReportForm::addCheckBox(int index, const QString& caption)
{
    auto* box = new QCheckBox(caption, m_frame);
    box->setObjectName(QStringLiteral("chk%1").arg(index));
    m_arrays.addCheck(index, box);
    addRow(QString(), box, false);
    return box;
}

QLineEdit* ReportForm::addTextBox(int index, const QString& label, const QString& toolTip, int maxLength,
                                  bool besidePrevious)
{
    auto* box = new QLineEdit(m_frame);
    box->setObjectName(QStringLiteral("text%1").arg(index));
    box->setToolTip(toolTip);
    box->setMaxLength(maxLength);
    m_arrays.addText(index, box);
    addRow(label, box, besidePrevious);
    return box;
}

void ReportForm::addTextBoxes(ReportTextBoxes* part)
{
    m_parts << part;
}

ReportTextBoxes* ReportForm::partOf(int textIndex) const
{
    // The first part that owns the index wins, in the order the parts were added. Null means that
    // no part claims the box: F1 then does nothing and typed characters are not filtered.
    for (ReportTextBoxes* part : m_parts) {
        if (part->owns(textIndex))
            return part;
    }
    return nullptr;
}

QString ReportForm::statusPanelText() const
{
    return m_panel->text();
}

void ReportForm::setStatusPanelText(const QString& text)
{
    m_panel->setText(text);
}

QString ReportForm::reportFile() const
{
    // The text is empty while no file is held, which closeEvent takes as nothing to delete.
    return m_fileName->held() ? m_fileName->path() : QString();
}

// The key and focus handlers and the leave checks reach every control built by the time the window is
// first shown or activated.
void ReportForm::wireControls()
{
    if (m_wired)
        return;
    m_wired = true;
    for (QWidget* child : m_frame->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_leaveWatcher = new FieldLeaveWatcher(
        m_arrays, [this](QWidget* box) { boxLeft(box); }, this);
}

// ---- load, activation, closing

void ReportForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    wireControls();
    if (m_shown)
        return;
    // Set before the window state changes, because maximising can hide and show the window again
    // and so re-enter this handler.
    m_shown = true;
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!window)
        return;
    ApplyTheme(this);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void ReportForm::firstActivation()
{
    wireControls();
    if (DbConnection && streamsRows())
        DbConnection->openStreamAhead();
    using namespace CommandWords;
    SetToolbarMode(QStringLiteral("X"));
    SetCommandEnabled(Preview, true);
    SetCommandEnabled(Spool, true);
    SetCommandEnabled(Exit, true);
}

void ReportForm::activated()
{
    // A new name holder forgets the file: the next Preview names the first free number again.
    m_fileName = std::make_unique<ReportFileName>();
    try {
        // The object needs a name to live to the end of the try block; a temporary would be gone
        // before SetFieldLists and afterFieldLists fill the lists.
        const ReportLists::ReadTogether lists(*DbConnection, listsFilled());
        resetBoxes();
        const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
        // Today goes in after resetBoxes, which could otherwise wipe it. A window without one of
        // the two boxes gets null from mskdt and skips it.
        for (int index : {0, 1}) {
            if (DateBox* box = mskdt(index))
                box->setMaskedText(today);
        }
        SetFieldLists();
        afterFieldLists();
        setStatusPanelText(QString());
        if (m_activationFocus && m_activationFocus->isEnabled())
            m_activationFocus->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(errorNumber(e)).arg(errorText(e)),
                       MessageCaption, Messages::Icon::Exclamation);
    }
}

// The close box, the exit command and the main window's closing all close a report window; the file it
// still names goes with it.
void ReportForm::closeEvent(QCloseEvent* event)
{
    const QString file = reportFile();
    // QFile::remove also fails for a file that is already gone, so existence is tested first;
    // otherwise a missing file would keep the window from closing.
    if (!file.isEmpty() && QFile::exists(file) && !QFile::remove(file)) {
        const ReportError error = ReportError::fileAccess();
        showReportWriterError(error.number(), error.text());
        unsetCursor();
        const MdiMainMenu* main = MdiMainMenu::instance();
        // Normally a file that cannot be removed keeps the window open, with the holder still
        // naming it, so that closing can be tried again. While the main menu says it is closing
        // the screen, the window closes all the same and the file stays on the disc.
        if (!(main && main->isClosingScreen())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---- the command entry and the generator frame

void ReportForm::VPSproc(QString& operation)
{
    try {
        // This runs ahead of the test of the operation, so a command other than preview also has
        // its required fields checked before it is dropped.
        if (!CheckMandatoryFields(m_arrays, RequiredFields, RequiredCount))
            return;
        if (operation != QLatin1String("preview"))
            return;
        if (!datesAreDates())
            return;
        setStatusPanelText(QStringLiteral("Generating, Please Wait ..."));
        // runReport and runExport both clear ReportWritten, and only runReport sets it again after
        // a successful write. An empty, failed or cancelled report therefore opens no preview, and
        // neither does an export.
        generate();
        setStatusPanelText(QString());
        if (ReportWritten)
            ShowPreview(*m_fileName);
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Unspecified Error : %1 : %2").arg(errorNumber(e)).arg(errorText(e)));
        unsetCursor();
    }
}

// A date box that still holds the focus was never checked: no text that is no date reaches a statement.
bool ReportForm::datesAreDates()
{
    for (int index : {0, 1}) {
        DateBox* box = mskdt(index);
        // A blank box passes here, because whether a date must be given is the business of the
        // required-field check made before.
        if (!box || box->isBlank() || IsValidDate(box->maskedText()))
            continue;
        Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

ReportDates ReportForm::reportDates() const
{
    // For a box the window does not have, the text stays empty and the date stays a null QDate.
    ReportDates dates;
    if (DateBox* from = mskdt(0)) {
        dates.fromText = from->maskedText();
        dates.from = dateFromText(dates.fromText);
    }
    if (DateBox* to = mskdt(1)) {
        dates.toText = to->maskedText();
        dates.to = dateFromText(dates.toText);
    }
    return dates;
}

void ReportForm::runReport(const ReportWriter& write, const QString& emptyMessage, Messages::Icon emptyIcon)
{
    runReport(write, EmptyData{emptyMessage, emptyIcon});
}

void ReportForm::runReport(const ReportWriter& write, const EmptyData& empty)
{
    ReportWritten = false;
    // The path travels as a function because asking the holder for it can choose a report number.
    // runWriter has to note the holder's state and enter its try block before that happens.
    ReportWritten = runWriter([this] { return m_fileName->path(); }, write, empty);
}

bool ReportForm::runExport(const QString& path, const ReportWriter& write, const QString& emptyMessage)
{
    ReportWritten = false;
    // The caller learns the outcome from the return value, as ReportWritten stays false.
    return runWriter([&path] { return path; }, write, EmptyData{emptyMessage});
}

bool ReportForm::runExport(const QString& path, const ReportWriter& write, const EmptyData& empty,
                           FailureMessage failure)
{
    ReportWritten = false;
    return runWriter([&path] { return path; }, write, empty, failure);
}

bool ReportForm::runWriter(const std::function<QString()>& path, const ReportWriter& write,
                           const EmptyData& empty, FailureMessage failure)
{
    // A cancelled run leaves the window as it was: a report number this run chose or took again is given
    // back.
    const bool named = m_fileName->chosen();
    // Both states are noted before path() is called, since that call may change them.
    const bool held = m_fileName->held();
    WaitCursor hourglass;
    try {
        bool written = false;
        {
            // The inner block ends the progress object before the message about empty data
            // appears.
            const ReportProgress progress(DbConnection);
            written = write(path());
        }
        if (written)
            return true;
        // The normal pointer must be back before a message box waits for the operator; the handler
        // below does the same.
        hourglass.restore();
        Messages::show(empty.message, QString(), empty.icon);
        if (empty.focusFirstBox)
            focusFirstBox();
    } catch (const std::exception& e) {
        hourglass.restore();
        if (isCancellation(e)) {
            // A cancellation shows no message. If no name was chosen before the run, the holder is
            // replaced; if one was chosen but not held, the hold is released; if it was already
            // held, nothing is undone.
            if (!named && m_fileName->chosen())
                m_fileName = std::make_unique<ReportFileName>();
            else if (!held)
                m_fileName->release();
        } else if (failure == FailureMessage::TextAlone) {
            Messages::show(errorText(e));
        } else {
            showReportWriterError(errorNumber(e), errorText(e));
        }
    }
    // Empty data, a cancellation and a failure all end here, so the caller cannot tell them apart
    // by the result.
    return false;
}

void ReportForm::focusFirstBox()
{
    // The From date box is preferred even where FocusOrder begins with another control. On an
    // empty order value(0) gives a default entry instead of failing, and the null test below
    // covers a lookup that finds no widget.
    QWidget* first = mskdt(0);
    if (!first)
        first = m_arrays.widget(fieldListEntries(FocusOrder).value(0));
    if (first && first->isEnabled())
        first->setFocus(Qt::OtherFocusReason);
}

void ReportForm::fillCategoryList(QComboBox* list, bool chooseAll, ReportLists::WithoutCategories without)
{
    list->clear();
    list->addItems(ReportLists::categories(*DbConnection, without));
    // QComboBox selects the first entry by itself when items are added to an empty list, so
    // "nothing chosen" has to be set explicitly as -1.
    list->setCurrentIndex(chooseAll && list->count() > 0 ? 0 : -1);
}

// ---- keys, hints and the focus walk

void ReportForm::MoveFocus(QChar kind, int index, const QString& direction)
{
    MoveFocusAlong(m_arrays, FocusOrder, FocusCount, kind, index, direction);
}

bool ReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (m_unloading || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // True swallows the key; false lets it go on to the control.
        return handleKey(control, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // The filter also sits on labels and on the inner widgets of controls, which have no
        // reference in the arrays and pass through. The kind tells the concrete class, which is
        // what the casts below rely on. A combo box sets no hint, so the panel keeps its last
        // text.
        if (const std::optional<FieldRef> ref = m_arrays.referenceOf(control)) {
            if (ref->kind == FieldRef::Date)
                showFieldHint(static_cast<QLineEdit*>(control), QStringLiteral(", Maximum length "));
            else if (ref->kind == FieldRef::Text)
                showFieldHint(static_cast<QLineEdit*>(control), MaximumLengthWords);
            else if (ref->kind == FieldRef::Check && !control->toolTip().isEmpty())
                setStatusPanelText(control->toolTip());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReportForm::showFieldHint(QLineEdit* box, const QString& between)
{
    // With the whole text selected, the next character typed replaces it.
    box->selectAll();
    setStatusPanelText(FieldHint(*box, between));
}

bool ReportForm::handleKey(QWidget* control, QKeyEvent* key)
{
    const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
    // Combinations with Ctrl, Alt or Meta go to the control itself, so copy and paste keep
    // working.
    if (!ref || !plainKey(key))
        return false;
    try {
        if (ref->kind == FieldRef::Text)
            return textKeyDown(static_cast<QLineEdit*>(control), ref->index, key);
        if (ref->kind == FieldRef::Date)
            return walkKey(FieldRef::Date, ref->index, key->key());
        if (ref->kind == FieldRef::Combo) {
            // Down is left to the list, which uses it to move through its entries. Up leaves the
            // box only from the first entry; with nothing chosen the index is -1 and the key stays
            // with the list.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                MoveFocus(FieldRef::Combo, ref->index, QStringLiteral("D"));
                return true;
            }
            if (key->key() == Qt::Key_Up && static_cast<QComboBox*>(control)->currentIndex() == 0) {
                MoveFocus(FieldRef::Combo, ref->index, QStringLiteral("U"));
                return true;
            }
        }
    } catch (const std::exception& e) {
        // An exception must not escape from a Qt event handler, so it is shown here and the key
        // counts as used.
        showErrorText(e);
        return true;
    }
    return false;
}

bool ReportForm::walkKey(QChar kind, int index, int key)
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

bool ReportForm::textKeyDown(QLineEdit* box, int index, QKeyEvent* key)
{
    ReportTextBoxes* part = partOf(index);
    if (key->key() == Qt::Key_F1) {
        if (part)
            part->lookup(index);
        // F1 is consumed even when no part offers a pick-list, so it does not travel on to the
        // parent widgets.
        return true;
    }
    // The walk keys come before the filter because Enter carries a one-character text of its own,
    // which would otherwise be filtered as typing.
    if (walkKey(FieldRef::Text, index, key->key()))
        return true;
    const QString typed = key->text();
    if (!part || typed.size() != 1)
        return false;
    // There are three outcomes: no character swallows the key, the same character leaves the
    // typing to the box, and a changed one is inserted in its place. Where a box is typed in
    // capitals, "a" comes back as "A"; insert puts the "A" over any selection and the original key
    // is swallowed.
    const std::optional<QChar> kept = filterTypedCharacter(part->keyFilters(), index, typed.at(0));
    if (!kept)
        return true;
    if (*kept == typed.at(0))
        return false;
    box->insert(QString(*kept));
    return true;
}

// ---- leaving the boxes

void ReportForm::boxLeft(QWidget* box)
{
    // While the window is hidden (the MDI area hides it for a moment when it maximises it on opening and
    // moves the focus on) no operator left the box.
    if (m_unloading || !isVisible())
        return;
    const std::optional<FieldRef> ref = m_arrays.referenceOf(box);
    if (!ref)
        return;
    try {
        if (ref->kind == FieldRef::Date) {
            dateBoxLeft(static_cast<DateBox*>(box), ref->index);
            return;
        }
        if (ref->kind != FieldRef::Text)
            return;
        // The part's follow-up, such as a code range setting its To box, runs only after a check
        // that was made and passed.
        if (checkBoxOnLeave(m_arrays, RequiredFields, box) != LeaveVerdict::Passed)
            return;
        if (ReportTextBoxes* part = partOf(ref->index))
            part->leftForward(ref->index);
    } catch (const std::exception& e) {
        showErrorText(e);
    }
}

void ReportForm::dateBoxLeft(DateBox* box, int index)
{
    const LeaveVerdict verdict = checkBoxOnLeave(m_arrays, RequiredFields, box);
    // After a refusal no second message should follow, and a leave that was not checked is not
    // judged here either.
    if (verdict == LeaveVerdict::NotChecked || verdict == LeaveVerdict::Refused)
        return;
    if (index > 1 || box->isBlank())
        return;
    if (!IsValidDate(box->maskedText())) {
        Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The order is tested only on leaving To. From 10/05 to 10/05 gives 0 days and passes, as a
    // single day is a valid range; From 10/05 to 09/05 gives -1 and sends the focus back to To.
    // Without a valid From there is nothing to compare.
    if (index == 1 && mskdt(0)) {
        const QDate from = dateFromText(mskdt(0)->maskedText());
        const QDate to = dateFromText(box->maskedText());
        if (from.isValid() && from.daysTo(to) < 0) {
            Messages::show(QStringLiteral("From Date should be < To Date"), QString(),
                           Messages::Icon::Exclamation);
            box->setFocus(Qt::OtherFocusReason);
        }
    }
}
