#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// wrk, the HTTP load tool (Debian's package "wrk"), loading the catalogue's server with searches: the
// targets in turn over its connections (each of its threads its share of them, none asked twice before the
// list is through), as many as it can, or paced to a number of searches a second in all, as a shop's
// visitors come.
class WrkLoad
{
public:
    struct Options {
        int connections = 50;
        int seconds = 20;
        // Below the counters' priority (ServingPriority::Niceness), standing for visitors on machines of
        // their own.
        bool nice = false;
        // The searches a second of all the connections together; 0: as many as the server answers.
        double perSecond = 0;
        // The processors it runs on, as taskset names them; empty: any.
        QString processors;
    };

    // Its figures: the 99th percentile of the answers' times, the answers a second, and those that failed
    // (answers not 200, connections broken, timeouts).
    struct Result {
        double p99Ms = 0;
        double perSecond = 0;
        qint64 requests = 0;
        qint64 failed = 0;
    };

    // Starts loading the server on the loopback's `port` at once.
    WrkLoad(quint16 port, const QStringList& targets, const Options& options);
    // Stops it early where it still runs.
    ~WrkLoad();
    WrkLoad(const WrkLoad&) = delete;
    WrkLoad& operator=(const WrkLoad&) = delete;

    // Waits for its end and reads its figures; one failure where it gave none.
    Result result();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_seconds = 0;
};
