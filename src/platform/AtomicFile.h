#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QIODevice;

// Writes a whole file under a temporary name in the same folder (a PartFile) and renames it over the real
// name only when every byte is on disk, so a failure never leaves a half-written file under the real name.
// A write answers true only once the new name is on the disk too: a power cut after that finds the new
// file. The file is readable and writable by its owner only (0600), also where it replaces a file others
// could read, unless other permissions are given.
namespace AtomicFile
{

bool write(const QString& path, const QByteArray& bytes,
           QFileDevice::Permissions permissions = QFileDevice::Permissions());

// The same for a file written piece by piece: `fill` writes to the device and answers whether all went
// well; the file is kept only when it did.
using Filler = std::function<bool(QIODevice& device)>;
bool write(const QString& path, const Filler& fill,
           QFileDevice::Permissions permissions = QFileDevice::Permissions());

// Writes what is left to read of the source (a file of any size), a piece at a time.
bool copy(QIODevice& source, const QString& to);

} // namespace AtomicFile
