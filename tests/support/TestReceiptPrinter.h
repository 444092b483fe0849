#pragma once

// A receipt printer of the tests' own, on a thread of its own: on a free loopback port (a network printer)
// or behind a pseudo-terminal (a printer on a serial port). It keeps every byte it reads and answers the
// real-time request of the paper's state (DLE EOT 4) as a printer does, once it has read the request:
//   Answering  reads at once, paper in;
//   PaperOut   reads at once, its paper ended;
//   RunsOut    reads at once, paper in at the first request and ended from the second;
//   Slow       reads one byte a second;
//   Silent     takes the connection and reads nothing;
//   Mute       reads at once and never answers the status request.
// offPlace() names a loopback port nothing listens on: a printer switched off.

#include "RawPrinterPlace.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TestReceiptPrinter
{
public:
    enum class Mode { Answering, PaperOut, RunsOut, Slow, Silent, Mute };

    static std::unique_ptr<TestReceiptPrinter> network(Mode mode = Mode::Answering);
    static std::unique_ptr<TestReceiptPrinter> serial(Mode mode = Mode::Answering);
    static RawPrinterPlace offPlace();

    ~TestReceiptPrinter();
    TestReceiptPrinter(const TestReceiptPrinter&) = delete;
    TestReceiptPrinter& operator=(const TestReceiptPrinter&) = delete;

    RawPrinterPlace place() const { return m_place; }
    void setMode(Mode mode) { m_mode = mode; }

    // Every byte read, status requests included; each connection's bytes (network).
    QByteArray received() const;
    QList<QByteArray> connections() const;
    // The jobs read so far: the bytes between the status requests' answers, without the requests (a job
    // begins with ESC @).
    QList<QByteArray> jobs() const;
    // Waits until `count` jobs have begun to come; false after the time-out.
    bool waitForJobs(int count, int timeoutMs = 5000) const;
    void clear();

private:
    explicit TestReceiptPrinter(Mode mode);
    void run();
    void serve(int fd, qsizetype connection);

    std::atomic<Mode> m_mode;
    RawPrinterPlace m_place;
    int m_listener = -1;
    int m_master = -1;
    int m_slave = -1; // kept open, so the terminal stays up between the program's opens
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_requests = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_connections;
    std::thread m_thread;
};
