/*
 * Adds up on its own thread what the stores report dropped, and gives memory back once the sum
 * reaches the threshold.
 */
#include "MemoryGiveBack.h"

#include "FreedMemory.h"

MemoryGiveBack::MemoryGiveBack(std::function<std::size_t()> dropped, std::size_t threshold)
    : m_dropped(std::move(dropped)), m_threshold(threshold), m_thread([this] { run(); })
{
}

MemoryGiveBack::~MemoryGiveBack()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void MemoryGiveBack::run()
{
    std::size_t dropped = 0;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, LookEvery, [this] { return m_stopping; })) {
        // Released during the slow work, so the destructor can set m_stopping meanwhile; the
        // wait's predicate sees it on the next turn.
        lock.unlock();
        dropped += m_dropped();
        if (dropped >= m_threshold) {
            FreedMemory::giveBack();
            dropped = 0;
        }
        lock.lock();
    }
}
