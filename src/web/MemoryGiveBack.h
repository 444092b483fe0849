#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

// What the catalogue's stores drop (answers past their bound or their generation, a list or figures
// replaced) lies free in the C library's arenas, between the blocks still kept, and stays in the process
// until the library is told to give it back. A thread of its own asks the stores every LookEvery how much
// they dropped since, and once it is `threshold` or more gives the free pages back
// (FreedMemory::giveBack), away from the threads that answer. Thread-safe.
class MemoryGiveBack
{
public:
    static constexpr std::chrono::seconds LookEvery{1};

    // dropped: the bytes the stores dropped since it was last asked.
    MemoryGiveBack(std::function<std::size_t()> dropped, std::size_t threshold);
    ~MemoryGiveBack();
    MemoryGiveBack(const MemoryGiveBack&) = delete;
    MemoryGiveBack& operator=(const MemoryGiveBack&) = delete;

private:
    void run();

    std::function<std::size_t()> m_dropped;
    const std::size_t m_threshold;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
