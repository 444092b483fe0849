/*
 * Decides what happens when a text or date box loses the focus. FieldLeaveWatcher filters the
 * boxes' focus events and calls the window's handler, which can call checkBoxOnLeave for the
 * shared part. That function works out the active form, the control now focused and its place in
 * the tab order, and hands these to CheckFieldOnLeave. The verdict combines its answer with
 * FocusMovingBack.
 */
#include "FieldLeave.h"

#include "BlankText.h"
#include "DateBox.h"
#include "FieldChecks.h"
#include "Messages.h"
#include "ProgramState.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

const char* const TagProperty = "Tag";

QMainWindow* asMainWindow(QWidget* window)
{
    return qobject_cast<QMainWindow*>(window);
}

// The form a control belongs to: the widget of its child window inside the main window, or its
// top-level window.
QWidget* formOf(const QWidget* control)
{
    // Climbs from the control to its form. The widget directly inside an MDI child window is
    // caught first; without that test the climb would run on to the main window, and all child
    // windows would look like one form.
    for (QWidget* w = const_cast<QWidget*>(control); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget()) || w->isWindow())
            return w;
    }
    return nullptr;
}

} // namespace

QString controlTag(const QWidget* control)
{
    return control ? control->property(TagProperty).toString() : QString();
}

void setControlTag(QWidget* control, const QString& tag)
{
    control->setProperty(TagProperty, tag);
}

int tabRank(const QWidget* control)
{
    if (!control)
        return -1;
    QWidget* window = control->window();
    int rank = 0;
    for (QWidget* w = window; w; w = w->nextInFocusChain()) {
        if (w == control)
            return rank;
        ++rank;
        // The focus chain is a ring, so coming round to the window again means the control is not
        // in it.
        if (w->nextInFocusChain() == window)
            break;
    }
    return -1;
}

bool comesBeforeInTabOrder(const QWidget* target, const QWidget* box)
{
    if (!box)
        return false;
    if (!target)
        return true;
    if (target == box)
        return false;
    const QWidget* window = box->window();
    // The window has rank 0, so it comes before each of its controls.
    if (target == window)
        return box != window;
    const QWidget* forward = box;
    const QWidget* backward = box;
    bool forwardOpen = true;
    bool backwardOpen = box != window;
    // Takes one step each way per round. In the order window, A, B, C with box B and target A, the
    // forward walk meets C while the backward walk meets A, so the answer is true.
    while (forwardOpen || backwardOpen) {
        if (forwardOpen) {
            forward = forward->nextInFocusChain();
            if (forward == target)
                return false;
            // Each walk ends at the window, where the ring closes; going on would lead it round to
            // the other side and give the wrong order. The test against the box ends a walk that
            // comes full circle without meeting the window.
            forwardOpen = forward != window && forward != box;
        }
        if (backwardOpen) {
            backward = backward->previousInFocusChain();
            if (backward == target)
                return true;
            backwardOpen = backward != window && backward != box;
        }
    }
    return true; // outside the window's tab order
}

QWidget* activeForm()
{
    QWidget* window = QApplication::activeWindow();
    if (QMainWindow* main = asMainWindow(window)) {
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) {
            // With no active child window the main window itself is the answer, which
            // isFormOrMainWindowActive accepts as well.
            if (QMdiSubWindow* sub = area->activeSubWindow())
                return sub->widget() ? sub->widget() : sub;
        }
    }
    return window;
}

bool isFormOrMainWindowActive(const QWidget* form)
{
    QWidget* active = activeForm();
    if (!active || !form)
        return false;
    return active == form || active == formOf(form) || asMainWindow(active) != nullptr;
}

FocusTarget FocusTarget::current()
{
    QWidget* focus = QApplication::focusWidget();
    return FocusTarget{focus, controlTag(focus)};
}

namespace
{

// A date box gives its text with the mask characters, because CheckFieldOnLeave compares it with
// DateBox::EmptyDate.
QString boxText(QWidget* box)
{
    if (auto* date = qobject_cast<DateBox*>(box))
        return date->maskedText();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    return QString();
}

} // namespace

LeaveVerdict checkBoxOnLeave(const ControlArrays& form, const QString& requiredFields, QWidget* box)
{
    const std::optional<FieldRef> ref = form.referenceOf(box);
    if (!ref || !isFormOrMainWindowActive(form.form()))
        return LeaveVerdict::NotChecked;
    const FocusTarget target = FocusTarget::current();
    // The focus went into another child window: the operator switched windows.
    const QWidget* targetForm = formOf(target.widget);
    if (targetForm && targetForm != form.form() && !asMainWindow(const_cast<QWidget*>(targetForm)))
        return LeaveVerdict::NotChecked;
    const bool textBox = ref->kind == FieldRef::Text;
    if (textBox && target.tag == FocusTag::Cancel)
        return LeaveVerdict::NotChecked;

    // Only the order of the two places counts: 0 for a target before the box, 1 for the box and after.
    const int boxPlace = 1;
    // When no control has the focus the target counts as before the box, so the check passes as a
    // move back.
    const int targetPlace = comesBeforeInTabOrder(target.widget, box) ? 0 : 1;
    if (!CheckFieldOnLeave(requiredFields, ref->kind, ref->index, boxPlace, trimBlanks(boxText(box)),
                           targetPlace, target.tag)) {
        // The focus is put back before the message and once more after it, as a message window can
        // take it away. When this runs inside the watcher's handler, m_handling keeps the focus
        // losses caused here from being reported.
        box->setFocus();
        Messages::show(QStringLiteral("Information should be entered"), QStringLiteral("Message"),
                       Messages::Icon::Information);
        box->setFocus();
        return LeaveVerdict::Refused;
    }
    if (FocusMovingBack) {
        if (textBox)
            FocusMovingBack = false;
        return LeaveVerdict::MovedBack;
    }
    return LeaveVerdict::Passed;
}

FieldLeaveWatcher::FieldLeaveWatcher(const ControlArrays& form, Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
    for (QWidget* box : form.controls(FieldRef::Text))
        watch(box);
    for (QWidget* box : form.controls(FieldRef::Date))
        watch(box);
}

void FieldLeaveWatcher::watch(QWidget* box)
{
    box->installEventFilter(this);
}

// Runs before the box handles the event itself. Qt has already set the new focus widget when it
// sends FocusOut, so the handler can ask FocusTarget::current() where the focus went.
bool FieldLeaveWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut || m_handling)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // Clears the flag on every way out, also when the handler throws; a flag left set would
    // silence the watcher for good.
    struct Handling {
        bool& flag;
        explicit Handling(bool& f) : flag(f) { flag = true; }
        ~Handling() { flag = false; }
    } handling(m_handling);
    m_handler(static_cast<QWidget*>(watched));
    // The event is passed on, since the box still needs it for its own focus handling.
    return false;
}
