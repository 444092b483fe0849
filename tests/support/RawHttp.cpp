/*
 * Speaks HTTP/1.1 over blocking IPv4 sockets on the loopback address. exchange() does a whole
 * round: it connects, sends the request, reads one answer and closes; a test that needs control in
 * between calls those steps itself and then owns the descriptor until it calls close(). Reading
 * works against a fixed end time, and a failure shows as -1, false or an answer with status 0, not
 * as an exception.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
using Clock = std::chrono::steady_clock;

// Held at 0 because poll() takes a negative time-out as a wait without end.
int remainingMs(Clock::time_point end)
{
    return int(
        std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}
} // namespace

namespace RawHttp
{

int connectTo(quint16 port, const char* from)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    // The local port stays 0, so the system picks a free one, and binding before connecting fixes
    // the address the server sees, such as 127.0.0.2.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

bool sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send() may take just part of the bytes, so the loop continues from `sent`. MSG_NOSIGNAL
        // turns a connection closed by the server into an error result; the SIGPIPE raised
        // otherwise would end the test program.
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray Answer::header(const QByteArray& name) const
{
    // Splitting at "\n" leaves a "\r" on the lines, which trimmed() removes. The first header of
    // the name wins, and later colons stay in the value.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

Answer readAnswer(int socket, bool head, std::chrono::milliseconds wait)
{
    const Clock::time_point end = Clock::now() + wait;
    QByteArray received;
    Answer answer;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    while (true) {
        if (headEnd < 0) {
            headEnd = received.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                answer.head = received.left(headEnd);
                const QByteArray statusLine = answer.head.left(answer.head.indexOf("\r\n"));
                // "HTTP/1.1 404 Not Found" gives 404; a line without a second word gives 0.
                answer.status = statusLine.split(' ').value(1).toInt();
                bool number = false;
                length = answer.header("Content-Length").toLongLong(&number);
                // An answer to HEAD may state the length of a body that is not sent, and waiting
                // for it would run into the time-out. Without a readable Content-Length the body
                // is taken as empty.
                if (!number || head)
                    length = 0;
            }
        }
        // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a length of 20,
        // the answer is complete at 124 bytes. Bytes beyond that are dropped.
        if (headEnd >= 0 && received.size() - headEnd - 4 >= length) {
            answer.body = received.mid(headEnd + 4, length);
            return answer;
        }
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(end)) <= 0)
            return {};
        char buffer[65536];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        received.append(buffer, n);
    }
}

Answer exchange(quint16 port, const QByteArray& request, const char* from)
{
    const int s = connectTo(port, from);
    if (s < 0)
        return {};
    Answer answer;
    if (sendAll(s, request))
        answer = readAnswer(s, request.startsWith("HEAD "));
    // Inside this namespace the name means RawHttp::close(), not the system's call.
    close(s);
    return answer;
}

QByteArray get(const QByteArray& target, const QByteArray& method)
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nUser-Agent: test\r\nAccept: */*\r\n\r\n";
}

bool closedWithin(int socket, std::chrono::milliseconds wait)
{
    const Clock::time_point end = Clock::now() + wait;
    while (true) {
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(end));
        if (ready <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 is an orderly end and an error such as a reset counts as closed too, whereas an
        // interrupted or empty read says nothing about the connection and the loop goes on.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
}

void close(int socket)
{
    if (socket >= 0)
        ::close(socket);
}

} // namespace RawHttp
