#include "LockWait.h"

#include "Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace
{

// The busy cursor of the waits: shown at a wait's first step, taken away once no step has come for a
// while (the statement got its lock, or gave up).
class LockWaitCursor
{
public:
    void step()
    {
        m_lastStep.start();
        if (m_shown)
            return;
        m_shown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        scheduleCheck();
    }

private:
    static constexpr int QuietMs = 5 * Connection::LockWaitStepMs;

    void scheduleCheck()
    {
        QTimer::singleShot(QuietMs, qApp, [this] {
            if (m_lastStep.elapsed() < QuietMs) {
                scheduleCheck();
                return;
            }
            m_shown = false;
            QApplication::restoreOverrideCursor();
        });
    }

    QElapsedTimer m_lastStep;
    bool m_shown = false;
};

} // namespace

void keepPaintedDuringLockWaits(Connection& connection)
{
    connection.setLockWaitHook([] {
        static LockWaitCursor cursor;
        cursor.step();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}
