#pragma once

#include <QString>

// Puts what was written on the disk, so that a power cut or a crash of the system cannot take back a file
// the program has reported written. A file's bytes are on the disk after file(); its name (made, renamed
// into place or removed) only after folder() of the folder it is in. Every function answers false when
// the disk refuses, with errno telling why.
namespace FileSync
{

bool file(int descriptor);
bool folder(const QString& path);
// The folder the file is in.
bool folderOf(const QString& file);
// Makes the folder and every missing folder above it, each one's name on the disk.
bool makeFolder(const QString& path);

} // namespace FileSync
