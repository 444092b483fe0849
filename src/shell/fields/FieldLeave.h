#pragma once

#include "ControlArrays.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// What the leave checks know about controls and windows.

// The Tag of a control: free text a window gives its controls ("save", "exit", "cancel", "search",
// "spread"); empty when none was given.
QString controlTag(const QWidget* control);
void setControlTag(QWidget* control, const QString& tag);

// The tab index of a control: its place in the tab order of its window (0 for the window itself, -1 for
// no control). Windows set their tab order with QWidget::setTabOrder.
int tabRank(const QWidget* control);
// Whether `target` comes before `box` in the tab order of the box's window, as tabRank would order them
// (no target, or one outside that window's tab order, counts as before; the box itself does not). Found
// by walking out from the box both ways, so it costs the distance between the two controls, not their
// distance from the window's first control.
bool comesBeforeInTabOrder(const QWidget* target, const QWidget* box);

// The window the operator works in: the active child window's form inside the main window, or else the
// active top-level window. nullptr when the program has no active window.
QWidget* activeForm();
// True when the active window is this form or the main window (so a box of the form is being left
// towards another control, not towards another window).
bool isFormOrMainWindowActive(const QWidget* form);

// The control that has just received the focus, as a box's leave check sees it.
struct FocusTarget {
    QPointer<QWidget> widget;
    QString tag;

    static FocusTarget current();
};

// How the shared part of leaving a text ("T") or date ("M") box ended.
enum class LeaveVerdict {
    NotChecked, // another window is active or takes the focus, or (text boxes) the focus went to a control
                // tagged "cancel"
    Refused,    // a required box is blank: the focus went back and "Information should be entered" was shown
    MovedBack,  // the focus moved to a lower tab index; a text box's window checks nothing more (the flag
                // `FocusMovingBack` is reset for text boxes), a date box's window still tests the date
    Passed,     // the window's own checks of the box follow
};

// The shared part of leaving a registered text or date box, called by the window's leave handler
// (after the window's own "idle" test) with the window's `RequiredFields`: calls CheckFieldOnLeave with
// the box's trimmed text, its tab rank and the new control's tab rank and tag.
LeaveVerdict checkBoxOnLeave(const ControlArrays& form, const QString& requiredFields, QWidget* box);

// Reports each registered text and date box of a window that loses the focus to another control. Focus
// lost because the whole window was deactivated (another window or a popup opened) is not reported, nor
// is a loss that happens while a report is being handled (the handler moving the focus back).
class FieldLeaveWatcher : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget* box)>;

    // Watches every text and date box registered in the arrays now.
    FieldLeaveWatcher(const ControlArrays& form, Handler handler, QObject* parent = nullptr);
    // Watches one more box.
    void watch(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
    bool m_handling = false;
};
