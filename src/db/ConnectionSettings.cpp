/*
 * Builds the settings for either backend: a file path for SQLite, or host, port and password for
 * Postgres.
 */
#include "Connection.h"

ConnectionSettings ConnectionSettings::embedded(const QString& file)
{
    ConnectionSettings s;
    s.backend = Backend::Sqlite;
    s.sqliteFile = file;
    return s;
}

ConnectionSettings ConnectionSettings::server(const QString& serverName, const QString& password)
{
    ConnectionSettings s;
    s.backend = Backend::Postgres;
    const QString name = serverName.trimmed();
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // "db1:6000" gives host db1 and port 6000; "db1:x" fails the conversion and stays whole, with
    // port 5432.
    const int port = colon > 0 ? name.mid(colon + 1).toInt(&ok) : 0;
    s.host = ok ? name.left(colon) : name;
    s.port = ok ? port : 5432;
    s.password = password;
    return s;
}
