#include "CatalogueSettings.h"

#include "CatalogueSchema.h"
#include "DatabaseCatalogueReader.h"
#include "SqliteLibrary.h"

CatalogueSettings CatalogueSettings::embedded(const QString& databaseFile)
{
    CatalogueSettings settings;
    settings.connection = ConnectionSettings::embedded(databaseFile);
    settings.connection.readOnly = true;
    return settings;
}

CatalogueSettings CatalogueSettings::server(const QString& serverName, const QString& login,
                                            const QString& password)
{
    CatalogueSettings settings;
    settings.connection = ConnectionSettings::server(serverName, password);
    settings.connection.user = login.isEmpty() ? QLatin1String(CatalogueSchema::Login) : login;
    return settings;
}

std::unique_ptr<CatalogueReader> openCatalogueReader(const CatalogueSettings& settings)
{
    // The catalogue reads on many threads at once: the embedded database's library, not used yet in its
    // process, keeps no count of its memory under a lock they would all wait for.
    static const bool uncounted = SqliteLibrary::countNoMemory();
    Q_UNUSED(uncounted);
    // Its statements find a title's discs by their index whatever the part or the code looked for: on the
    // server each is planned once on a session, not at every search.
    ConnectionSettings connection = settings.connection;
    connection.plansForAnyValues = true;
    return std::make_unique<DatabaseCatalogueReader>(Connection::open(connection));
}
