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
    wasRequested() = true;
    if (observerSlot()) {
        observerSlot()(exitCode);
        return;
    }
    // Queued, so that a call made before the event loop runs still ends it.
    QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
    QCoreApplication::exit(exitCode);
}

bool requested()
{
    return wasRequested();
}

void setObserver(std::function<void(int)> observer)
{
    observerSlot() = std::move(observer);
}

void reset()
{
    wasRequested() = false;
}

} // namespace ProgramEnd
