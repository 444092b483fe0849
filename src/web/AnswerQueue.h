#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads that answer the requests reading the database, taking them in the order they came,
// whichever connection brought them: a slow search holds up its own visitor, not those who happen to share
// a network thread with it.
class AnswerQueue
{
public:
    explicit AnswerQueue(int threads);
    // Answers what is queued, then ends the threads.
    ~AnswerQueue();
    AnswerQueue(const AnswerQueue&) = delete;
    AnswerQueue& operator=(const AnswerQueue&) = delete;

    // Queues a job for the next free thread; false, and the job not taken, once the queue is closed.
    bool post(std::function<void()> job);
    // Takes no more jobs, runs those queued and waits for the threads to end.
    void close();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_jobs;
    bool m_closed = false;
    std::vector<std::thread> m_threads;
};
