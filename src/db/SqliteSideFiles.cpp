/*
 * Compares a database file's write permissions with those of its two side files and copies its
 * permissions where one is missing.
 */
#include "SqliteSideFiles.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace SqliteSideFiles
{

void matchDatabasePermissions(const QString& databaseFile)
{
    constexpr QFile::Permissions Writes =
        QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    const QFile::Permissions database = QFile::permissions(databaseFile);
    if (!(database & Writes))
        return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QFileInfo side(databaseFile + QLatin1String(suffix));
        if (!side.exists() || side.ownerId() != ::geteuid())
            continue;
        // With the database at 0644 and a side file at 0444 the owner's write bit remains, so 0644
        // is set.
        if ((database & Writes & ~side.permissions()).toInt() != 0)
            QFile::setPermissions(side.filePath(), database);
    }
}

} // namespace SqliteSideFiles
