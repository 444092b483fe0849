#pragma once

#include <QString>

#include <QtGlobal>

// Whether the disk holding a folder has room left: told by writing there, as the file system answers a
// writer (a disk without room refuses the bytes, a user's quota too), not by its figures, which a disk
// shared with others or reserved for its administrator may not tell right.
namespace DiskRoom
{

// False when the file system refuses so many bytes written into a new file in the folder for want of
// room (ENOSPC, EDQUOT); true otherwise, also where the folder cannot take a file for another reason.
// The file is removed again.
bool takes(const QString& folder, qint64 bytes);

} // namespace DiskRoom
