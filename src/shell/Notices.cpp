#include "Notices.h"

#include "NoticePanel.h"
#include "mainwindow/MdiMainMenu.h"

#include <QDebug>

namespace Notices
{

namespace
{

Handler& installedHandler()
{
    static Handler handler;
    return handler;
}

} // namespace

void tell(const QString& text)
{
    if (const Handler& handler = installedHandler()) {
        handler(text);
        return;
    }
    // Kept in the program's output too, where the notice has been put away unread.
    qInfo().noquote() << "Notice:" << text;
    if (MdiMainMenu* window = MdiMainMenu::instance())
        NoticePanel::of(window)->add(text);
}

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace Notices
