/*
 * Makes an empty recordset whose fields follow the command words' numbering from 1.
 */
#include "ToolbarStates.h"

#include "CommandWords.h"

Recordset newToolbarStates()
{
    QStringList fields{QStringLiteral("formname")};
    for (int i = 1; i <= CommandWords::Count; ++i)
        fields << CommandWords::word(i);
    return Recordset(fields);
}
