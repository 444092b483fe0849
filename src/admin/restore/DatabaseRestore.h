#pragma once

#include "DbError.h"

#include <QString>

#include <optional>

class Connection;

// The steps of the database restore behind its window.
namespace DatabaseRestore
{

// True when the path names an existing file (patterns are not expanded).
bool namesFile(const QString& path);

// Whether the database the program works on holds a control row ("select fversion from control"); a
// database or control table that cannot be read counts as none.
bool databaseHasControlRow(Connection& connection);

// Replaces the program's database by the backup: closes the program's connection, takes the server from
// the settings file again (SERVERNAME), restores, and connects the program to the restored database (it
// ends next). Nothing when it succeeded; otherwise the error, with the program connected to its own
// database again (as it was, since a failed restore replaces nothing).
std::optional<DbError> run(const QString& path);

} // namespace DatabaseRestore
