/*
 * Wraps fsync for files and folders. The syncing itself is done in file(); folder() opens the
 * directory for it, and makeFolder() goes through folderOf() to fix each new name in its parent.
 */
#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSync
{

bool file(int descriptor)
{
    int synced;
    do {
        synced = ::fsync(descriptor);
    } while (synced != 0 && errno == EINTR);
    return synced == 0;
}

bool folder(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = file(descriptor);
    // close() may overwrite errno, which must still tell why the sync failed.
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

bool folderOf(const QString& file)
{
    return folder(QFileInfo(file).absolutePath());
}

bool makeFolder(const QString& path)
{
    QStringList missing;
    // Climbs to the nearest folder that exists. Prepending puts the outermost first: with /a
    // present, /a/b/c gives /a/b, /a/b/c, so mkdir finds each parent made.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath())
        missing.prepend(folder);
    if (missing.isEmpty())
        return QFileInfo(path).isDir();
    for (const QString& made : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(made).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    for (const QString& made : std::as_const(missing)) {
        if (!folderOf(made))
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace FileSync
