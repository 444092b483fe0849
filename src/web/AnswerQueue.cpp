/*
 * Worker threads wait on one condition variable and take jobs from the front of a shared deque.
 * Closing wakes them all, and each leaves once the deque is empty.
 */
#include "AnswerQueue.h"

AnswerQueue::AnswerQueue(int threads)
{
    m_threads.reserve(std::size_t(threads));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

AnswerQueue::~AnswerQueue()
{
    close();
}

bool AnswerQueue::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_queued.notify_one();
    return true;
}

void AnswerQueue::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads) {
        // A thread already joined is passed over, so the destructor may follow an earlier close().
        if (thread.joinable())
            thread.join();
    }
}

void AnswerQueue::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_queued.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // closed, nothing left
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The job runs unlocked, so that others can post and take jobs meanwhile.
        lock.unlock();
        job();
        lock.lock();
    }
}
