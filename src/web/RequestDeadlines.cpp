#include "RequestDeadlines.h"

#include <sys/socket.h>

RequestDeadlines::RequestDeadlines(std::chrono::milliseconds allowed)
    : m_allowed(allowed), m_watcher([this] { watch(); })
{
}

RequestDeadlines::~RequestDeadlines()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watcher.join();
}

void RequestDeadlines::opened(const void* connection, int socket)
{
    const std::lock_guard lock(m_mutex);
    m_connections[connection] = Watched{socket, Clock::now() + m_allowed, false};
}

void RequestDeadlines::requestRead(const void* connection)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_connections.find(connection); found != m_connections.end())
        found->second.deadline = Clock::time_point::max();
}

void RequestDeadlines::answered(const void* connection)
{
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_connections.find(connection); found != m_connections.end())
        found->second.deadline = Clock::now() + m_allowed;
}

void RequestDeadlines::closed(const void* connection)
{
    const std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
}

void RequestDeadlines::watch()
{
    // A deadline is met within a tenth of the time allowed (at most a quarter of a second) of its passing.
    const auto step = std::min<Clock::duration>(m_allowed / 10, std::chrono::milliseconds(250));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, step);
        const Clock::time_point now = Clock::now();
        for (auto& [connection, watched] : m_connections) {
            // Under the lock: a connection still listed has not been closed, so its socket is still its own.
            if (!watched.cut && watched.deadline <= now) {
                ::shutdown(watched.socket, SHUT_RDWR);
                watched.cut = true;
            }
        }
    }
}
