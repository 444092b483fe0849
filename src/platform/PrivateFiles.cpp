/*
 * Takes the rights of group and others from files and folders that exist already, and sets the
 * mask for those still to be made. The two public functions differ in their start, a whole folder
 * or chosen names in it, and share the recursion between the inner tightenEntries() and
 * tightenFolder(). Entries that cannot be looked at, links and other users' entries are passed
 * over without an error.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles
{

namespace
{

constexpr mode_t OthersRights = S_IRWXG | S_IRWXO;
constexpr mode_t ExecuteRights = S_IXUSR | S_IXGRP | S_IXOTH;

// The entry as it is, a link not followed; nothing where it cannot be looked at.
bool lookAt(const std::string& path, struct stat& status)
{
    return ::lstat(path.c_str(), &status) == 0;
}

bool isOwn(const struct stat& status)
{
    return status.st_uid == ::geteuid();
}

// 07777 cuts off the file type bits that st_mode also carries. 0644 becomes 0600, 0755 becomes
// 0700.
void takeOthersRights(const std::string& path, const struct stat& status)
{
    if ((status.st_mode & OthersRights) != 0)
        ::chmod(path.c_str(), status.st_mode & 07777 & ~OthersRights);
}

void tightenFolder(const std::string& path, const struct stat& status);

// The files of the folder, and the folders in it that others may still enter.
void tightenEntries(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        struct stat status = {};
        const std::string path = it->path().native();
        if (!lookAt(path, status) || !isOwn(status))
            continue;
        // One execute bit, whoever it is for, is enough to leave a file as it is.
        if (S_ISREG(status.st_mode) && (status.st_mode & ExecuteRights) == 0)
            takeOthersRights(path, status);
        else if (S_ISDIR(status.st_mode))
            tightenFolder(path, status);
    }
}

// A folder that is its user's alone already was made so with everything in it.
void tightenFolder(const std::string& path, const struct stat& status)
{
    if ((status.st_mode & OthersRights) == 0)
        return;
    // The contents come first: a folder at 0700 counts as done, so a run broken off half way must
    // leave it open to be gone through again.
    tightenEntries(path);
    takeOthersRights(path, status);
}

} // namespace

void keep()
{
    ::umask(S_IRWXG | S_IRWXO);
}

void tightenFolder(const QString& folder)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    struct stat status = {};
    if (!lookAt(path, status) || !S_ISDIR(status.st_mode) || !isOwn(status))
        return;
    // Goes through the entries even where the folder itself is 0700 already, unlike the inner
    // function for the folders below.
    tightenEntries(path);
    takeOthersRights(path, status);
}

void tightenEntries(const QString& folder, const QStringList& names)
{
    const QStringList found =
        QDir(folder).entryList(names, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : found) {
        const std::string path = QFile::encodeName(folder + QLatin1Char('/') + name).toStdString();
        struct stat status = {};
        if (!lookAt(path, status) || !isOwn(status))
            continue;
        // Execute rights make no difference for a file chosen by name: 0755 becomes 0700.
        if (S_ISREG(status.st_mode))
            takeOthersRights(path, status);
        else if (S_ISDIR(status.st_mode))
            tightenFolder(path, status);
    }
}

} // namespace PrivateFiles
