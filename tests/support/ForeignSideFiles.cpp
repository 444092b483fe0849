/*
 * Builds the state in which a database lies beside write-protected side files of another user, and
 * undoes it again. Closing the last connection makes SQLite delete its side files, so they are
 * copied while it is open and the copies renamed into place afterwards.
 */
#include "ForeignSideFiles.h"

#include "Connection.h"
#include "OrdinaryUser.h"

#include <QFile>
#include <QFileInfo>

namespace ForeignSideFiles
{

namespace
{

constexpr QFile::Permissions ReadOnly =
    QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions OwnerWrites = ReadOnly | QFile::WriteOwner | QFile::WriteUser;

} // namespace

QStringList of(const QString& databaseFile)
{
    return {databaseFile + QStringLiteral("-wal"), databaseFile + QStringLiteral("-shm")};
}

bool leave(const QString& databaseFile)
{
    const QString left = QStringLiteral(".left");
    {
        const std::unique_ptr<Connection> run = Connection::open(ConnectionSettings::embedded(databaseFile));
        // SQLite touches its files only at the first query; this read makes the side files exist
        // before they are copied.
        run->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        for (const QString& side : of(databaseFile)) {
            // QFile::copy and QFile::rename refuse an existing target, so leftovers of an earlier
            // run go first.
            QFile::remove(side + left);
            if (!QFile::copy(side, side + left))
                return false;
        }
    }
    for (const QString& side : of(databaseFile)) {
        QFile::remove(side);
        if (!QFile::rename(side + left, side) || !QFile::setPermissions(side, ReadOnly))
            return false;
    }
    return OrdinaryUser::give(QFileInfo(databaseFile).absolutePath()) && OrdinaryUser::give(databaseFile) &&
           QFile::setPermissions(databaseFile, OwnerWrites);
}

bool giveBack(const QString& databaseFile)
{
    for (const QString& side : of(databaseFile)) {
        if (!OrdinaryUser::give(side) || !QFile::setPermissions(side, OwnerWrites))
            return false;
    }
    return true;
}

} // namespace ForeignSideFiles
