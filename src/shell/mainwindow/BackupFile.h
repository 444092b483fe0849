#pragma once

#include "Connection.h"

#include <QDate>
#include <QString>

// The day's backup file: "Bkp/KZ4" followed by the date as "ddmmyyyy" and ".bak", under the program folder.
// One file a day; the restore window reads them back.
QString BackupFilePath(const QDate& day);

// Writes today's backup file (creating "Bkp" when it is missing). The day's earlier file is replaced only
// by a complete new one; the file and its name are on the disk when it returns. Throws DbError.
void TakeBackup(Connection& connection);
