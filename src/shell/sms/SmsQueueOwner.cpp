#include "SmsQueueOwner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#include <utility>

namespace SmsQueueOwner
{

namespace
{
QString& actedMark()
{
    static QString mark;
    return mark;
}
} // namespace

QString workstationPrefix()
{
    static const QString prefix =
        QString::fromLatin1(
            QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .left(12)) +
        QLatin1Char(':');
    return prefix;
}

QString markFor(qint64 processId, qint64 start)
{
    return workstationPrefix() + QString::number(processId) + QLatin1Char(':') + QString::number(start);
}

qint64 processStart(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (processId <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are counted
    // from the last ")"; the start time is the 22nd field, the 20th after the name.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
    bool ok = false;
    const qint64 start = fields.value(19).toLongLong(&ok);
    return ok ? start : -1;
}

QString current()
{
    static const QString mark = [] {
        const qint64 self = QCoreApplication::applicationPid();
        return markFor(self, processStart(self));
    }();
    return actedMark().isEmpty() ? mark : actedMark();
}

ActingAs::ActingAs(const QString& mark) : m_previous(std::exchange(actedMark(), mark)) {}

ActingAs::~ActingAs()
{
    actedMark() = m_previous;
}

bool isEndedRunHere(const QString& mark)
{
    if (!mark.startsWith(workstationPrefix()))
        return false;
    const QStringList parts = mark.mid(workstationPrefix().size()).split(QLatin1Char(':'));
    bool idOk = false;
    bool startOk = false;
    const qint64 processId = parts.value(0).toLongLong(&idOk);
    const qint64 start = parts.value(1).toLongLong(&startOk);
    if (parts.size() != 2 || !idOk || !startOk || processId <= 0)
        return false;
    return processStart(processId) != start;
}

} // namespace SmsQueueOwner
