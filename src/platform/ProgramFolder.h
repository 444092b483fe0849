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

// The files whose presence makes a folder a shop's: the settings file and the embedded database.
inline constexpr const char* SettingsFileName = "Quellbar.INI";
inline constexpr const char* DatabaseFileName = "KZ4.db";

// The folder a program started with these places uses, in this order: the folder given on the command
// line; the executable's own folder (the portable layout) where it holds a shop (a settings file or a
// database), whether this user may write there or not (the start-up then names it as the folder that
// must be writable), or else where this user may write there; otherwise "discovane" in the desktop's data
// folder ($XDG_DATA_HOME, ~/.local/share). A system folder of installed programs is never the shop's.
QString chosen(const QString& given, const QString& executableFolder, const QString& dataHome);
// "discovane" in the desktop's data folder: the one program folder that only the program makes.
QString dataFolder(const QString& dataHome);

// The desktop's data folder of this user ($XDG_DATA_HOME, ~/.local/share).
QString dataHome();
// The folder a program started now uses: chosen() with the running executable's folder and this user's
// data folder.
QString chosenAtStart(const QString& given);

} // namespace ProgramFolder
