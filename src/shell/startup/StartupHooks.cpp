/*
 * Stands between the start-up and its windows: each opening function calls an installed
 * replacement when there is one and otherwise shows the program's own window. Setters and openers
 * share one Hooks object, so a replacement must be set before the call it is to answer, and it
 * stays until it is set again or reset.
 */
#include "StartupHooks.h"

#include "DialogOwner.h"
#include "FrmSignUp.h"
#include "startup/AdminPasswordDialog.h"
#include "startup/DbPathaccess.h"
#include "startup/FRMVERSION.h"

namespace StartupHooks
{

namespace
{

// A member left empty means that the program's own window or database name is used.
struct Hooks {
    ConnectionDialog connectionDialog;
    BuilderWindow builderWindow;
    AdminPasswordPrompt adminPasswordPrompt;
    SignIn signIn;
    QString serverDatabaseName;
};

Hooks& hooks()
{
    // Built on the first call, so a setter can run at any point of the start without finding it
    // unconstructed.
    static Hooks installed;
    return installed;
}

} // namespace

void setConnectionDialog(ConnectionDialog dialog)
{
    hooks().connectionDialog = std::move(dialog);
}

void setBuilderWindow(BuilderWindow window)
{
    hooks().builderWindow = std::move(window);
}

void setAdminPasswordPrompt(AdminPasswordPrompt prompt)
{
    hooks().adminPasswordPrompt = std::move(prompt);
}

void setSignIn(SignIn signIn)
{
    hooks().signIn = std::move(signIn);
}

void setServerDatabaseName(const QString& name)
{
    hooks().serverDatabaseName = name;
}

void reset()
{
    // Assigning a fresh object clears the replacements and the database name together.
    hooks() = Hooks();
}

void openConnectionDialog()
{
    if (hooks().connectionDialog) {
        hooks().connectionDialog();
        return;
    }
    DbPathaccess dialog(dialogOwner());
    dialog.exec();
}

void openBuilderWindow(const Upgrade& upgrade)
{
    if (hooks().builderWindow) {
        hooks().builderWindow(upgrade);
        return;
    }
    FRMVERSION window(upgrade, dialogOwner());
    window.exec();
}

std::optional<QString> askAdminPassword()
{
    if (hooks().adminPasswordPrompt)
        return hooks().adminPasswordPrompt();
    AdminPasswordDialog dialog(dialogOwner());
    // Nothing, rather than an empty text, tells ShopUpgrade::run that no password was given, so it
    // creates no first user.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

void signIn()
{
    if (hooks().signIn) {
        hooks().signIn();
        return;
    }
    showSignIn();
}

QString serverDatabaseName()
{
    // Setting an empty name has the same effect as setting none.
    return hooks().serverDatabaseName.isEmpty() ? QStringLiteral("KZ4") : hooks().serverDatabaseName;
}

} // namespace StartupHooks
