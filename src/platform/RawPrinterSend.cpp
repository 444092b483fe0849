#include "RawPrinterSend.h"

#include "EscPosWriter.h"

#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace
{

using Clock = std::chrono::steady_clock;

class TimeLimit
{
public:
    explicit TimeLimit(std::chrono::milliseconds within) : m_end(Clock::now() + within) {}
    // This limit, or one `within` from now where that comes first.
    TimeLimit sooner(std::chrono::milliseconds within) const
    {
        TimeLimit limit(within);
        limit.m_end = std::min(limit.m_end, m_end);
        return limit;
    }
    int msLeft() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    Clock::time_point m_end;
};

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A write to a pipe or a device whose reader has gone raises SIGPIPE, which would end the program: while
// one lives it is held back on this thread, and one raised meanwhile is taken back before it is let go.
class BrokenPipeHeld
{
public:
    BrokenPipeHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~BrokenPipeHeld()
    {
        if (!m_wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_before;
    bool m_wasPending = false;
};

RawPrinterAnswer noAnswer()
{
    return {RawPrinterAnswer::Outcome::NoAnswer, QString(), false};
}

RawPrinterAnswer taken()
{
    return {RawPrinterAnswer::Outcome::Taken, QString(), true};
}

RawPrinterAnswer unusable(const QString& detail)
{
    return {RawPrinterAnswer::Outcome::Unusable, detail, false};
}

RawPrinterAnswer unusable(int error)
{
    return unusable(QString::fromLocal8Bit(std::strerror(error)));
}

// Waits until the descriptor is ready for the events, or the deadline has passed.
bool ready(int fd, short events, const TimeLimit& deadline)
{
    for (;;) {
        pollfd watched{fd, events, 0};
        const int got = ::poll(&watched, 1, deadline.msLeft());
        if (got > 0)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

// True once every byte is written; `written` counts those that went out either way.
bool writeAll(int fd, const QByteArray& bytes, const TimeLimit& deadline, qsizetype* written = nullptr)
{
    const BrokenPipeHeld held;
    qsizetype scratch = 0;
    qsizetype& done = written ? *written : scratch;
    done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote > 0) {
            done += wrote;
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!ready(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// The printer's answer to the real-time request of its paper sensor's state.
struct PaperStatus {
    enum class Kind {
        Answered, // `byte` is its answer
        Silent,   // the request went, no answer came within the wait
        Gone,     // the request could not be sent, or the printer closed the connection
    };
    Kind kind = Kind::Gone;
    char byte = 0;
};

// The paper sensor's state as the printer answers the real-time request within the wait. Bytes the printer
// sent before the request are passed over.
PaperStatus paperStatus(int fd, const TimeLimit& wait)
{
    using Kind = PaperStatus::Kind;
    char byte = 0;
    while (::read(fd, &byte, 1) == 1) {
    }
    if (!writeAll(fd, EscPosWriter::paperStatusRequest(), wait))
        return {Kind::Gone};
    for (;;) {
        if (!ready(fd, POLLIN, wait))
            return {Kind::Silent};
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1 && EscPosWriter::isStatusByte(byte))
            return {Kind::Answered, byte};
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return {Kind::Gone};
    }
}

// The job over an open connection; a printer that answers its status is asked before and after it, one
// that does not answer before the job within the status wait is handed the job unconfirmed.
RawPrinterAnswer exchange(int fd, const QByteArray& job, bool asksStatus, const TimeLimit& deadline)
{
    using Kind = PaperStatus::Kind;
    const RawPrinterAnswer paperOut{RawPrinterAnswer::Outcome::PaperOut, QString(), false};
    bool confirms = false;
    if (asksStatus) {
        const PaperStatus before = paperStatus(fd, deadline.sooner(RawPrinterSend::StatusWait));
        if (before.kind == Kind::Gone)
            return noAnswer();
        if (before.kind == Kind::Answered && EscPosWriter::tellsPaperOut(before.byte))
            return paperOut;
        confirms = before.kind == Kind::Answered;
    }
    const RawPrinterAnswer unconfirmed{RawPrinterAnswer::Outcome::Unconfirmed, QString(), true};
    qsizetype written = 0;
    if (!writeAll(fd, job, deadline, &written))
        return written > 0 ? unconfirmed : noAnswer();
    if (!asksStatus)
        return taken();
    if (!confirms)
        return unconfirmed;
    const PaperStatus after = paperStatus(fd, deadline);
    if (after.kind != Kind::Answered)
        return unconfirmed;
    if (EscPosWriter::tellsPaperOut(after.byte))
        return {RawPrinterAnswer::Outcome::PaperOut, QString(), true};
    return taken();
}

// A connection made without waiting longer than the deadline; -1 when none could be made.
int connectWithin(const addrinfo& address, const TimeLimit& deadline)
{
    Descriptor socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (socket.get() < 0)
        return -1;
    if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS || !ready(socket.get(), POLLOUT, deadline))
            return -1;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return -1;
    }
    // The status request after the job goes at once, not held back for the job's acknowledgement.
    const int on = 1;
    setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket.release();
}

RawPrinterAnswer sendToNetwork(const RawPrinterPlace& place, const QByteArray& job, const TimeLimit& deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = place.host.trimmed().toUtf8();
    const QByteArray port = QByteArray::number(place.port);
    const int resolved = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
    if (resolved != 0)
        return unusable(QString::fromLocal8Bit(gai_strerror(resolved)));
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    for (const addrinfo* address = found; address; address = address->ai_next) {
        Descriptor connection(connectWithin(*address, deadline));
        if (connection.get() >= 0)
            return exchange(connection.get(), job, true, deadline);
    }
    return noAnswer();
}

RawPrinterAnswer sendToDevice(const RawPrinterPlace& place, const QByteArray& job, const TimeLimit& deadline)
{
    const QByteArray path = place.device.toLocal8Bit();
    // Never made: a device that is not there is not created as a file. Appended to, so a plain file
    // standing for a printer keeps every job.
    constexpr int Flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_APPEND;
    Descriptor device(::open(path.constData(), O_RDWR | Flags));
    if (device.get() < 0)
        device.reset(::open(path.constData(), O_WRONLY | Flags));
    if (device.get() < 0)
        return errno == ENXIO ? noAnswer() : unusable(errno);
    // A serial port passes the bytes through untouched, at the speed it is set to, and gives the printer's
    // answers back: the status is asked over it.
    termios port{};
    const bool serial = ::isatty(device.get()) && ::tcgetattr(device.get(), &port) == 0;
    if (serial) {
        const speed_t in = cfgetispeed(&port);
        const speed_t out = cfgetospeed(&port);
        cfmakeraw(&port);
        cfsetispeed(&port, in);
        cfsetospeed(&port, out);
        ::tcsetattr(device.get(), TCSANOW, &port);
    }
    const bool readable = (::fcntl(device.get(), F_GETFL) & O_ACCMODE) == O_RDWR;
    return exchange(device.get(), job, serial && readable, deadline);
}

RawPrinterAnswer sendToQueue(const RawPrinterPlace& place, const QByteArray& job, const TimeLimit& deadline)
{
    if (!RawPrinterPlace::isQueueName(place.queue))
        return unusable(QStringLiteral("no such queue"));
    QProcess lp;
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), place.queue, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(deadline.msLeft()))
        return unusable(lp.errorString());
    lp.write(job);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(deadline.msLeft())) {
        lp.kill();
        lp.waitForFinished(1000);
        return noAnswer();
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString words = QString::fromLocal8Bit(lp.readAllStandardError()).simplified();
        return unusable(words.isEmpty() ? QStringLiteral("lp ended with %1").arg(lp.exitCode()) : words);
    }
    return taken();
}

} // namespace

namespace RawPrinterSend
{

RawPrinterAnswer send(const RawPrinterPlace& place, const QByteArray& job, std::chrono::milliseconds within)
{
    const TimeLimit deadline(within);
    switch (place.kind) {
    case RawPrinterPlace::Kind::None:
        return unusable(QStringLiteral("no printer is set"));
    case RawPrinterPlace::Kind::Network:
        return sendToNetwork(place, job, deadline);
    case RawPrinterPlace::Kind::Device:
        return sendToDevice(place, job, deadline);
    case RawPrinterPlace::Kind::Queue:
        return sendToQueue(place, job, deadline);
    }
    return noAnswer();
}

} // namespace RawPrinterSend
