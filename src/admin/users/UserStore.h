#pragma once

#include "Connection.h"
#include "SignInFailures.h"

#include <QString>

// The statements of the user editor on MASUSER. Names and sections are stored trimmed; a new user's
// password is the user name, stored as the salted hash of its encoded form.
namespace UserStore
{

inline constexpr const char* Table = "MASUSER";
inline constexpr const char* NameColumn = "FUSERNAME";

// The names of every user, in name order (the browse list); a user's row is read by byName.
Recordset browse(Connection& connection);
// The user's row (empty when there is none).
Recordset byName(Connection& connection, const QString& name);

// The wrong passwords of a user the window lists, newest first.
inline constexpr int FailuresShown = 20;
// The user's row (empty when there is none) with the user's latest wrong passwords, read together.
struct Shown {
    Recordset row;
    QList<SignInFailures::Failure> failures;
};
Shown shown(Connection& connection, const QString& name);
// The user's latest wrong passwords alone.
QList<SignInFailures::Failure> failures(Connection& connection, const QString& name);

// True when the name can be a user name: its password (the name itself) has an encoded form.
bool hasEncodedForm(const QString& name);

// Inserts the user inside the transaction, with the table locked for writing and the name checked again
// under the lock. False (nothing written) when the name exists already.
bool insertUser(Transaction& transaction, const QString& name, const QString& section,
                const QString& permission);
// Writes the section and the permission string of an existing user; name and password stay.
void updateUser(Transaction& transaction, const QString& name, const QString& section,
                const QString& permission);
void deleteUser(Transaction& transaction, const QString& name);

} // namespace UserStore
