/*
 * Reads and writes the connection settings as keys of one section of a profile file, and judges a
 * choice of database type and server. Reading and writing keep nothing between calls: each opens
 * the profile file at the path it is given. The type text decides which keys are written and which
 * checks apply.
 */
#include "SettingsFile.h"

#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "startup/StartupChecks.h"

#include <QDir>
#include <QFileInfo>

using namespace SettingsFileFormat;

QString settingsFilePath()
{
    return ProgramFolder::file(QLatin1String(FileName));
}

StoredSettings readSettings(const QString& path)
{
    const ProfileFile file(path);
    const QString section = QLatin1String(Section);
    const QString authority = file.read(section, QLatin1String(ServerAuthorityKey)).trimmed();
    // An empty authority stays empty, because absoluteFilePath would turn it into the folder
    // itself. With the settings file in /shop, "ServerCA.pem" becomes "/shop/ServerCA.pem"; a path
    // that is already absolute is kept.
    return {file.read(section, QLatin1String(DbTypeKey)), file.read(section, QLatin1String(ServerKey)),
            file.read(section, QLatin1String(PasswordKey)),
            authority.isEmpty() ? QString() : QFileInfo(path).absoluteDir().absoluteFilePath(authority)};
}

bool writeSettings(const QString& path, const StoredSettings& settings)
{
    const ProfileFile file(path);
    const QString section = QLatin1String(Section);
    if (!file.write(section, QLatin1String(DbTypeKey), settings.dbType))
        return false;
    if (settings.dbType == QLatin1String(SqlServer)) {
        // The password is not written when writing the server name has failed.
        return file.write(section, QLatin1String(ServerKey), settings.serverName) &&
               file.write(section, QLatin1String(PasswordKey), settings.password);
    }
    if (settings.dbType == QLatin1String(Oracle))
        return file.write(section, QLatin1String(ServerKey), settings.serverName);
    // Reached for "ACCESS" and for any text that is no server type: the type alone is stored.
    return true;
}

ConnectionChoiceRefusal refuseConnectionChoice(const QString& dbType, const QString& serverName)
{
    using Box = ConnectionChoiceRefusal::Box;
    // The empty type is refused first because driverAvailable answers true for any text it does
    // not know.
    if (dbType.isEmpty())
        return {QStringLiteral("Database type should be selected"), Box::DbType};
    if (dbType == QLatin1String(SqlServer) && serverName.isEmpty())
        return {QStringLiteral("Server name should be entered"), Box::Server};
    if (dbType == QLatin1String(Oracle) && serverName.isEmpty())
        return {QStringLiteral("Connectiion to the server should be entered"), Box::Server};
    // Refuses "ORACLE" even with a server name, since it never has a driver; without one, the
    // missing server is told first.
    if (!StartupChecks::driverAvailable(dbType))
        return {QStringLiteral("No database driver for the type %1 is available on this computer. Choose "
                               "another database type.")
                    .arg(dbType),
                Box::DbType};
    return {};
}
