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

// Closes the form's child window (or the form itself when it has none).
void close(QWidget* form);

} // namespace ChildWindow
