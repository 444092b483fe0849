#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// One check-list row at Save: the member's full code, whether the member was blacklisted when listed, and
// the row's tick.
struct BlacklistRow {
    QString code;
    bool listedBlacklisted = false;
    bool ticked = false;
};

namespace BlacklistSave
{

// Stores the ticks as blacklist marks in one transaction: "B" for a ticked row, the empty text for a clear
// one, also where nothing changed. A member whose mark changed state since the Listing keeps its present
// mark and is named in the answer (in check-list order); a failure changes no mark and passes on. A few
// set-based updates, codes bound in chunks, each writing only the members still in their listed state.
QStringList save(Connection& connection, const QList<BlacklistRow>& rows);

} // namespace BlacklistSave
