#pragma once

#include "mainwindow/CommandWords.h"
#include "mainwindow/MdiMainMenu.h"

#include <QAction>
#include <QList>

#include <initializer_list>

// The fourteen toolbar buttons as the operator sees them, for comparing with the expected set.

// Whether each toolbar button, 1 to 14, is enabled.
inline QList<bool> buttonStates(MdiMainMenu* main)
{
    QList<bool> states;
    for (int i = 1; i <= CommandWords::Count; ++i)
        states << main->toolbarButton(i)->isEnabled();
    return states;
}

// The states with exactly the given buttons enabled.
inline QList<bool> only(std::initializer_list<int> indexes)
{
    QList<bool> states(CommandWords::Count, false);
    for (int i : indexes)
        states[i - 1] = true;
    return states;
}
