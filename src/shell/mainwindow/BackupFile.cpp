#include "BackupFile.h"

#include "Clock.h"
#include "DatabaseBackup.h"
#include "FileSync.h"
#include "ProgramFolder.h"
#include "startup/StartupChecks.h"

QString BackupFilePath(const QDate& day)
{
    return ProgramFolder::file(QStringLiteral("Bkp/KZ4%1.bak").arg(day.toString(QStringLiteral("ddMMyyyy"))));
}

namespace
{

void makeBackupFolder()
{
    const QString folder = ProgramFolder::file(QStringLiteral("Bkp"));
    if (!FileSync::makeFolder(folder))
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("Cannot create the folder %1.").arg(folder));
}

} // namespace

void TakeBackup(Connection& connection)
{
    makeBackupFolder();
    DatabaseBackup::backup(connection, BackupFilePath(Clock::today()));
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
    makeBackupFolder();
    const QString file = UpgradeBackupFilePath(databaseVersion, Clock::today());
    DatabaseBackup::backup(settings, file, progress);
    return file;
}
