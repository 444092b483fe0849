#pragma once

#include <QString>

// The folder of the executable: settings file, embedded database, report files, photos and backups live
// here. Tests point it at a temporary folder with set().
namespace ProgramFolder
{

QString path();
void set(const QString& folder);
// A file or sub-folder of the program folder, joined with "/".
QString file(const QString& name);

} // namespace ProgramFolder
