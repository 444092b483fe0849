/*
 * Sends a lookup request either to an installed handler or to the modal pick-list window.
 */
#include "ShowLookupList.h"

#include "DialogOwner.h"
#include "ProgramState.h"
#include "frmHLPItem.h"

namespace LookupList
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

} // namespace LookupList

void ShowLookupList(const LookupRequest& request)
{
    // Set before both paths: activate() gives up when this is blank, whatever the request holds.
    LookupTable = request.table;
    if (LookupList::installedHandler()) {
        LookupList::installedHandler()(request);
        return;
    }
    frmHLPItem list(request, dialogOwner());
    if (list.activate())
        list.exec();
}
