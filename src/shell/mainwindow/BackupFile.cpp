#include "BackupFile.h"

#include "Clock.h"
#include "DatabaseBackup.h"
#include "FileSync.h"
#include "ProgramFolder.h"

QString BackupFilePath(const QDate& day)
{
    return ProgramFolder::file(QStringLiteral("Bkp/KZ4%1.bak").arg(day.toString(QStringLiteral("ddMMyyyy"))));
}

void TakeBackup(Connection& connection)
{
    const QString folder = ProgramFolder::file(QStringLiteral("Bkp"));
    if (!FileSync::makeFolder(folder))
        throw DbError(DbErrorNumber::GeneralFailure,
                      QStringLiteral("Cannot create the folder %1.").arg(folder));
    DatabaseBackup::backup(connection, BackupFilePath(Clock::today()));
}
