#include "TwoMachines.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace
{

QString half(bool second)
{
    // The machine's processors, not those this process may run on: a pinned process counts the same halves.
    const int processors = std::max(2, int(::sysconf(_SC_NPROCESSORS_ONLN)));
    const int middle = processors / 2;
    const int from = second ? middle : 0;
    const int to = second ? processors - 1 : middle - 1;
    return from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to);
}

// taskset's words of what it changed stay out of the output: the catalogue's process writes its port there.
bool pin(qint64 pid, const QString& processors)
{
    QProcess taskset;
    taskset.start(QStringLiteral("taskset"),
                  {QStringLiteral("-a"), QStringLiteral("-cp"), processors, QString::number(pid)});
    return taskset.waitForFinished(30000) && taskset.exitStatus() == QProcess::NormalExit &&
           taskset.exitCode() == 0;
}

// The processes whose parent is `parent`.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The parent is the second field after the command's closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent)
            children << pid;
    }
    return children;
}

} // namespace

namespace TwoMachines
{

QString first()
{
    return half(false);
}

QString second()
{
    return half(true);
}

bool pinSelf(const QString& processors)
{
    return pin(::getpid(), processors);
}

bool pinServer(const QString& dataFolder, const QString& processors)
{
    QFile pidFile(QDir(dataFolder).filePath(QStringLiteral("postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    if (postmaster <= 0 || !pin(postmaster, processors))
        return false;
    bool all = true;
    for (const qint64 child : childrenOf(postmaster))
        all = pin(child, processors) && all;
    return all;
}

QStringList launcher(const QString& processors)
{
    return {QStringLiteral("taskset"), QStringLiteral("-c"), processors};
}

} // namespace TwoMachines
