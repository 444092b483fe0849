#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;

// Menu rights. A permission string is the keys a user may use, each followed by "*" ("N1*N11*N12*"); a key
// is the name of a main-window menu item in capitals. The user "ADMIN" (any case) gets everything.
namespace MenuPermissions
{

// The items disabled for every user but the administrator before the string is applied, each menu's key
// first and then its items in menu order.
const QStringList& governedKeys();

// The items only the administrator may use, whatever the string says.
const QStringList& administratorOnlyKeys();

bool isAdministrator(const QString& user);

// Applies a permission string (a null string names nothing) to the menu items, each known by its object
// name: governed items are disabled for a non-administrator; then every item whose name in capitals
// occurs anywhere in the string is enabled (a piece of text, not a whole key: "N11*" enables N1 too),
// except the administrator-only items, which a non-administrator never gets. Other items are unchanged.
void apply(const QList<QAction*>& items, const QString& user, const QString& permission);

} // namespace MenuPermissions

// The sign-in's permission step for CurrentUser: loads the main window and applies the user's permission
// string, read with the password check (UserAccounts::SignInRead; nothing when the user has no row). A
// user without a row sees "You have no permissions to use the Software, Contact Admin." and the program
// ends. False when the program ends (also when the main window failed to load).
bool ApplyMenuPermissions(const std::optional<QString>& permission);
