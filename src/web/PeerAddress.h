#pragma once

#include <QByteArray>

struct sockaddr;

// The address of a connection's client, as the system gave it with the connection (never a header a client
// writes): four bytes of IPv4 (also where it reaches an IPv6 socket mapped), sixteen of IPv6.
namespace PeerAddress
{
// Empty for an address of another family, or none.
QByteArray of(const sockaddr* address);
// Whether the address is this machine's own: 127.0.0.0/8 or ::1.
bool isLoopback(const QByteArray& address);
} // namespace PeerAddress
