#pragma once

#include <QString>

struct PendingList;

// The two layouts of a member's pending list "SearchPend.prn": the customer search's 80 columns, and the
// pending-media search's 100 columns with the member's address, his reference person and the rent,
// days and amount of each disc.
enum class PendingLayout { Plain, Extended };

// The report file in the program folder, written anew each time.
QString searchPendPath();

// Writes the list in the layout (throws ReportError); a list without discs writes an empty file.
void writeSearchPend(const QString& path, const PendingList& list, PendingLayout layout);

// The member's pending list written to searchPendPath() and shown in the preview; nothing at all when he
// holds no disc that can be listed (false). Throws DbError and ReportError.
bool printPendingList(const QString& customerCode, PendingLayout layout);
