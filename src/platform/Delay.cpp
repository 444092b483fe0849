/*
 * Pauses by processing events until a deadline; one switch, shared by all callers, turns the
 * pauses off.
 */
#include "Delay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace
{
bool& waitsEnabled()
{
    static bool enabled = true;
    return enabled;
}
} // namespace

namespace Delay
{

void wait(double seconds)
{
    // Read once on entry: switching waits off does not shorten one already running.
    if (!waitsEnabled() || seconds <= 0)
        return;
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void setEnabled(bool enabled)
{
    waitsEnabled() = enabled;
}

} // namespace Delay

void DELAY()
{
    Delay::wait(1.0);
}
