#pragma once

#include <QString>
#include <QStringList>

// A shop's files are its user's alone: on a computer with several accounts, nobody else reads the
// members' names, addresses and telephone numbers. From keep() on, every file the program writes is
// readable and writable by its user only (0600) and every folder it makes is its user's only (0700),
// whoever writes them: the program itself, the database library, the spreadsheet and document writers,
// the server's backup tool it starts. tighten() takes the rights of others from what an older version
// left in a shop's folder.
namespace PrivateFiles
{

// Sets the process's file mode creation mask to 077; the programs it starts inherit it.
void keep();

// At the start, before the database opens, what an older version left readable by others is made its
// user's alone: every file of this user loses the rights of its group and of others, and every folder
// becomes 0700. A folder in it that is 0700 already was made so with everything in it, and is not looked
// into again, so that a shop of many photos starts as quickly as before. Links and other users' files
// keep their rights.
//
// The program's own folder (the one in the desktop's data folder, which only the program makes), with all
// that is in it; a program (a file with a right to execute it) keeps its rights.
void tightenFolder(const QString& folder);
// In a folder that may hold other things too (one the user named, or the folder of a copy of the
// program), only the files and folders of those names; a name may hold the wildcards "*" and "?", and
// names match without regard to case.
void tightenEntries(const QString& folder, const QStringList& names);

} // namespace PrivateFiles
