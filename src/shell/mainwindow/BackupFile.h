#pragma once

#include "Connection.h"
#include "DatabaseBackup.h"

#include <QDate>
#include <QString>

// The day's backup file: "Bkp/KZ4" followed by the date as "ddmmyyyy" and ".bak", under the program folder.
// One file a day; the restore window reads them back.
QString BackupFilePath(const QDate& day);

// Writes today's backup file (creating "Bkp" when it is missing). The day's earlier file is replaced only
// by a complete new one; the file and its name are on the disk when it returns. Throws DbError.
void TakeBackup(Connection& connection);

// The backup taken before the schema builder upgrades a shop: "Bkp/KZ4-" followed by the version the
// database had ("unversioned" when it held none that reads as a version), "-", the date as "ddmmyyyy" and
// ".bak", under the program folder.
QString UpgradeBackupFilePath(const QString& databaseVersion, const QDate& day);

// Writes that backup of the database the settings name, through a session of its own (see
// DatabaseBackup::backup), creating "Bkp" when it is missing. Returns the file's path. Throws DbError.
// The progress is told while the copy is written.
QString TakeUpgradeBackup(const ConnectionSettings& settings, const QString& databaseVersion,
                          const DatabaseBackup::Progress& progress = {});
