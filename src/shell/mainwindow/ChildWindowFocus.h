#pragma once

class QMdiSubWindow;
class QWidget;

// Where the keyboard focus goes in a child window of the main window's work area.
namespace ChildWindowFocus
{

// The control of the child window that takes the focus when the window is in front and nothing of it
// holds the focus: the control that held it last, else the form itself when it takes the focus (an idle
// record window keeps it for its browse keys), else its first enabled control in the focus order, else
// the form.
QWidget* entryControl(const QMdiSubWindow* window);

// Gives the focus to the child window (its entry control) unless a control of it holds the focus
// already.
void focusInto(const QMdiSubWindow* window);

} // namespace ChildWindowFocus
