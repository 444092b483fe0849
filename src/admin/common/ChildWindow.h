#pragma once

#include <QObject>

#include <functional>

class QWidget;

// What the administration windows without toolbar commands need of their child window in the main
// window's work area.
namespace ChildWindow
{

// Calls `activated` each time the form's child window becomes the active one (the first time it is
// shown included). Without a child window (a form shown on its own) it calls it once, when the form is
// first shown.
void onActivation(QWidget* form, std::function<void()> activated);

// Places the form's child window in the middle of the main window's work area when it is first shown
// (at its left or top edge when it is wider or taller than the work area).
void centreWhenShown(QWidget* form);

// Closes the form's child window (or the form itself when it has none).
void close(QWidget* form);

} // namespace ChildWindow
