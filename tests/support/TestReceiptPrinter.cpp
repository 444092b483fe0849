/*
 * Plays a receipt printer for tests, on a loopback TCP port or a pseudo-terminal. A factory opens
 * the descriptors, fills in the place to print to and starts a thread, in which run takes
 * connections and serve reads them and answers status requests as the mode says. The bytes gather
 * in m_connections under m_mutex, where the test reads them. To stop, the destructor writes to a
 * pipe that the thread's polls also watch.
 */
#include "TestReceiptPrinter.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace
{

constexpr char DLE = 0x10;
constexpr char EOT = 0x04;
constexpr char PaperIn = 0x12;
// Differs from PaperIn only in bits 5 and 6: 0x12 | 0x60 = 0x72.
constexpr char PaperEnded = 0x72;

// Port 0 lets the system choose a free port, which portOf then reads back. The caller owns the
// descriptor; -1 means there is none.
int loopbackSocket(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int portOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

RawPrinterPlace networkPlace(int port)
{
    RawPrinterPlace place;
    place.kind = RawPrinterPlace::Kind::Network;
    place.host = QStringLiteral("127.0.0.1");
    place.port = port;
    return place;
}

} // namespace

TestReceiptPrinter::TestReceiptPrinter(Mode mode) : m_mode(mode)
{
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        m_stop[0] = m_stop[1] = -1;
}

TestReceiptPrinter::~TestReceiptPrinter()
{
    // The byte is never read, so the pipe stays readable: it ends the poll in serve and then the
    // next one in run.
    if (m_stop[1] >= 0) {
        [[maybe_unused]] const ssize_t wrote = ::write(m_stop[1], "x", 1);
    }
    // The thread must be gone before the descriptors are closed, or it could still be polling or
    // reading them.
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_listener, m_master, m_slave, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::unique_ptr<TestReceiptPrinter> TestReceiptPrinter::network(Mode mode)
{
    std::unique_ptr<TestReceiptPrinter> printer(new TestReceiptPrinter(mode));
    printer->m_listener = loopbackSocket(0);
    if (printer->m_listener < 0 || ::listen(printer->m_listener, 8) != 0)
        return nullptr;
    printer->m_place = networkPlace(portOf(printer->m_listener));
    // The thread starts last because it uses the descriptors without a lock. On the earlier
    // returns the destructor closes what was opened.
    printer->m_thread = std::thread([p = printer.get()] { p->run(); });
    return printer;
}

std::unique_ptr<TestReceiptPrinter> TestReceiptPrinter::serial(Mode mode)
{
    std::unique_ptr<TestReceiptPrinter> printer(new TestReceiptPrinter(mode));
    printer->m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (printer->m_master < 0 || ::grantpt(printer->m_master) != 0 || ::unlockpt(printer->m_master) != 0)
        return nullptr;
    const char* name = ::ptsname(printer->m_master);
    if (!name)
        return nullptr;
    // Keeping this side open holds the terminal up between the program's own openings; on Linux,
    // reading the master fails with EIO when no one has the other side open.
    printer->m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (printer->m_slave < 0)
        return nullptr;
    printer->m_place.kind = RawPrinterPlace::Kind::Device;
    printer->m_place.device = QString::fromLocal8Bit(name);
    // A terminal counts as one connection, number 0. Its entry must exist before the thread
    // starts, since serve writes to it by index.
    printer->m_connections << QByteArray();
    printer->m_thread = std::thread([p = printer.get()] { p->run(); });
    return printer;
}

RawPrinterPlace TestReceiptPrinter::offPlace()
{
    // A port the system hands out as free, let go again: nothing listens there.
    const int fd = loopbackSocket(0);
    const int port = portOf(fd);
    ::close(fd);
    return networkPlace(port);
}

void TestReceiptPrinter::run()
{
    if (m_master >= 0) {
        serve(m_master, 0);
        return;
    }
    // Serves one connection at a time; further ones wait in the listen queue. After an interrupted
    // poll, revents is still 0 and the loop simply polls again.
    for (;;) {
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
        if (!(watched[0].revents & POLLIN))
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        qsizetype index = 0;
        {
            const std::lock_guard lock(m_mutex);
            index = m_connections.size();
            m_connections << QByteArray();
        }
        serve(connection, index);
        ::close(connection);
    }
}

// Reads the connection until it closes (or the printer stops), a byte a second when slow, and answers each
// status request once it has read it.
void TestReceiptPrinter::serve(int fd, qsizetype connection)
{
    // Outlives a single read, so a request split over several reads is still recognised, as
    // happens byte by byte in slow mode. After 0x10 and 0x04 it holds 0x1004, and the next byte
    // triggers the answer.
    int lastTwo = 0;
    for (;;) {
        const Mode mode = m_mode;
        const bool silent = mode == Mode::Silent;
        // A silent printer asks for no input events, so what is sent stays unread, yet poll still
        // reports a hang-up or the stop.
        pollfd watched[2] = {{fd, short(silent ? 0 : POLLIN), 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
        if (!(watched[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, mode == Mode::Slow ? 1 : sizeof buffer);
        if (got <= 0) {
            if (m_master >= 0 && (got == 0 || errno == EIO || errno == EAGAIN)) {
                QThread::msleep(5); // the program closed its side of the terminal
                continue;
            }
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char byte = buffer[i];
            {
                const std::lock_guard lock(m_mutex);
                m_connections[connection] += byte;
            }
            // DLE EOT and the request's number: every request is answered with the paper's state.
            if (mode != Mode::Mute && ((lastTwo >> 8) & 0xFF) == DLE && (lastTwo & 0xFF) == EOT) {
                const int request = m_requests++;
                // Requests are counted from 0 across connections, so in RunsOut the first is
                // answered with PaperIn and later ones with PaperEnded.
                const bool ended = mode == Mode::PaperOut || (mode == Mode::RunsOut && request > 0);
                const char answer = ended ? PaperEnded : PaperIn;
                [[maybe_unused]] const ssize_t wrote = ::write(fd, &answer, 1);
            }
            // Without the cast, a byte above 0x7F could be negative and would overwrite the older
            // byte with 0xFF.
            lastTwo = ((lastTwo << 8) | static_cast<unsigned char>(byte)) & 0xFFFF;
        }
        if (mode == Mode::Slow) {
            pollfd stop{m_stop[0], POLLIN, 0};
            // Waits the second on the stop pipe rather than sleeping, so the destructor is not
            // held up.
            if (::poll(&stop, 1, 1000) > 0)
                return;
        }
    }
}

QByteArray TestReceiptPrinter::received() const
{
    const std::lock_guard lock(m_mutex);
    QByteArray all;
    for (const QByteArray& bytes : m_connections)
        all += bytes;
    return all;
}

QList<QByteArray> TestReceiptPrinter::connections() const
{
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

QList<QByteArray> TestReceiptPrinter::jobs() const
{
    QByteArray all = received();
    // Status requests can fall in the middle of a job, so they are taken out before the split.
    all.replace(QByteArrayLiteral("\x10\x04\x04"), QByteArray());
    QList<QByteArray> found;
    // ESC @ begins a job, and bytes before the first one are dropped. For ESC @ A ESC @ B the
    // starts are 0 and 3, giving two jobs of three bytes.
    qsizetype start = all.indexOf(QByteArrayLiteral("\x1b@"));
    while (start >= 0) {
        const qsizetype next = all.indexOf(QByteArrayLiteral("\x1b@"), start + 2);
        found << all.mid(start, next < 0 ? -1 : next - start);
        start = next;
    }
    return found;
}

bool TestReceiptPrinter::waitForJobs(int count, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    // A job counts as soon as its ESC @ has arrived, so the last one may still be growing when
    // this returns true.
    while (jobs().size() < count) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

void TestReceiptPrinter::clear()
{
    const std::lock_guard lock(m_mutex);
    // Empties the entries but keeps the list, because serve may still be adding to one of them by
    // its index.
    for (QByteArray& bytes : m_connections)
        bytes.clear();
}
