#pragma once

#include "Connection.h"
#include "ShopMove.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The program's shop moved while a test runs (ShopMove), the program's connection following it
// (ownDbConnection) as a program started on the shop's new place opens it.
namespace MovedShop
{

// A database of the test server as a move names it: "host:port", its password, its name.
ShopMove::Server serverOf(const ConnectionSettings& database);

// The program's shop, on the embedded database, moved to a new database of the test server; the program's
// connection then on the server. Throws ShopMove::Refusal.
void toServer(const QString& folder);
// The program's shop, on the server, saved into a new file `name` of the folder; the program's connection
// then on the file. Throws ShopMove::Refusal.
void toFile(const QString& folder, const QString& name);

// Whether `holds` holds (a report's or an export's bytes as its golden file holds them, read from the
// program's shop) on the shop where it is and, where the shop is on the embedded database and the suite has
// a server, once more on the shop moved to the server and once more after it came back from there into a
// new file of the folder; the program's connection is left on that file.
bool holdsWhereverMoved(const std::function<bool()>& holds, const QString& folder);

// A checksum of every row of each table over the given columns, of the values as the program reads them,
// alike on both backends: numbers to two decimals, dates and times as ISO text, a null apart from every text
// (the rows in any order).
QMap<QString, QByteArray> comparableRows(Connection& connection, const QMap<QString, QStringList>& columns);

} // namespace MovedShop
