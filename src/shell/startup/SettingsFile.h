#pragma once

#include "ProgramFolder.h"

#include <QString>

// The settings file "Quellbar.INI" in the program folder: section APATH with the database type, the server
// and the password of the server login.
namespace SettingsFileFormat
{

inline constexpr const char* FileName = ProgramFolder::SettingsFileName;
inline constexpr const char* Section = "APATH";
inline constexpr const char* DbTypeKey = "DBASEPATH";
inline constexpr const char* ServerKey = "SERVERNAME";
inline constexpr const char* PasswordKey = "PASSWORD";
// The shop's certificate authority file (PEM): the server is reached only over TLS verified with it.
inline constexpr const char* ServerAuthorityKey = "SERVERCA";
// The name of the authority's copy a counter keeps beside its settings file, as the server's set-up writes
// it.
inline constexpr const char* ServerAuthorityCopy = "ServerCA.pem";

inline constexpr const char* Oracle = "ORACLE";
inline constexpr const char* SqlServer = "SQLSRVR";
inline constexpr const char* Access = "ACCESS";

} // namespace SettingsFileFormat

struct StoredSettings {
    QString dbType;     // DBASEPATH
    QString serverName; // SERVERNAME
    QString password;   // PASSWORD
    // SERVERCA, a path beside the settings file made whole (the connection dialog leaves it as it is).
    QString serverAuthority;
};

// The program folder's settings file.
QString settingsFilePath();

// Each key read with the empty text as default; the path SERVERCA names, when it is not whole, is taken
// from the settings file's folder.
StoredSettings readSettings(const QString& path);

// What the connection dialog writes: DBASEPATH always; SERVERNAME for "SQLSRVR" and "ORACLE"; PASSWORD for
// "SQLSRVR" (an empty password as an empty value). Keys not written keep their values. False as soon as a
// write fails.
bool writeSettings(const QString& path, const StoredSettings& settings);

// Why the connection dialog refuses its boxes, or nothing when it accepts them (values without surrounding
// blanks): no type, a type without a driver on this computer, a server type without its server.
struct ConnectionChoiceRefusal {
    enum class Box { None, DbType, Server };
    QString message; // empty when accepted
    Box focus = Box::None;
};
ConnectionChoiceRefusal refuseConnectionChoice(const QString& dbType, const QString& serverName);
