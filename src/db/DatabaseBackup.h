#pragma once

#include "Connection.h"

#include <QString>

#include <functional>

// Backup, restore and re-index of the program's database, for each backend.
//
// Embedded file: the backup is "VACUUM INTO" a temporary file; the restore replaces the database file
// (and its -wal and -shm companions). Server: the backup is "pg_dump -Fc" and the restore "pg_restore"
// into a new database that then takes the old one's place. The server tools run without a shell and get
// the password in their own environment only.
//
// Every failure throws a DbError. A failed backup never touches an earlier file of the same name, and a
// failed restore leaves the database as it was.
namespace DatabaseBackup
{

// A backup on a server that cannot be reached, as the operator is told it (the server's tool's own words
// go to the program's output).
inline const QString ServerUnreachableText =
    QStringLiteral("The database server cannot be reached. No backup was made; please try again.");

// A backup on a disk without room, as the operator is told it: the disk of the backup's folder, which may
// not be the database's.
QString diskFullText(const QString& file);

// Writes a complete copy of the database into the file, replacing an earlier file of that name only
// when the new copy is complete.
void backup(Connection& connection, const QString& file);

// How far a backup has come: the bytes written so far, and the bytes the whole copy will take where that
// is known (the embedded file's pages in use), else 0.
using Progress = std::function<void(qint64 written, qint64 expected)>;

// The same, taken through a session of its own on the database the settings name (the embedded file: a
// session of the driver alone; the server: pg_dump), so that it can be taken while the program's connection
// holds a write transaction open: the copy holds what was committed before. While the copy is written
// (by a thread of its own, or by pg_dump), the progress is told again and again on the calling thread,
// every tenth of a second or so.
void backup(const ConnectionSettings& settings, const QString& file, const Progress& progress = {});

// Replaces the database named by the settings with the backup's contents. No connection may hold the
// database meanwhile (the program closes its own first); a database still in use is refused.
void restore(const ConnectionSettings& settings, const QString& file);

// Rebuilds the indexes of one table. The name must be a plain table name of the database.
void reindexTable(Connection& connection, const QString& table);

} // namespace DatabaseBackup
