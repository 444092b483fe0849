/*
 * Runs the shop upgrade and turns its result into one message and one way of ending the program.
 * ShopUpgrade::run does the database work and calls back for the first user's password; its
 * outcome, or the Failure it throws, then decides between a restart and a failed end. The message
 * is shown before ProgramEnd is asked for either.
 */
#include "SchemaUpgrade.h"

#include "Messages.h"
#include "ProgramEnd.h"
#include "startup/ShopUpgrade.h"
#include "startup/StartupChecks.h"
#include "startup/StartupHooks.h"

namespace
{

const QString RestartMessage = QStringLiteral("Database modified successfully. Restart the Application");
const QString NoAdministratorMessage =
    QStringLiteral("Administrator's password not set. Restart the Application");
const QString SetUpByAnotherMessage = QStringLiteral(
    "Another counter set up the shop while the password was being typed here. The password typed here was "
    "not kept: sign in as ADMIN with the password given at that counter.");

} // namespace

void runSchemaUpgrade(Connection& connection, const ShopUpgrade::Progress& progress)
{
    ShopUpgrade::Result result;
    try {
        // The lambda defers the password question: run calls it at most once, and only when the
        // shop is to be built and has no user.
        result = ShopUpgrade::run(
            connection, [] { return StartupHooks::askAdminPassword(); }, progress);
    } catch (const ShopUpgrade::Failure& failure) {
        // The text already holds the error number and, once a backup was taken, the backup's path,
        // so it is shown as it stands.
        Messages::show(failure.text(), QString(), Messages::Icon::Exclamation);
        ProgramEnd::request(ProgramEnd::Failed);
        return;
    }
    switch (result.outcome) {
    case ShopUpgrade::Outcome::Upgraded:
    case ShopUpgrade::Outcome::AlreadyCurrent:
        Messages::show(RestartMessage, QString(), Messages::Icon::Information);
        ProgramEnd::requestRestart();
        return;
    case ShopUpgrade::Outcome::SetUpByAnother:
        // Started again, it finds the shop at its version and goes to the sign-in.
        Messages::show(SetUpByAnotherMessage, QString(), Messages::Icon::Exclamation);
        ProgramEnd::requestRestart();
        return;
    case ShopUpgrade::Outcome::NewerDatabase:
        Messages::show(QLatin1String(StartupChecks::VersionMismatchText), QString(),
                       Messages::Icon::Critical);
        break;
    case ShopUpgrade::Outcome::NoAdministrator:
        // Started again, it would ask again: the operator who cancelled ends here.
        Messages::show(NoAdministratorMessage, QString(), Messages::Icon::Exclamation);
        break;
    }
    // Shared by the two outcomes that break out of the switch, which a restart would only repeat.
    ProgramEnd::request(ProgramEnd::Failed);
}
