#pragma once

#include "RawSession.h"

#include <QString>

#include <optional>

struct sqlite3;

// The embedded database file held by this session alone while the whole shop is read out of it: a
// session of the driver alone (RawSession) that takes the file's exclusive lock with its first read and
// keeps it until it ends, so that no other connection reads or writes the file meanwhile, and that leaves
// the file as it found it: what its log holds is not written back into the file at the end (the log stays),
// and a log the session made where there was none goes with the session.
class ExclusiveSqliteFile
{
public:
    // Opens the file and takes its lock, within one read transaction that lasts as long as the object.
    // Throws DbError: LockTimeout at once where another connection has the file open (it is not waited
    // for); another failure where the file is no database (its words then).
    explicit ExclusiveSqliteFile(const QString& file);
    ~ExclusiveSqliteFile();
    ExclusiveSqliteFile(const ExclusiveSqliteFile&) = delete;
    ExclusiveSqliteFile& operator=(const ExclusiveSqliteFile&) = delete;

    // The library's own handle of the session, for the reads.
    sqlite3* handle() const { return m_handle; }
    // What the library finds wrong in the file's pages and rows (its quick check), in its words; empty for
    // a whole file. Throws DbError where the file cannot be read at all.
    QString damage();
    // The file renamed, with its side files (its log first), while it is still held: no other connection
    // can open it under its old name from then on. False (errno tells why) where one could not be renamed:
    // they all keep their old names then.
    bool renameTo(const QString& file);

private:
    QString m_file;
    bool m_logWasThere = false;
    std::optional<RawSession> m_session;
    sqlite3* m_handle = nullptr;
};
