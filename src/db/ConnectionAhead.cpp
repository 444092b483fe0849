/*
 * Runs the given opener asynchronously and delivers its connection through a future.
 */
#include "ConnectionAhead.h"

#include <QThread>

namespace ConnectionAhead
{

std::future<std::unique_ptr<Connection>> open(Open open)
{
    // Read before the task starts: inside it, this would give the worker thread.
    QThread* const asking = QThread::currentThread();
    return std::async(std::launch::async, [asking, open = std::move(open)] {
        std::unique_ptr<Connection> connection = open();
        if (connection)
            connection->handOverTo(asking);
        return connection;
    });
}

} // namespace ConnectionAhead
