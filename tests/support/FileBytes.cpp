/*
 * Whole-file writing and reading, one call each; a failed open raises nothing and shows only in
 * the bytes read later.
 */
#include "FileBytes.h"

#include <QFile>

namespace FileBytes
{

QString write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace FileBytes
