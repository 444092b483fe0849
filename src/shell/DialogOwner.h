#pragma once

class QWidget;

// The window every dialog, message box, pick-list and preview belongs to: the active window, else the
// open modal dialog, else the splash while it shows, else the main window (null before it exists). A dialog with an owner is modal over it, centred on
// it unless it places itself, and its closing is never taken for the last window of the program closing.
QWidget* dialogOwner();
