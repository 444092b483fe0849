/*
 * Identifies a process by host digest, process id and kernel start time, so that a reused id is
 * not mistaken for the earlier run. The start time is read from /proc, and both the current run
 * and the test for an ended run rest on that reading. A run can be stored as text and read back
 * later to be tested.
 */
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

const ProgramRun& ProgramRun::current()
{
    static const ProgramRun run = [] {
        const qint64 self = QCoreApplication::applicationPid();
        return ofProcess(self, processStartOf(self));
    }();
    return run;
}

ProgramRun ProgramRun::ofProcess(qint64 processId, qint64 processStart)
{
    return ProgramRun{thisWorkstation(), processId, processStart};
}

QString ProgramRun::thisWorkstation()
{
    // Worked out once and then kept, so a host name changed while the program runs does not alter
    // it.
    static const QString workstation = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12));
    return workstation;
}

qint64 ProgramRun::processStartOf(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (processId <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are counted
    // from the last ")"; the start time is the 22nd field, the 20th after the name.
    const QByteArray text = stat.readAll();
    // After the cut the state is at index 0, so field 22 is at index 19. With too few fields,
    // value() gives an empty array, the conversion fails and -1 is returned.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
    bool ok = false;
    const qint64 start = fields.value(19).toLongLong(&ok);
    return ok ? start : -1;
}

bool ProgramRun::isOverHere() const
{
    // A free id reads as -1, which differs from a recorded start of, say, 98765.
    return workstation == thisWorkstation() && processStartOf(processId) != processStart;
}

QString ProgramRun::text(QChar separator) const
{
    return workstation + separator + QString::number(processId) + separator + QString::number(processStart);
}

std::optional<ProgramRun> ProgramRun::fromText(const QString& text, QChar separator)
{
    const QStringList parts = text.split(separator);
    // The separator must not occur in a part: with "-", a start of -1 would split into a fourth.
    if (parts.size() != 3)
        return std::nullopt;
    bool idOk = false;
    bool startOk = false;
    ProgramRun run{parts[0], parts[1].toLongLong(&idOk), parts[2].toLongLong(&startOk)};
    if (!idOk || !startOk || run.processId <= 0)
        return std::nullopt;
    return run;
}
