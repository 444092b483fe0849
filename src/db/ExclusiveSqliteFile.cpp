#include "ExclusiveSqliteFile.h"

#include "DriverHandles.h"
#include "FileSync.h"
#include "SqliteApi.h"
#include "SqliteStatement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace
{

const QString Log = QStringLiteral("-wal");
// The side files a database file may have: its log first, which must never be parted from it.
const QStringList SideFiles = {Log, QStringLiteral("-shm"), QStringLiteral("-journal")};

bool renamed(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

ExclusiveSqliteFile::ExclusiveSqliteFile(const QString& file)
    : m_file(file), m_logWasThere(QFileInfo::exists(file + Log))
{
    m_session.emplace(ConnectionSettings::embedded(file), QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    m_handle = DriverHandles::sqlite(m_session->database());
    try {
        // Set before the first read, the exclusive locking keeps the log's index in the session's own memory
        // (no shared memory beside the file) and the lock it takes then until the session ends.
        sqlite3_db_config(m_handle, SqliteApi::DbConfigNoCheckpointOnClose, 1, nullptr);
        m_session->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        m_session->exec(QStringLiteral("BEGIN"));
        SqliteStatement(m_handle, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}).step();
    } catch (const DbError&) {
        m_session.reset();
        if (!m_logWasThere && QFileInfo(file + Log).size() == 0)
            QFile::remove(file + Log);
        throw;
    }
}

ExclusiveSqliteFile::~ExclusiveSqliteFile()
{
    try {
        m_session->exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // Nothing was written: the session's end lets go of the lock all the same.
    }
    m_session.reset();
    if (!m_logWasThere && QFileInfo::exists(m_file + Log) && QFileInfo(m_file + Log).size() == 0)
        QFile::remove(m_file + Log);
}

QString ExclusiveSqliteFile::damage()
{
    SqliteStatement check(m_handle, QStringLiteral("PRAGMA quick_check"), {});
    QStringList found;
    while (check.step())
        found << check.text(0);
    return found == QStringList{QStringLiteral("ok")} ? QString() : found.join(QLatin1String("; "));
}

bool ExclusiveSqliteFile::renameTo(const QString& file)
{
    QStringList moved;
    bool whole = true;
    for (const QString& side : SideFiles) {
        if (!QFileInfo::exists(m_file + side))
            continue;
        whole = renamed(m_file + side, file + side);
        if (!whole)
            break;
        moved << side;
    }
    if (!whole || !renamed(m_file, file)) {
        const int reason = errno;
        for (const QString& side : std::as_const(moved))
            renamed(file + side, m_file + side);
        errno = reason;
        return false;
    }
    m_file = file;
    return FileSync::folderOf(file);
}
