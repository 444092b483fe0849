#include "BackupFile.h"

#include "Clock.h"
#include "DatabaseBackup.h"
#include "FileSync.h"
#include "ProgramFolder.h"
#include "startup/StartupChecks.h"

#include <cerrno>

QString BackupFilePath(const QDate& day)
{
    return ProgramFolder::file(QStringLiteral("Bkp/KZ4%1.bak").arg(day.toString(QStringLiteral("ddMMyyyy"))));
}

namespace
{

// A disk without room for the folder is told as the backup's full disk, naming it.
void makeBackupFolder(const QString& file)
{
    const QString folder = ProgramFolder::file(QStringLiteral("Bkp"));
    if (FileSync::makeFolder(folder))
        return;
    if (errno == ENOSPC || errno == EDQUOT)
        throw DbError(DbErrorNumber::DiskFull, DatabaseBackup::diskFullText(file));
    throw DbError(DbErrorNumber::GeneralFailure, QStringLiteral("Cannot create the folder %1.").arg(folder));
}

} // namespace

void TakeBackup(Connection& connection)
{
    const QString file = BackupFilePath(Clock::today());
    makeBackupFolder(file);
    DatabaseBackup::backup(connection, file);
}

QString UpgradeBackupFilePath(const QString& databaseVersion, const QDate& day)
{
    // The version is read from the database: only a plain version becomes part of a file name.
    const QString version =
        StartupChecks::isVersionText(databaseVersion) ? databaseVersion : QStringLiteral("unversioned");
    return ProgramFolder::file(
        QStringLiteral("Bkp/KZ4-%1-%2.bak").arg(version, day.toString(QStringLiteral("ddMMyyyy"))));
}

QString TakeUpgradeBackup(const ConnectionSettings& settings, const QString& databaseVersion,
                          const DatabaseBackup::Progress& progress)
{
    const QString file = UpgradeBackupFilePath(databaseVersion, Clock::today());
    makeBackupFolder(file);
    DatabaseBackup::backup(settings, file, progress);
    return file;
}
