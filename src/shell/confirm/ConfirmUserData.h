#pragma once

#include <QString>
#include <QStringList>

class Connection;

// What the confirm-user dialog reads of MASUSER.
namespace ConfirmUserData
{

// Every user name, in order of name.
QStringList userNames(Connection& connection);

// True when the typed password is the user's own: its EncodePassword form matches the stored hash of
// the user named (name trimmed, compared as codes are). Compared here, not in the statement.
bool passwordMatches(Connection& connection, const QString& userName, const QString& typedPassword);

} // namespace ConfirmUserData
