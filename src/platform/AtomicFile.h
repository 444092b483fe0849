#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes a whole file under a temporary name in the same folder and renames it over the real name only
// when every byte is on disk, so a failure never leaves a half-written file under the real name.
namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes,
           QFileDevice::Permissions permissions = QFileDevice::Permissions());

} // namespace AtomicFile
