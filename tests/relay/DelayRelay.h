#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// A TCP relay on a loopback port of its own that stands for a long line between a counter and its server:
// every byte read from either side is written to the other side the given time later, so each exchange
// costs two delays, as it would across a town or a country. It counts the round trips its connections make
// (an exchange: the client speaks, then the server answers) and can cut a connection at a chosen exchange,
// as a line that drops does. Everything runs on a thread of its own; the calls may come from any thread.
class DelayRelay
{
public:
    // Where a connection is cut at the chosen exchange.
    enum class Cut {
        None,
        // The client's words of that exchange never reach the server: both ends are closed instead.
        BeforeServer,
        // The client's words reach the server, which answers; the answer never reaches the client: both
        // ends are closed once the server's first bytes of it arrive.
        BeforeAnswer,
    };

    // Relays to host:port (a name or a numeric address) from a loopback port of its own. Throws
    // std::runtime_error when it cannot listen.
    DelayRelay(std::string host, int port, int delayMs = 0);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // The loopback port clients connect to.
    int port() const { return m_listenPort; }

    void setDelay(int milliseconds) { m_delayMs = milliseconds; }
    int delay() const { return m_delayMs; }

    // The exchanges counted since the last reset, over every connection: an exchange begins when a client
    // sends after it last heard from its server (or for the first time).
    std::int64_t roundTrips() const { return m_roundTrips; }
    void resetCount() { m_roundTrips = 0; }
    // The connections clients have opened through the relay since it began.
    std::int64_t connectionsTaken() const { return m_connectionsTaken; }

    // The exchange numbered `exchange` from now (1: the next one any connection begins) is cut as said.
    void cutAt(std::int64_t exchange, Cut how);
    // Whether a cut asked for has happened.
    bool cutDone() const { return m_cutDone; }

    // Closes every connection it relays now, as a line that drops does (both ends see the end at once).
    void dropAll();

    // From now on each event of the conversation is written to the file as one line, flushed at once, so
    // that a process of its own can follow the conversation while it goes on. Times are milliseconds of
    // the system's monotonic clock (CLOCK_MONOTONIC, which Python's time.monotonic() reads too); a
    // connection is numbered from 1 in the order the relay took it.
    //   open TIME CONNECTION                    a client connected (and the relay reached the server)
    //   turn TIME CONNECTION NUMBER BYTES HEAD  the client begins a round trip (it speaks after the server
    //                                           spoke, or for the first time); NUMBER counts the round trips
    //                                           of every connection as roundTrips() does, HEAD is the hex of
    //                                           the first bytes it sent (at most 8)
    //   client TIME CONNECTION BYTES            more bytes from the client within its round trip
    //   server TIME CONNECTION BYTES            bytes from the server
    //   close TIME CONNECTION                   either end closed the connection, or it was cut
    // The file is the caller's and stays open until the relay ends.
    void logTo(std::FILE* file) { m_log = file; }

private:
    void run();

    std::string m_host;
    int m_targetPort;
    int m_listenPort = 0;
    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<int> m_delayMs;
    std::atomic<std::int64_t> m_roundTrips{0};
    std::atomic<std::int64_t> m_connectionsTaken{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_dropAll{false};
    std::mutex m_cutMutex;
    std::int64_t m_cutExchange = 0; // counted from m_cutBase
    std::int64_t m_cutBase = 0;
    Cut m_cut = Cut::None;
    std::atomic<bool> m_cutDone{false};
    std::atomic<std::FILE*> m_log{nullptr};
    std::thread m_thread;
};
