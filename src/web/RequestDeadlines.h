#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

// Cuts off a connection that does not send a whole request in time: from its opening, and again from each
// answer, a connection has `allowed` to deliver its next request (request line and headers). Sending a
// request a byte at a time, or keeping a connection open without asking, ends there: its socket is shut
// down, and the HTTP library closes the connection as one the client ended.
class RequestDeadlines
{
public:
    using Clock = std::chrono::steady_clock;

    explicit RequestDeadlines(std::chrono::milliseconds allowed);
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // A connection and its socket; it is known until closed().
    void opened(const void* connection, int socket);
    // Its request is read whole: no deadline while it is answered.
    void requestRead(const void* connection);
    // Its answer is sent: the next request's time starts.
    void answered(const void* connection);
    void closed(const void* connection);

private:
    struct Watched {
        int socket = -1;
        Clock::time_point deadline = Clock::time_point::max();
        bool cut = false;
    };

    void watch();

    const std::chrono::milliseconds m_allowed;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::unordered_map<const void*, Watched> m_connections;
    std::thread m_watcher;
};
