#pragma once

#include <QList>

class QAction;
class QObject;

// The fourteen toolbar buttons of Toolbar1 and the fourteen "Alternate Keys" items mnuFile(1 ... 14), by
// command index (CommandWords). Each carries its command word as its data (the tag); the Print button
// carries none.
struct CommandActions {
    QList<QAction*> buttons; // index 0 unused
    QList<QAction*> items;   // index 0 unused

    // Creates both sets, owned by the parent.
    static CommandActions create(QObject* parent);

    QAction* button(int index) const;
    QAction* item(int index) const;
};
