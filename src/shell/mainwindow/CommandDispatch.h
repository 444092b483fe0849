#pragma once

#include <QString>

// The procedures that carry the fourteen commands between the main window and the active screen
// (ActiveChild). Without a loaded main window they do nothing.

// Turns a command word into a call on the active screen. Any other word, the empty one included, does
// nothing. Traps every error of its steps and shows its description (caption "Message").
void DispatchCommand(const QString& word);

// Sets which commands are offered: "N" browse (add, edit, delete, exit, and first to last when NavRecordset
// holds a row), "U" editing (save, cancel), any other letter none. The search button stays hidden.
void SetToolbarMode(const QString& mode);

// Keeps the toolbar buttons' states under the form name, and gives them back to buttons and "Alternate
// Keys" items alike. A form without a kept state leaves the toolbar as it is.
void SaveToolbarState(const QString& formName);
void RestoreToolbarState(const QString& formName);

// Single switches by command index (CommandWords): the toolbar button and the "Alternate Keys" item
// together, or each alone.
void SetCommandEnabled(int index, bool enabled);
void SetToolbarButtonEnabled(int index, bool enabled);
void SetAlternateKeyEnabled(int index, bool enabled);
bool ToolbarButtonEnabled(int index);
