#pragma once

#include <QString>

// The program folder: settings file, embedded database, report files, photos and backups live here. The
// program picks it once at the start (chosen()); tests point it at a temporary folder with set().
namespace ProgramFolder
{

QString path();
void set(const QString& folder);
// A file or sub-folder of the program folder, joined with "/".
QString file(const QString& name);

// The folder a program started with these places uses, in this order: the folder given on the command
// line; the executable's own folder where this user may write there (the portable layout), unless it is a
// system folder of installed programs; otherwise "discovane" in the desktop's data folder
// ($XDG_DATA_HOME, ~/.local/share).
QString chosen(const QString& given, const QString& executableFolder, const QString& dataHome);

} // namespace ProgramFolder
