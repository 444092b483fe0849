/*
 * Converts between the written form of a listening address and its parts, with brackets around
 * IPv6 hosts and no others.
 */
#include "ListenAddress.h"

ListenAddress ListenAddress::loopback()
{
    return ListenAddress{QHostAddress(QHostAddress::LocalHost), DefaultPort};
}

std::optional<ListenAddress> ListenAddress::parse(const QString& text)
{
    // The last colon is the port's, as an IPv6 host has its own: "[::1]:8080" splits into "[::1]"
    // and "8080". A colon at 0 would leave no host.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 1)
        return std::nullopt;
    QString host = text.left(colon);
    const QString port = text.mid(colon + 1);
    const bool bracketed = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    bool number = false;
    const uint portNumber = port.toUInt(&number);
    // The number conversion alone would accept a leading plus sign or space, hence the digit test;
    // the length test refuses padded ports such as 008080.
    if (!number || port.isEmpty() || port.size() > 5 || portNumber > 65535 || !port.front().isDigit())
        return std::nullopt;
    QHostAddress address;
    // An address with a scope, such as "fe80::1%eth0", is refused.
    if (!address.setAddress(host) || !address.scopeId().isEmpty())
        return std::nullopt;
    // An IPv6 address is written in brackets, so that its own colons are not taken for the port's.
    if ((address.protocol() == QAbstractSocket::IPv6Protocol) != bracketed)
        return std::nullopt;
    return ListenAddress{address, quint16(portNumber)};
}

QString ListenAddress::text() const
{
    const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                                 : host.toString();
    return hostText + QLatin1Char(':') + QString::number(port);
}
