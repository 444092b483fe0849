#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

// A client that speaks HTTP over a plain socket, byte by byte where a test needs it: requests no library
// would send (oversized, half-sent, held open), from a loopback address of the test's choice.
namespace RawHttp
{

// A connected socket, bound first to `from` (any address of 127.0.0.0/8 reaches the server's loopback
// address from a client address of its own); -1 where it cannot connect.
int connectTo(quint16 port, const char* from = "127.0.0.1");
bool sendAll(int socket, const QByteArray& bytes);
// Reads one answer: its status line, headers and the body its Content-Length gives (none for HEAD).
struct Answer {
    int status = 0; // 0: the connection ended or timed out before an answer
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};
Answer readAnswer(int socket, bool head = false, std::chrono::milliseconds wait = std::chrono::seconds(10));
// Sends the request on a new connection and reads its answer.
Answer exchange(quint16 port, const QByteArray& request, const char* from = "127.0.0.1");
// GET of a target with the headers a browser sends.
QByteArray get(const QByteArray& target, const QByteArray& method = "GET");
// Whether the server has closed the connection (end of file or reset) within `wait`; what it sent before
// is passed over.
bool closedWithin(int socket, std::chrono::milliseconds wait);
void close(int socket);

} // namespace RawHttp
