#pragma once

#include <QStringList>

// The documents a test had the program hand to the desktop's opener: each was written into a folder of its
// own in the temporary folder, left there for the desktop's program to read.
namespace DocumentFolders
{

// Removes each document with its folder and empties the list.
void remove(QStringList& documents);

} // namespace DocumentFolders
