/*
 * Turns a user's permission string into enabled and disabled menu items. The sign-in step loads
 * the main window first, ends the program for a user without a row, and otherwise hands the
 * window's items to the rule pass. That pass runs three rules on each named item, a later one
 * overriding an earlier one.
 */
#include "MenuPermissions.h"

#include "MdiMainMenu.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "ProgramState.h"

#include <QAction>

namespace MenuPermissions
{

const QStringList& governedKeys()
{
    static const QStringList keys = {
        // Masters
        "N1", "N19", "N11", "N12", "N17", "N13", "N14", "N15", "N18", "N16", "N161", "N162", "N163", "N164",
        "N165", "N1C",
        // Transactions
        "N2", "N21", "N22", "N25", "N26", "N23", "N24", "N27", "N28", "N281", "N282", "N283", "N284", "N285",
        "N2B", // the reservations
        // Reports
        "N3", "N31", "N32", "N33", "N38", "N34", "N35", "N3C", "N37", "N36", "N39", "N3B", "N3A", "N3G",
        "N3H", // the report of the reservations
        // Utilities
        "N4", "N41", "N42", "N43", "N44", "N47", "N46", "N48", "N49", "N45", "N4A", // the import
        "N4B",                                                                      // the receipt printer
        "N4C", "N4D"}; // the shop's moves to a server and to a file
    return keys;
}

const QStringList& administratorOnlyKeys()
{
    static const QStringList keys = {"N43", "N45"};
    return keys;
}

bool isAdministrator(const QString& user)
{
    return user.toUpper() == QLatin1String("ADMIN");
}

void apply(const QList<QAction*>& items, const QString& user, const QString& permission)
{
    const bool administrator = isAdministrator(user);
    for (QAction* item : items) {
        const QString key = item->objectName().toUpper();
        // An unnamed item must be skipped: a non-null string always contains the empty text, so
        // the permission test below would enable it.
        if (key.isEmpty())
            continue;
        if (!administrator && governedKeys().contains(key))
            item->setEnabled(false);
        // "N161*" contains N161, N16 and N1, so all three are enabled.
        if (!permission.isNull() && permission.contains(key))
            item->setEnabled(true);
        // Comes last, so that a string naming N43 cannot leave it enabled for a non-administrator.
        if (administratorOnlyKeys().contains(key))
            item->setEnabled(administrator);
    }
}

} // namespace MenuPermissions

bool ApplyMenuPermissions(const std::optional<QString>& permission)
{
    MdiMainMenu* main = MdiMainMenu::load();
    if (!main)
        return false;
    if (!permission) {
        Messages::show(QStringLiteral("You have no permissions to use the Software, Contact Admin."),
                       QString(), Messages::Icon::Critical);
        ProgramEnd::request(ProgramEnd::Failed);
        return false;
    }
    // A null string inside the optional is not a missing row: the sign-in goes on, with the
    // governed items disabled for a non-administrator.
    MenuPermissions::apply(main->menuItems(), CurrentUser, *permission);
    return true;
}
