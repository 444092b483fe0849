/*
 * Checks and words the place of a raw printer. Only the fields that belong to the chosen kind are
 * looked at, so leftovers in the others do no harm.
 */
#include "RawPrinterPlace.h"

#include <QDir>

bool RawPrinterPlace::isComplete() const
{
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Network:
        return !host.trimmed().isEmpty() && !host.trimmed().contains(u' ') && port >= 1 && port <= 65535;
    case Kind::Device:
        // The size test refuses "/" alone.
        return QDir::isAbsolutePath(device) && device.size() > 1;
    case Kind::Queue:
        return isQueueName(queue);
    }
    return false;
}

QString RawPrinterPlace::description() const
{
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::Network: {
        const QString address = host.trimmed();
        // An IPv6 address is bracketed before its port, as in an address bar.
        const bool bracketed = address.contains(u':') && !address.startsWith(u'[');
        // "fe80::1" with port 9100 becomes "[fe80::1]:9100"; a host already in brackets keeps its
        // own.
        return (bracketed ? QStringLiteral("[%1]").arg(address) : address) + u':' + QString::number(port);
    }
    case Kind::Device:
        return device;
    case Kind::Queue:
        return QStringLiteral("CUPS queue ") + queue;
    }
    return QString();
}

bool RawPrinterPlace::isQueueName(const QString& name)
{
    if (name.isEmpty() || name.size() > 127 || name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        // The test goes by UTF-16 unit, so a character stored as a surrogate pair is refused as
        // unprintable.
        if (!c.isPrint() || c.isSpace() || QStringLiteral("/\\'\",#").contains(c))
            return false;
    }
    return true;
}
