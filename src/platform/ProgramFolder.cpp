#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace
{
QString& folderOverride()
{
    static QString folder;
    return folder;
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

} // namespace ProgramFolder
