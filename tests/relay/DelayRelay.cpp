/*
 * Runs a poll loop on one thread that forwards bytes between loopback clients and a target server,
 * holding each piece back for the set delay. For each accepted client it opens one server
 * connection; what readSide() takes from one side waits in a queue with its due time until
 * writeDue() sends it to the other. The sockets and queues belong to that thread alone. Calls from
 * other threads leave their requests in atomics or under m_cutMutex, and a byte in a pipe wakes
 * the loop when it must act at once.
 */
#include "DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// readSide() and writeDue() loop until the socket would block, so a blocking socket would stall
// every link. TCP_NODELAY keeps the system from holding small pieces back, which would add to the
// set delay.
void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Returns a connected socket that no longer blocks, or -1 when the name does not resolve or no
// address answers. The socket blocks until it is connected, so the result of connect is final
// here.
int connectTo(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Tries the addresses in the order found; fd goes back to -1 after a failure, which is what
    // lets the loop go on to the next.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd >= 0)
        setNonBlocking(fd);
    return fd;
}

// Bytes read from one side, to be written to the other once due; an empty chunk stands for the end of
// the side it came from.
struct Chunk {
    // The time of reading plus the delay set at that time, so setDelay() leaves waiting chunks as
    // they are. Order wins over due time: a chunk read at 0 ms with delay 100 holds back one read
    // at 20 ms with delay 10 until 100 ms.
    Clock::time_point due;
    std::string bytes;
    bool end = false;
};

// One direction of a connection: what waits to be written to `to`.
struct Direction {
    int to = -1;
    std::deque<Chunk> waiting;
    // Kept between rounds when the socket takes only part of a chunk, and set back to 0 with each
    // chunk removed.
    std::size_t written = 0; // of the first chunk
};

// Owns both sockets. Links live in a std::list, so adding one leaves references to the others
// valid.
struct Link {
    int number = 0; // in the order the relay took the connections, from 1
    int client = -1;
    int server = -1;
    Direction toServer;
    Direction toClient;
    // Starts true so that the first bytes of a client count as an exchange.
    bool heardServer = true; // the server spoke last (or no one has spoken yet)
    // Set by a BeforeAnswer cut: the next bytes from the server close the link instead of being
    // queued.
    bool cutOnAnswer = false;
    bool closed = false;

    // A second call does nothing, as both descriptors are -1 by then. The link stays in the list
    // until run() sweeps it.
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        client = server = -1;
        closed = true;
    }
};

// Reads what the side has; false at its end or on an error.
bool readSide(int fd, std::string& into)
{
    // Bytes read before the end stay in `into` even when the result is false, so the caller must
    // queue them before it queues the end.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Writes what is due; false when the side is gone or an end was due (the link is then closed).
bool writeDue(Direction& d, Clock::time_point now)
{
    while (!d.waiting.empty() && d.waiting.front().due <= now) {
        Chunk& chunk = d.waiting.front();
        if (chunk.end)
            return false;
        while (d.written < chunk.bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would
            // end the process.
            const ssize_t n =
                ::send(d.to, chunk.bytes.data() + d.written, chunk.bytes.size() - d.written, MSG_NOSIGNAL);
            if (n > 0) {
                d.written += std::size_t(n);
                continue;
            }
            // The socket is full: the rest of the chunk stays at the front and goes on from
            // `written` in a later round.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        d.waiting.pop_front();
        d.written = 0;
    }
    return true;
}

// Milliseconds of the monotonic clock, as the log gives them.
double logTime(Clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// One line of the conversation's log (DelayRelay::logTo), flushed at once.
template <typename... Values> void logLine(std::FILE* file, const char* format, Values... values)
{
    if (!file)
        return;
    std::fprintf(file, format, values...);
    std::fflush(file);
}

// Two hex digits for each of the first 8 bytes at most: "GET" gives 474554, no bytes give an empty
// string.
std::string headOf(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string head;
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 8); ++i) {
        head += digits[(static_cast<unsigned char>(bytes[i]) >> 4) & 0xf];
        head += digits[static_cast<unsigned char>(bytes[i]) & 0xf];
    }
    return head;
}

} // namespace

DelayRelay::DelayRelay(std::string host, int port, int delayMs)
    : m_host(std::move(host)), m_targetPort(port), m_delayMs(delayMs)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int pipeFds[2];
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 64) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(pipeFds) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here. The
        // pipe is the last step tried, so on failure there are no pipe ends to close.
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        throw std::runtime_error("the relay cannot listen on a loopback port");
    }
    m_listenPort = ntohs(address.sin_port);
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    ::fcntl(m_listenFd, F_SETFL, ::fcntl(m_listenFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_wakeRead, F_SETFL, ::fcntl(m_wakeRead, F_GETFL) | O_NONBLOCK);
    // Started last, because run() uses the descriptors set above.
    m_thread = std::thread([this] { run(); });
}

DelayRelay::~DelayRelay()
{
    // The flag is set before the wake byte, so the woken loop sees it. The descriptors are closed
    // only after the join, as run() polls them until it returns.
    m_stop = true;
    const char wake = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &wake, 1);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void DelayRelay::cutAt(std::int64_t exchange, Cut how)
{
    // The lock lets run() see base, number and kind as one. With 7 round trips counted, cutAt(1,
    // how) cuts exchange 8; a new call replaces a cut whose exchange has not begun.
    const std::lock_guard<std::mutex> lock(m_cutMutex);
    m_cutBase = m_roundTrips;
    m_cutExchange = exchange;
    m_cut = how;
    m_cutDone = false;
}

// Only asks: the relay thread closes the links at the start of its next round, so they may still
// be open when this returns.
void DelayRelay::dropAll()
{
    m_dropAll = true;
    const char wake = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &wake, 1);
}

void DelayRelay::run()
{
    std::list<Link> links;
    int taken = 0;
    // A link closed, logged once.
    const auto closeLink = [this](Link& link) {
        if (!link.closed)
            logLine(m_log.load(), "close %.3f %d\n", logTime(Clock::now()), link.number);
        link.close();
    };
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        // Takes and clears the request in one step, so one made just after it is kept for the next
        // round.
        if (m_dropAll.exchange(false)) {
            for (Link& link : links)
                closeLink(link);
        }
        // Swept before the poll list is built, so that list and links keep the same order.
        links.remove_if([](const Link& link) { return link.closed; });

        // Entry 0 is the listener and entry 1 the wake pipe; from entry 2 on each link has two,
        // client then server.
        std::vector<pollfd> fds{{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        int timeoutMs = -1;
        const auto dueIn = [&](const Direction& d) {
            if (d.waiting.empty())
                return;
            // Rounded up: with 0.4 ms left the wait is 1 ms, where rounding down would give 0 and
            // spin until the chunk is due.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d.waiting.front().due - now).count();
            const int wait = int(std::max<std::int64_t>(0, ms));
            timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
        };
        for (const Link& link : links) {
            // POLLOUT is asked for only when something is due, since an idle socket is nearly
            // always writable and would end the poll at once.
            const bool clientOut = !link.toClient.waiting.empty() && link.toClient.waiting.front().due <= now;
            const bool serverOut = !link.toServer.waiting.empty() && link.toServer.waiting.front().due <= now;
            fds.push_back({link.client, short(POLLIN | (clientOut ? POLLOUT : 0)), 0});
            fds.push_back({link.server, short(POLLIN | (serverOut ? POLLOUT : 0)), 0});
            dueIn(link.toClient);
            dueIn(link.toServer);
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        // Several wakes may have gathered; a byte left in the pipe would make each later poll
        // return immediately.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }
        const std::size_t polled = links.size(); // those accepted below are polled from the next round
        if (fds[0].revents & POLLIN) {
            for (;;) {
                const int client = ::accept(m_listenFd, nullptr, nullptr);
                if (client < 0)
                    break;
                setNonBlocking(client);
                const int server = connectTo(m_host, m_targetPort);
                // Without a server the client is closed again, and takes no number and no log
                // line.
                if (server < 0) {
                    ::close(client);
                    continue;
                }
                Link& link = links.emplace_back();
                link.number = ++taken;
                m_connectionsTaken = taken;
                logLine(m_log.load(), "open %.3f %d\n", logTime(Clock::now()), link.number);
                link.client = client;
                link.server = server;
                link.toServer.to = server;
                link.toClient.to = client;
            }
        }
        // Taken after the poll and the connecting, so that neither eats into the delay.
        const Clock::time_point readAt = Clock::now();
        const auto delay = std::chrono::milliseconds(int(m_delayMs));
        std::size_t index = 2;
        auto it = links.begin();
        for (std::size_t n = 0; n < polled; ++n, ++it) {
            Link& link = *it;
            const pollfd& clientFd = fds[index++];
            const pollfd& serverFd = fds[index++];
            if (link.closed)
                continue;
            if (clientFd.revents & (POLLIN | POLLHUP | POLLERR)) {
                std::string bytes;
                const bool open = readSide(link.client, bytes);
                if (!bytes.empty()) {
                    // If the client sends A, then B, the server answers and the client sends C,
                    // then A and C each begin an exchange and B is only logged.
                    if (link.heardServer) {
                        link.heardServer = false;
                        const std::int64_t exchange = ++m_roundTrips;
                        logLine(m_log.load(), "turn %.3f %d %lld %zu %s\n", logTime(readAt), link.number,
                                static_cast<long long>(exchange), bytes.size(), headOf(bytes).c_str());
                        const std::lock_guard<std::mutex> lock(m_cutMutex);
                        if (m_cut != Cut::None && exchange == m_cutBase + m_cutExchange) {
                            // Closing before the bytes are queued keeps them from the server.
                            // Clearing m_cut makes the cut happen once.
                            if (m_cut == Cut::BeforeServer) {
                                m_cut = Cut::None;
                                m_cutDone = true;
                                closeLink(link);
                                continue;
                            }
                            m_cut = Cut::None;
                            // The client's bytes are still queued below; m_cutDone waits until the
                            // answer arrives.
                            link.cutOnAnswer = true;
                        }
                    } else {
                        logLine(m_log.load(), "client %.3f %d %zu\n", logTime(readAt), link.number,
                                bytes.size());
                    }
                    link.toServer.waiting.push_back({readAt + delay, std::move(bytes), false});
                }
                // Queued behind the bytes just read, so those are written before the end closes
                // the link.
                if (!open)
                    link.toServer.waiting.push_back({readAt + delay, {}, true});
            }
            if (serverFd.revents & (POLLIN | POLLHUP | POLLERR)) {
                std::string bytes;
                const bool open = readSide(link.server, bytes);
                if (!bytes.empty()) {
                    if (link.cutOnAnswer) {
                        m_cutDone = true;
                        closeLink(link);
                        continue;
                    }
                    logLine(m_log.load(), "server %.3f %d %zu\n", logTime(readAt), link.number, bytes.size());
                    link.heardServer = true;
                    link.toClient.waiting.push_back({readAt + delay, std::move(bytes), false});
                }
                if (!open)
                    link.toClient.waiting.push_back({readAt + delay, {}, true});
            }
            // With delay 0 a chunk read above is already due and leaves in this same round. An end
            // in either direction closes both sockets, and what still waits is dropped.
            const Clock::time_point writeAt = Clock::now();
            if (!writeDue(link.toServer, writeAt) || !writeDue(link.toClient, writeAt))
                closeLink(link);
        }
        // Sends what came due while the other links were served.
        for (Link& link : links) {
            if (!link.closed &&
                (!writeDue(link.toServer, Clock::now()) || !writeDue(link.toClient, Clock::now())))
                closeLink(link);
        }
    }
    // Runs before the destructor's join returns, so the close lines are logged by then.
    for (Link& link : links)
        closeLink(link);
}
