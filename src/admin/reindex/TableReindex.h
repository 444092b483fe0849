#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// The re-index of the database's own tables, on either backend.
namespace TableReindex
{

// The database's tables, in capitals, in name order.
QStringList userTables(Connection& connection);

// Rebuilds the indexes of each table in turn. Before each table `starting` runs; after each table it has
// done with (rebuilt, or skipped for a statement error), `finished` runs. Any other error is thrown as
// DbError and ends the run; tables already rebuilt stay rebuilt.
void reindex(Connection& connection, const QStringList& tables,
             const std::function<void(const QString&)>& starting,
             const std::function<void(const QString&)>& finished);

} // namespace TableReindex
