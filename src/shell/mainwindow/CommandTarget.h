#pragma once

#include "Recordset.h"

#include <QString>
#include <stdexcept>

class QWidget;

// The contract of a screen that takes commands from the main window's toolbar and "Alternate Keys".
//
// The main window does the shared part of the contract for every such screen shown as its child window:
// when the screen becomes active it is made ActiveChild and its window title goes into status-bar panel 2;
// at its first activation firstActivation() is called, at every later one RestoreToolbarState(formName());
// when another child window becomes active, SaveToolbarState(formName()) runs.
//
// The operations keep their designed names. A screen overrides the ones it answers; the others throw
// MissingOperation, which the dispatcher shows like any other error of a command.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    // The form's name: its key in ToolbarStates.
    virtual QString formName() const = 0;
    // The form itself: the exit command closes it, a cancel answered No gives the focus back to it.
    virtual QWidget* formWidget() = 0;
    // The screen's own toolbar at its first activation: SetToolbarMode with "N" (data entry) or "X"
    // (reports), then its single buttons.
    virtual void firstActivation() = 0;
    // Every activation, after firstActivation() or RestoreToolbarState: the screen's own steps (its
    // NavRecordset, its title in status-bar panel 2 when that is not its window title, its single buttons).
    virtual void activated() {}
    // The mode the screen is in, as its command word ("add", "edit", "delete"); empty while it is idle
    // and for screens without modes. The main window's mode panel shows it.
    virtual QString modeWord() const { return QString(); }

    // "add", "edit", "delete"
    virtual void AEDproc(const QString& operation);
    // "save"
    virtual void CmdSave_Click();
    // "cancel", after the operator confirmed it
    virtual void cmdcancel_Click();
    // "search"
    virtual void cmdsearch_Click();
    // "preview", "print", "spool"
    virtual void VPSproc(QString& operation);
    // "first", "previous", "next", "last", after NavRecordset was moved. The screen may replace rsdisp.
    virtual void display_record(Recordset& rsdisp, QString& tagname);
};

// Thrown for a command whose operation the active screen does not answer.
class MissingOperation : public std::runtime_error
{
public:
    MissingOperation();
};
