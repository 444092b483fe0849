#pragma once

#include <QString>

// The embedded database's own side files beside it: its write-ahead log ("-wal") and its shared memory
// ("-shm"). The library makes them with the permissions of the database file, so a run on a file that
// was read-only leaves them read-only, and they refuse every writer once the file is writable again.
namespace SqliteSideFiles
{

// Side files of this program's user that lack a write permission their database file has are given the
// file's permissions. Nothing else changes: another user's side files, and side files of a file that is
// itself read-only, are left as they are. Connections holding them open keep their access.
void matchDatabasePermissions(const QString& databaseFile);

} // namespace SqliteSideFiles
