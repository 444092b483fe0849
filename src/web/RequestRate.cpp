/*
 * Spends one token per admitted request and works out refills only when an address asks again,
 * from the time passed since its bucket was last filled, so no timer runs. One mutex guards the
 * table, and admit may be called from several threads.
 */
#include "RequestRate.h"

#include <algorithm>

RequestRate::RequestRate(double perSecond, int burst, std::size_t maxAddresses)
    : m_perSecond(perSecond), m_burst(std::max(1, burst)),
      m_maxAddresses(std::max<std::size_t>(1, maxAddresses))
{
}

bool RequestRate::admit(const QByteArray& address, Clock::time_point now)
{
    if (m_perSecond <= 0)
        return true;
    const std::lock_guard lock(m_mutex);
    const std::string key = address.toStdString();
    auto found = m_buckets.find(key);
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= m_maxAddresses)
            forgetIdle(now);
        found = m_buckets.emplace(key, Bucket{m_burst, now}).first;
    }
    Bucket& bucket = found->second;
    const double seconds = std::chrono::duration<double>(now - bucket.filled).count();
    // At 2 per second and a burst of 10, a bucket left with 0.5 tokens holds 1.5 half a second
    // later.
    bucket.tokens = std::min(m_burst, bucket.tokens + std::max(0.0, seconds) * m_perSecond);
    // A caller's now can be older than that of one who took the lock first; the time must not go
    // back, or the same interval would be credited twice.
    bucket.filled = std::max(bucket.filled, now);
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

void RequestRate::forgetIdle(Clock::time_point now)
{
    std::erase_if(m_buckets, [&](const auto& entry) {
        const double seconds = std::chrono::duration<double>(now - entry.second.filled).count();
        return entry.second.tokens + seconds * m_perSecond >= m_burst;
    });
    if (m_buckets.size() >= m_maxAddresses)
        m_buckets.clear();
}
