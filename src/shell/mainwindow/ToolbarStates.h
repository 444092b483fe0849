#pragma once

#include "Recordset.h"

// Each screen's set of offered commands while another screen is in front: an unconnected recordset with
// the field "formname" and one yes/no field per command word ("add" ... "last"), at most one row per form
// name. Created empty by the main window's first activation; rows are never deleted while it runs.
inline Recordset ToolbarStates;

// A new, empty ToolbarStates recordset.
Recordset newToolbarStates();
