#include "ConfirmUser.h"

#include "BlankText.h"
#include "DialogOwner.h"
#include "ProgramState.h"
#include "UserAccounts.h"
#include "VALIDPASS.h"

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

void ShowConfirmUser()
{
    if (ConfirmUser::installedHandler()) {
        ConfirmUser::installedHandler()();
        return;
    }
    VALIDPASS dialog(UserAccounts::userNames(*DbConnection), dialogOwner());
    dialog.exec();
}

bool SaveConfirmation()
{
    ConfirmedUser.clear();
    ShowConfirmUser();
    return !trimBlanks(ConfirmedUser).isEmpty();
}
