#pragma once

#include "startup/ShopUpgrade.h"

#include <QString>

#include <functional>
#include <optional>

// The modal windows the start-up opens, and the server database it connects to. The program uses the real
// windows and "KZ4"; tests replace them with scripted stubs. reset() puts the program's own back.
namespace StartupHooks
{

// The connection dialog DbPathaccess, modal. It ends the program.
using ConnectionDialog = std::function<void()>;
// The schema builder window FRMVERSION, modal: shows itself and runs the upgrade given to it, which tells
// the window how far it has come.
using Upgrade = std::function<void(const ShopUpgrade::Progress& progress)>;
using BuilderWindow = std::function<void(const Upgrade& upgrade)>;
// Asks for the administrator's password (typed twice); nothing when the operator cancels.
using AdminPasswordPrompt = std::function<std::optional<QString>()>;
// The sign-in dialog at the end of the start-up.
using SignIn = std::function<void()>;

void setConnectionDialog(ConnectionDialog dialog);
void setBuilderWindow(BuilderWindow window);
void setAdminPasswordPrompt(AdminPasswordPrompt prompt);
void setSignIn(SignIn signIn);
// The database opened on the server for "SQLSRVR" ("KZ4" unless replaced).
void setServerDatabaseName(const QString& name);
void reset();

// ---- used by the program
void openConnectionDialog();
void openBuilderWindow(const Upgrade& upgrade);
std::optional<QString> askAdminPassword();
void signIn();
QString serverDatabaseName();

} // namespace StartupHooks
