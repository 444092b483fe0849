#include "ReplicaAge.h"

bool ReplicaAge::due(Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    if (m_asking || (m_askedAt && now - *m_askedAt < AskedEvery))
        return false;
    m_asking = true;
    m_askedAt = now;
    return true;
}

void ReplicaAge::tell(const StandbyState& state, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    m_asking = false;
    m_standby = state.standby;
    const bool inStep = state.receiving && state.replayedAll;
    if (inStep && m_inStepBefore)
        m_inStepAt = now;
    m_inStepBefore = inStep;
    m_sampled = true;
    if (state.sinceLastReplayed)
        m_lastReplayedAt = now - std::chrono::seconds(*state.sinceLastReplayed);
}

void ReplicaAge::untold()
{
    const std::lock_guard lock(m_mutex);
    m_asking = false;
}

bool ReplicaAge::known(Clock::time_point now) const
{
    const std::lock_guard lock(m_mutex);
    return !m_asking && m_sampled && m_askedAt && now - *m_askedAt < AskedEvery;
}

std::optional<std::chrono::seconds> ReplicaAge::age(Clock::time_point now) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_standby)
        return std::nullopt;
    // In step at the first look: taken as such until the second says otherwise.
    if (!m_inStepAt && m_sampled && m_inStepBefore)
        return std::nullopt;
    // Since it was last seen in step; where it never was since the catalogue started, since the last change
    // it replayed was made (at least that old); where it replayed none, it cannot be told.
    const std::optional<Clock::time_point> since = m_inStepAt ? m_inStepAt : m_lastReplayedAt;
    if (!since)
        return std::nullopt;
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - *since);
    return age > Shown ? std::optional(age) : std::nullopt;
}
