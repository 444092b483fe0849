#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// The folders a package installs programs into: a shop's data never goes there, not even for root.
bool isSystemProgramFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean == QLatin1String("/bin") || clean == QLatin1String("/sbin") ||
           clean.startsWith(QLatin1String("/usr/"));
}

// A folder that holds a shop's settings file or database: the shop's data is there, writable or not.
bool holdsAShop(const QDir& folder)
{
    return folder.exists(QLatin1String(ProgramFolder::SettingsFileName)) ||
           folder.exists(QLatin1String(ProgramFolder::DatabaseFileName));
}
} // namespace

namespace ProgramFolder
{

QString path()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void set(const QString& folder)
{
    folderOverride() = QDir(folder).absolutePath();
}

QString file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString chosen(const QString& given, const QString& executableFolder, const QString& dataHome)
{
    if (!given.isEmpty())
        return QDir(given).absolutePath();
    const QFileInfo executable(executableFolder);
    if (!executableFolder.isEmpty() && executable.isDir() &&
        !isSystemProgramFolder(executable.absoluteFilePath()) &&
        (executable.isWritable() || holdsAShop(QDir(executable.absoluteFilePath()))))
        return executable.absoluteFilePath();
    return dataFolder(dataHome);
}

QString dataFolder(const QString& dataHome)
{
    return QDir(dataHome).absoluteFilePath(QStringLiteral("discovane"));
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString chosenAtStart(const QString& given)
{
    return chosen(given, QCoreApplication::applicationDirPath(), dataHome());
}

} // namespace ProgramFolder
