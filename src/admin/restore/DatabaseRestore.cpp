/*
 * Carries out a database restore and looks after the program's shared connection while it happens.
 * The connection is given up before the restore and opened again afterwards, whether the restore
 * worked or not, with the settings copied from it at the start.
 */
#include "DatabaseRestore.h"

#include "Connection.h"
#include "DatabaseBackup.h"
#include "ProgramState.h"
#include "startup/SettingsFile.h"

#include <QFileInfo>

namespace DatabaseRestore
{

bool namesFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool databaseHasControlRow(Connection& connection)
{
    try {
        return !connection.query(QStringLiteral("SELECT FVERSION FROM CONTROL")).isEmpty();
    } catch (const DbError&) {
        return false;
    }
}

std::optional<DbError> run(const QString& path)
{
    if (!DbConnection)
        return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("The database connection is not open."));
    // The settings are copied while the connection still exists; after ownDbConnection(nullptr)
    // they could no longer be read from it.
    const ConnectionSettings working = DbConnection->settings();
    ConnectionSettings target = working;
    if (target.backend == Backend::Postgres) {
        const StoredSettings stored = readSettings(settingsFilePath());
        // A blank server name keeps the host and port in use. A filled one replaces host, port and
        // server authority, and the other settings stay those of the working connection.
        if (!stored.serverName.trimmed().isEmpty()) {
            const ConnectionSettings named = ConnectionSettings::server(stored.serverName, working.password);
            target.host = named.host;
            target.port = named.port;
            target.serverAuthority = stored.serverAuthority;
        }
    }
    ownDbConnection(nullptr);
    try {
        DatabaseBackup::restore(target, path);
    } catch (const DbError& e) {
        try {
            ownDbConnection(Connection::open(working));
        } catch (const DbError& reconnect) {
            // When reconnecting fails too, the number is that of the restore error, and both texts
            // are joined so neither cause is lost. The program is then left without a connection.
            return DbError(e.number(), e.text() + QStringLiteral(" ") + reconnect.text());
        }
        return e;
    }
    // Until the program has ended, whatever still runs reads the restored database, not a closed one.
    try {
        ownDbConnection(Connection::open(working));
    } catch (const DbError&) {
        // The program ends next in any case.
    }
    return std::nullopt;
}

} // namespace DatabaseRestore
