#pragma once

#include "SoakWorker.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStringList>

#include <memory>
#include <vector>

// The soak's counters: one worker process per counter (bench_soak --worker, see SoakWorker.h), each with
// the operations it has left. A worker killed, alone or in a power cut, is started again for the rest of
// them. What the workers print comes through a pipe: their operation lines are counted, their log lines
// kept in a file per worker process.
class SoakCounters
{
public:
    struct Setup {
        int workers = 4;
        int operations = 1000;           // per counter
        QStringList databaseArguments;   // how the workers reach the database
        QProcessEnvironment environment; // the workers'
        QString logFolder;
    };

    SoakCounters(Setup setup, QRandomGenerator& random);
    ~SoakCounters();
    SoakCounters(const SoakCounters&) = delete;
    SoakCounters& operator=(const SoakCounters&) = delete;

    // Starts a worker for every counter with operations left and none running. The odd counters draw from
    // the shared pool.
    void startAll();
    // Waits a moment for the workers' output and reads it; answers how many operations they reported.
    int poll();
    bool running() const;
    // The fewest operations a counter has reported so far, and those of all counters.
    int leastDone() const;
    int doneInAll() const;
    // Kills one worker with operations left, chosen at random (SIGKILL), and starts it again.
    void killOne();
    // Kills every worker at once (SIGKILL); none starts again before startAll().
    void killAll();

    SoakWorker::Tally tally() const;
    int killed() const { return m_killed; }
    int failed() const { return m_failed; } // workers that ended with an error
    const QStringList& logFiles() const { return m_logFiles; }

private:
    struct Slot {
        std::unique_ptr<QProcess> process;
        QFile log;
        int done = 0;
        int started = 0;
        QByteArray pending; // output not yet a whole line
        SoakWorker::Tally tally;
    };

    void start(int index);
    int readOutput(Slot& slot);
    void kill(Slot& slot);

    Setup m_setup;
    QRandomGenerator& m_random;
    std::vector<Slot> m_slots;
    QStringList m_logFiles;
    int m_killed = 0;
    int m_failed = 0;
};
