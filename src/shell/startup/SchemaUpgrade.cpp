#include "SchemaUpgrade.h"

#include "Messages.h"
#include "ProgramEnd.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupHooks.h"

namespace
{

const QString RestartMessage = QStringLiteral("Database modified successfully. Restart the Application");
const QString NoAdministratorMessage =
    QStringLiteral("Administrator's password not set. Restart the Application");

// False when the operator declined to give the administrator's password.
bool ensureFirstUser(Connection& connection)
{
    if (hasUsers(connection))
        return true;
    const std::optional<QString> password = StartupHooks::askAdminPassword();
    if (!password)
        return false;
    createAdminUser(connection, *password);
    return true;
}

// The builder's error message: the error number, one blank and the error text.
void showBuilderError(const DbError& error)
{
    Messages::show(QString::number(error.number()) + QLatin1Char(' ') + error.text(), QString(),
                   Messages::Icon::Exclamation);
}

} // namespace

void runSchemaUpgrade(Connection& connection)
{
    try {
        buildSchema(connection);
        if (!ensureFirstUser(connection)) {
            Messages::show(NoAdministratorMessage, QString(), Messages::Icon::Exclamation);
            ProgramEnd::request();
            return;
        }
        stampVersion(connection);
    } catch (const DbError& error) {
        showBuilderError(error);
        ProgramEnd::request();
        return;
    }
    Messages::show(RestartMessage, QString(), Messages::Icon::Information);
    ProgramEnd::request();
}
