#include "SessionBus.h"

#include <QByteArray>
#include <QStringBuilder>
#include <QtGlobal>

#include <unistd.h>

namespace SessionBus
{

void startNone()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = "/run/user/" + QByteArray::number(::getuid());
    // A D-Bus address takes letters, digits and "-_/.*" as they are, every other byte as %XX.
    const QByteArray path = QByteArray(runtime + "/bus").toPercentEncoding("/*", "~");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
}

} // namespace SessionBus
