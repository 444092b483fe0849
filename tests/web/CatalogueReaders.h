#pragma once

// The catalogue's reader on a test database as the catalogue opens it: the embedded database read-only; on
// the server through the catalogue's login (which the test server makes, KZ4_TEST_PG_CATALOGUE_PASSWORD),
// or where the server has none, through the counters' own.

#include "CatalogueSettings.h"
#include "TestDatabase.h"

#include <QtGlobal>

namespace CatalogueReaders
{

inline bool catalogueLoginAvailable()
{
    return !qEnvironmentVariableIsEmpty("KZ4_TEST_PG_CATALOGUE_PASSWORD");
}

// The settings of the catalogue for the database the counter's connection is on.
inline CatalogueSettings settingsFor(const Connection& counter)
{
    const ConnectionSettings& db = counter.settings();
    if (db.backend == Backend::Sqlite)
        return CatalogueSettings::embedded(db.sqliteFile);
    CatalogueSettings s =
        catalogueLoginAvailable()
            ? CatalogueSettings::server(qEnvironmentVariable("KZ4_TEST_PG_SERVER"),
                                        QStringLiteral("CATALOGUE"),
                                        qEnvironmentVariable("KZ4_TEST_PG_CATALOGUE_PASSWORD"))
            : CatalogueSettings::server(qEnvironmentVariable("KZ4_TEST_PG_SERVER"), db.user, db.password);
    s.connection.databaseName = db.databaseName;
    return s;
}

inline std::unique_ptr<CatalogueReader> open(const Connection& counter)
{
    return openCatalogueReader(settingsFor(counter));
}

} // namespace CatalogueReaders
