/*
 * Ends a start without a usable display in plain words, in two stages: missing() judges the
 * environment alone, and OpeningGuard then catches Qt's fatal message through a message handler it
 * installs while it lives.
 */
#include "GraphicalDesktop.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace GraphicalDesktop
{

namespace
{

const char* const Advice = "Start it from the desktop's menu, or from a terminal of the desktop.";

// The handler that the guard replaced, kept for passing on other messages and for putting back.
// There is one slot, so one guard may live at a time.
QtMessageHandler& earlierHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt ends the program with a fatal message when no platform plugin could be opened.
void endWithWords(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        earlierHandler()(type, context, text);
        return;
    }
    const QByteArray display =
        qgetenv("WAYLAND_DISPLAY").isEmpty() ? qgetenv("DISPLAY") : qgetenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "discovane needs a graphical desktop: the display %s cannot be opened. %s\n",
                 display.isEmpty() ? "named for it" : display.constData(), Advice);
    std::fflush(stderr);
    // Ends at once, without the abort that follows a fatal message; destructors and exit handlers
    // do not run, hence the explicit flush above.
    std::_Exit(1);
}

} // namespace

QString missing(const QStringList& arguments)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || arguments.contains(QLatin1String("-platform")) ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    return QStringLiteral(
               "discovane needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set. ") +
           QLatin1String(Advice);
}

OpeningGuard::OpeningGuard()
{
    earlierHandler() = qInstallMessageHandler(endWithWords);
}

OpeningGuard::~OpeningGuard()
{
    qInstallMessageHandler(earlierHandler());
}

} // namespace GraphicalDesktop
