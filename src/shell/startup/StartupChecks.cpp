#include "StartupChecks.h"

#include "ProgramFolder.h"
#include "RawSession.h"
#include "startup/SettingsFile.h"

namespace StartupChecks
{

VersionVerdict compareVersions(const QString& databaseVersion, const QString& programVersion)
{
    const int order = QString::compare(databaseVersion, programVersion, Qt::CaseSensitive);
    if (order < 0)
        return VersionVerdict::Older;
    return order > 0 ? VersionVerdict::Newer : VersionVerdict::Same;
}

ErrorAction actionFor(long errorNumber)
{
    switch (errorNumber) {
    case DbErrorNumber::GeneralFailure:
        return ErrorAction::ChangeConnection;
    case DbErrorNumber::StatementError:
        return ErrorAction::RepairAndRetry;
    default:
        return ErrorAction::ShowAndEnd;
    }
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

void refuseForeignDatabase(const ConnectionSettings& settings)
{
    RawSession session(settings);
    const std::unique_ptr<Dialect> dialect = Dialect::create(settings.backend);
    if (!session.exec(dialect->tableExists(), {QStringLiteral("CONTROL")}).isNull() ||
        session.exec(dialect->userTables()).isNull())
        return;
    try {
        session.exec(QLatin1String(VersionQuery));
    } catch (const DbError& error) {
        throw DbError(MissingObjectError, error.text());
    }
}

namespace
{

std::unique_ptr<Connection> openShopDatabase(const ConnectionSettings& settings)
{
    refuseForeignDatabase(settings);
    return Connection::open(settings);
}

} // namespace

std::unique_ptr<Connection> openConnection(const QString& dbType, const StoredSettings& settings,
                                           const QString& serverDatabase)
{
    using namespace SettingsFileFormat;
    if (dbType == QLatin1String(Access))
        return openShopDatabase(ConnectionSettings::embedded(ProgramFolder::file(QStringLiteral("KZ4.db"))));
    if (dbType == QLatin1String(SqlServer)) {
        ConnectionSettings server = ConnectionSettings::server(settings.serverName, settings.password);
        server.databaseName = serverDatabase;
        return openShopDatabase(server);
    }
    if (dbType == QLatin1String(Oracle))
        throw DbError(NoDriverError,
                      QStringLiteral("Provider cannot be found: no database driver is available "
                                     "for the database type ORACLE."));
    return nullptr;
}

DbError closedConnectionError()
{
    return DbError(ClosedConnectionError,
                   QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace StartupChecks
