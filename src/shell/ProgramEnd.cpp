#include "ProgramEnd.h"

#include <QGuiApplication>
#include <QTimer>

namespace ProgramEnd
{

namespace
{
bool& wasRequested()
{
    static bool value = false;
    return value;
}
bool& restartWasRequested()
{
    static bool value = false;
    return value;
}
std::function<void(int)>& observerSlot()
{
    static std::function<void(int)> observer;
    return observer;
}
} // namespace

void takeOverQuitting()
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void request(int exitCode)
{
    // The first ending asked for holds: a dialog that ended the program (to start it again, say) is not
    // overruled by its caller ending it too.
    if (wasRequested())
        return;
    wasRequested() = true;
    if (observerSlot()) {
        observerSlot()(exitCode);
        return;
    }
    // Queued, so that a call made before the event loop runs still ends it.
    QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
    QCoreApplication::exit(exitCode);
}

void requestRestart()
{
    if (wasRequested())
        return;
    restartWasRequested() = true;
    request(Ended);
}

bool requested()
{
    return wasRequested();
}

void setObserver(std::function<void(int)> observer)
{
    observerSlot() = std::move(observer);
}

bool restartRequested()
{
    return restartWasRequested();
}

void reset()
{
    wasRequested() = false;
    restartWasRequested() = false;
}

} // namespace ProgramEnd
