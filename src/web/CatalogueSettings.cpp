#include "CatalogueSettings.h"

#include "CatalogueSchema.h"
#include "DatabaseCatalogueReader.h"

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
    settings.connection.readOnly = true;
    return settings;
}

std::unique_ptr<CatalogueReader> openCatalogueReader(const CatalogueSettings& settings)
{
    return std::make_unique<DatabaseCatalogueReader>(Connection::open(settings.connection));
}
