#pragma once

#include <QString>
#include <QStringList>

// The side files ("-wal", "-shm") that a run of another user (root's) leaves beside an embedded database
// it had open, for tests run as an ordinary user (OrdinaryUser) beside them.
namespace ForeignSideFiles
{

QStringList of(const QString& databaseFile);
// Opens the database as root, takes its side files as they stand while it is open, and leaves them
// beside it after it is closed: root's, read-only to everyone. The database file (0644) and its folder
// are given to the ordinary user. False when a step fails.
bool leave(const QString& databaseFile);
// What an administrator does: gives the side files to the ordinary user, read and written by him (0644).
bool giveBack(const QString& databaseFile);

} // namespace ForeignSideFiles
