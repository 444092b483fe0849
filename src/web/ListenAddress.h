#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// Where the catalogue listens: a numeric address and a port, written "127.0.0.1:8080" or "[::1]:8080".
struct ListenAddress {
    QHostAddress host;
    quint16 port = 0;

    static constexpr quint16 DefaultPort = 8080;
    // The loopback address on the default port: reached from this machine only.
    static ListenAddress loopback();
    // Nothing where the text is not ADDRESS:PORT with a numeric address and a port from 0 to 65535.
    static std::optional<ListenAddress> parse(const QString& text);
    QString text() const;
};
