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
// mark and is named in the answer; a failure changes no mark and passes on. A few set-based statements,
// codes bound in chunks; the rows are locked for update as they are read.
QStringList save(Connection& connection, const QList<BlacklistRow>& rows);

} // namespace BlacklistSave
