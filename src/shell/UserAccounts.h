#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rows of MASUSER the sign-in and the confirm-user dialog read. Names are bound parameters; passwords are
// compared in the program against the stored hash, never in SQL.
namespace UserAccounts
{

// Every user name, in name order.
QStringList userNames(Connection& connection);

// True when the user has a row whose stored hash was made from the encoded password. A null encoded
// password (one that has no encoded form) never matches.
bool passwordMatches(Connection& connection, const QString& user, const QString& encodedPassword);

// The user's permission string (a null string when the column is null); nothing when the user has no row.
std::optional<QString> permissionOf(Connection& connection, const QString& user);

} // namespace UserAccounts
