#pragma once

#include <QString>

// Where a printer that takes raw bytes (a receipt printer) is reached: a network printer's address and
// port, a device file (a USB printer's "/dev/usb/lp0", a serial port), or a raw CUPS queue by its name.
struct RawPrinterPlace {
    enum class Kind { None, Network, Device, Queue };
    static constexpr int DefaultPort = 9100;

    Kind kind = Kind::None;
    QString host;
    int port = DefaultPort;
    QString device;
    QString queue;

    bool isSet() const { return kind != Kind::None; }
    // Whether the place can be used as it stands: a network printer needs its address and a port from 1
    // to 65535, a device its absolute path, a queue a CUPS queue's name.
    bool isComplete() const;
    // The place as messages name it: "192.168.1.50:9100", "/dev/usb/lp0", "CUPS queue thermal".
    QString description() const;

    // A CUPS queue's name: printable characters but blanks, "/", "\", quotes, "," and "#", at most 127 of
    // them, and not beginning with "-" (it is handed to "lp" as an argument of its own).
    static bool isQueueName(const QString& name);
};
