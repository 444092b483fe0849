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
    return std::make_unique<DatabaseCatalogueReader>(Connection::open(settings.connection));
}
