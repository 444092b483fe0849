/*
 * Reduces a socket address to its bare bytes in network order, so that one IPv4 client compares
 * equal over both kinds of socket.
 */
#include "PeerAddress.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

QByteArray PeerAddress::of(const sockaddr* address)
{
    if (!address)
        return {};
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return QByteArray(reinterpret_cast<const char*>(&v4->sin_addr), sizeof v4->sin_addr);
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const QByteArray bytes(reinterpret_cast<const char*>(&v6->sin6_addr), sizeof v6->sin6_addr);
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) ? bytes.right(4) : bytes;
    }
    return {};
}

bool PeerAddress::isLoopback(const QByteArray& address)
{
    if (address.size() == 4)
        return quint8(address.at(0)) == 127;
    // The size is tested first, so the comparison never reads past a shorter array.
    return address.size() == sizeof in6addr_loopback &&
           std::memcmp(address.constData(), &in6addr_loopback, sizeof in6addr_loopback) == 0;
}
