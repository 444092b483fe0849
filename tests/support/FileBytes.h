#pragma once

#include <QByteArray>
#include <QString>

// A test's files as bytes.
namespace FileBytes
{

// Writes the bytes to the file and answers its path.
QString write(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray read(const QString& path);

} // namespace FileBytes
