#pragma once

#include "CatalogueReader.h"
#include "Connection.h"

#include <QString>

#include <memory>

// Where the catalogue reads the shop from: the embedded database file, opened for reading only, or the
// shop's server through the catalogue's own login (discovane-shop-server --catalogue-login makes it and
// prints its settings). Never the counters' login: the catalogue's may read its views and nothing else.
struct CatalogueSettings {
    ConnectionSettings connection;

    // The shop's embedded database (KZ4.db in its folder).
    static CatalogueSettings embedded(const QString& databaseFile);
    // The shop's server, "host" or "host:port", and the catalogue's login (empty: "CATALOGUE") with its
    // password.
    static CatalogueSettings server(const QString& serverName, const QString& login, const QString& password);
};

// A reader of its own connection, opened now; each server thread opens one. Throws DbError when the
// database cannot be opened (DbErrorNumber::AuthenticationFailed for a login the server refuses). Call it
// before the process opens any other embedded database: the first call readies the library for readers on
// many threads (SqliteLibrary).
std::unique_ptr<CatalogueReader> openCatalogueReader(const CatalogueSettings& settings);
