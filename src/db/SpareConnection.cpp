/*
 * Runs jobs on a few database connections, each opened, used and closed on a worker thread of its
 * own. A job is put in its lane's queue and a future is handed back; the worker takes the queue in
 * order and opens or replaces its connection as the job's settings require. One mutex guards the
 * table of workers, and another in each worker guards its queue. Neither is held while a job runs.
 * Workers are made at a lane's first use and ended by a routine of the application's shutdown.
 */
#include "SpareConnection.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// A difference in one of these fields makes the lane reopen its connection; a setting that is not
// compared here does not.
bool sameDatabase(const ConnectionSettings& a, const ConnectionSettings& b)
{
    return a.backend == b.backend && a.sqliteFile == b.sqliteFile && a.host == b.host && a.port == b.port &&
           a.databaseName == b.databaseName && a.user == b.user && a.password == b.password &&
           a.serverAuthority == b.serverAuthority;
}

// The thread that owns the connection (a database connection is used on the thread that opened it) and
// runs the jobs in turn.
class Worker
{
public:
    Worker() : m_thread([this] { loop(); }) {}
    // Jobs already queued still run before the thread ends, so the join can last as long as they
    // do.
    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::future<void> post(std::function<void()> task)
    {
        std::packaged_task<void()> packaged(std::move(task));
        // The future must be taken before the task is moved into the queue.
        std::future<void> done = packaged.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(packaged));
        }
        m_wake.notify_one();
        return done;
    }

    // Touched by the worker's thread only.
    std::unique_ptr<Connection> connection;

private:
    void loop()
    {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
                // Woken with an empty queue means the worker is ending. The connection is closed
                // here because it must go on the thread that opened it.
                if (m_tasks.empty()) {
                    lock.unlock();
                    connection.reset();
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs outside the lock, so that other threads can queue jobs meanwhile. What the task
            // throws lands in its future, not in this loop.
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_tasks;
    bool m_ending = false;
    // Declared last so that the thread starts only once the queue, the mutex and the flag it uses
    // are constructed.
    std::thread m_thread;
};

std::mutex workersMutex;
std::array<std::unique_ptr<Worker>, SpareConnection::Lanes> workers;

// Ends the workers while the application, and with it the database drivers, still exist.
void endWorkers()
{
    // The workers are swapped out under the lock but destroyed after it is released, since
    // destroying them waits for their jobs.
    std::array<std::unique_ptr<Worker>, SpareConnection::Lanes> ended;
    {
        const std::lock_guard lock(workersMutex);
        ended.swap(workers);
    }
}

Worker& worker(int lane)
{
    Q_ASSERT(lane >= 0 && lane < SpareConnection::Lanes);
    const std::lock_guard lock(workersMutex);
    std::unique_ptr<Worker>& w = workers[size_t(lane)];
    if (!w) {
        // Registered when the first worker of an empty table is made, so once for all lanes.
        if (std::none_of(workers.begin(), workers.end(), [](const auto& other) { return bool(other); }))
            qAddPostRoutine(endWorkers);
        w = std::make_unique<Worker>();
    }
    return *w;
}

} // namespace

namespace SpareConnection
{

std::future<void> run(int lane, const ConnectionSettings& settings, Job job, Failure failed)
{
    Worker& w = worker(lane);
    // Settings and callbacks are held by value, as the caller's own may be gone when the job's
    // turn comes. The worker is held by reference and outlives its queue.
    return w.post([&w, settings, job = std::move(job), failed = std::move(failed)] {
        try {
            if (w.connection && !sameDatabase(w.connection->settings(), settings))
                w.connection.reset();
            if (!w.connection)
                w.connection = Connection::open(settings);
            job(*w.connection);
        } catch (const std::exception& e) {
            // The connection is closed before the failure is told; the lane's next job opens a new
            // one.
            w.connection.reset();
            failed(e);
        }
    });
}

// Queues a closing task on each lane, behind the jobs already waiting there, and waits for all of
// them outside the lock. Must not be called from a job: it would wait for its own lane. The
// threads stay, ready to open again.
void drop()
{
    std::vector<std::future<void>> closed;
    {
        const std::lock_guard lock(workersMutex);
        for (const std::unique_ptr<Worker>& w : workers) {
            if (w)
                closed.push_back(w->post([&w = *w] { w.connection.reset(); }));
        }
    }
    for (const std::future<void>& c : closed)
        c.wait();
}

} // namespace SpareConnection
