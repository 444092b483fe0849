/*
 * Runs the confirm-user dialog, or a handler installed in its place, ahead of a save. The reads
 * are queued and sent before the dialog is built, and the outcome comes back through the global
 * ConfirmedUser.
 */
#include "ConfirmUser.h"

#include "BlankText.h"
#include "DialogOwner.h"
#include "ProgramState.h"
#include "UserAccounts.h"
#include "VALIDPASS.h"
#include "fields/DisplaySettings.h"

namespace ConfirmUser
{

namespace
{
Handler& installedHandler()
{
    static Handler handler;
    return handler;
}
} // namespace

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace ConfirmUser

namespace
{

void showDialog(const ConfirmUserReading& reading)
{
    VALIDPASS dialog(reading.users(), reading.controlRow(), dialogOwner());
    dialog.exec();
}

} // namespace

ConfirmUserReading::ConfirmUserReading(Exchange& exchange)
    : m_users(exchange.query(QLatin1String(UserAccounts::UsersAndPasswordsQuery))),
      m_control(exchange.query(QLatin1String(DisplaySettings::Query)))
{
}

void ShowConfirmUser()
{
    // Looked at before anything is read, so a handler needs no open DbConnection.
    if (ConfirmUser::installedHandler()) {
        ConfirmUser::installedHandler()();
        return;
    }
    Exchange exchange(*DbConnection);
    const ConfirmUserReading reading(exchange);
    exchange.send();
    showDialog(reading);
}

bool SaveConfirmation()
{
    // Emptied first because closing the dialog by its title bar runs neither button's code; a name
    // left from an earlier confirmation would otherwise pass for this one.
    ConfirmedUser.clear();
    ShowConfirmUser();
    return !trimBlanks(ConfirmedUser).isEmpty();
}

bool SaveConfirmation(const ConfirmUserReading& reading)
{
    ConfirmedUser.clear();
    if (ConfirmUser::installedHandler())
        ConfirmUser::installedHandler()();
    else
        showDialog(reading);
    return !trimBlanks(ConfirmedUser).isEmpty();
}
