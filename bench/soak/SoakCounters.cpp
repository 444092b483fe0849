/*
 * Drives the worker processes and turns their output into counts and logs. A slot outlives its
 * processes: its operations done and its tally add up over restarts, while process, log file and
 * pending bytes belong to the current run. A set process pointer means the worker has not yet been
 * seen to end; start() sets it, and poll() and kill() clear it after a last read. Output is read
 * only in those two, through readOutput(), so the owner has to keep calling poll() for progress
 * and ends to show.
 */
#include "SoakCounters.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

SoakCounters::SoakCounters(Setup setup, QRandomGenerator& random)
    : m_setup(std::move(setup)), m_random(random), m_slots(size_t(m_setup.workers))
{
}

SoakCounters::~SoakCounters()
{
    for (Slot& slot : m_slots) {
        if (slot.process)
            kill(slot);
    }
}

// Expects a slot without a process. The new worker gets only what is left: with 1000 operations
// and 400 reported, it is started with 600. Its log has its own number, so worker 1 writes
// worker-1-0.log, then worker-1-1.log.
void SoakCounters::start(int index)
{
    Slot& slot = m_slots[size_t(index)];
    const QString log =
        QDir(m_setup.logFolder).filePath(QStringLiteral("worker-%1-%2.log").arg(index).arg(slot.started++));
    m_logFiles << log;
    slot.log.close();
    slot.log.setFileName(log);
    slot.log.open(QIODevice::WriteOnly | QIODevice::Text);
    QStringList args{QStringLiteral("--worker"), QStringLiteral("--operations"),
                     QString::number(m_setup.operations - slot.done), QStringLiteral("--seed"),
                     QString::number(m_random.generate())};
    args << m_setup.databaseArguments;
    if (index % 2 == 1)
        args << QStringLiteral("--shared");
    // A killed worker may leave half a line, which would otherwise run into the first line of the
    // new one.
    slot.pending.clear();
    slot.process = std::make_unique<QProcess>();
    slot.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    slot.process->setProcessEnvironment(m_setup.environment);
    slot.process->start(QCoreApplication::applicationFilePath(), args);
    slot.process->waitForStarted();
}

void SoakCounters::startAll()
{
    for (int i = 0; i < m_setup.workers; ++i) {
        const Slot& slot = m_slots[size_t(i)];
        if (!slot.process && slot.done < m_setup.operations)
            start(i);
    }
}

int SoakCounters::readOutput(Slot& slot)
{
    slot.pending += slot.process->readAllStandardOutput();
    int reported = 0;
    qsizetype end;
    while ((end = slot.pending.indexOf('\n')) >= 0) {
        const QByteArray line = slot.pending.left(end);
        slot.pending.remove(0, end + 1);
        if (slot.tally.count(line)) {
            ++reported;
            continue;
        }
        slot.log.write(line + '\n');
        slot.log.flush();
    }
    slot.done += reported;
    return reported;
}

int SoakCounters::poll()
{
    int reported = 0;
    for (Slot& slot : m_slots) {
        if (!slot.process)
            continue;
        slot.process->waitForReadyRead(2);
        reported += readOutput(slot);
        if (slot.process->state() == QProcess::NotRunning) {
            // Takes what is still buffered once the worker has ended, before the reset discards
            // it.
            reported += readOutput(slot);
            if (slot.process->exitStatus() != QProcess::NormalExit || slot.process->exitCode() != 0)
                ++m_failed;
            slot.process.reset();
        }
    }
    return reported;
}

bool SoakCounters::running() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return bool(slot.process); });
}

int SoakCounters::leastDone() const
{
    int least = m_setup.operations;
    for (const Slot& slot : m_slots)
        least = std::min(least, slot.done);
    return least;
}

int SoakCounters::doneInAll() const
{
    int done = 0;
    for (const Slot& slot : m_slots)
        done += slot.done;
    return done;
}

// Reads after the process has ended, so operations reported just before the signal still count and
// are not repeated. They show in doneInAll() but not in what poll() returns.
void SoakCounters::kill(Slot& slot)
{
    slot.process->kill(); // SIGKILL
    slot.process->waitForFinished();
    readOutput(slot);
    slot.process.reset();
    ++m_killed;
}

void SoakCounters::killOne()
{
    std::vector<int> alive;
    for (int i = 0; i < m_setup.workers; ++i) {
        if (m_slots[size_t(i)].process && m_slots[size_t(i)].done < m_setup.operations)
            alive.push_back(i);
    }
    if (alive.empty())
        return;
    const int victim = alive[m_random.bounded(quint32(alive.size()))];
    kill(m_slots[size_t(victim)]);
    // The last read in kill() may have brought the count up to the full number, leaving nothing to
    // start for.
    if (m_slots[size_t(victim)].done < m_setup.operations)
        start(victim);
}

void SoakCounters::killAll()
{
    // Every worker gets its signal before any is waited for: the power goes for all of them at once.
    for (Slot& slot : m_slots) {
        if (slot.process)
            slot.process->kill();
    }
    for (Slot& slot : m_slots) {
        // Signals again, which does no harm, then waits, reads the rest and counts the kill.
        if (slot.process)
            kill(slot);
    }
}

SoakWorker::Tally SoakCounters::tally() const
{
    SoakWorker::Tally sum;
    for (const Slot& slot : m_slots) {
        for (int i = 0; i < SoakWorker::OperationCount; ++i) {
            sum.saved[i] += slot.tally.saved[i];
            sum.refused[i] += slot.tally.refused[i];
        }
        sum.full += slot.tally.full;
        sum.lost += slot.tally.lost;
        sum.errors += slot.tally.errors;
    }
    return sum;
}
