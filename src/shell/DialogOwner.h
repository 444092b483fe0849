#pragma once

class QWidget;

// The window every dialog, message box, pick-list and preview belongs to: the active window, else the
// open modal dialog, else the splash while it shows, else the main window (null before it exists). A
// dialog with an owner is modal over it, centred on it unless it places itself, stands in front of it
// under any window manager, and its closing is never taken for the last window of the program closing.
QWidget* dialogOwner();

// From now on a modal dialog or message box that closes hands the focus back to its owner's window, also
// where no window manager does so.
void returnFocusToOwners();
