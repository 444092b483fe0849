#pragma once

#include "CatalogueReader.h"

#include <chrono>
#include <mutex>
#include <optional>

// How old the catalogue's answers may be where it reads a standby of the shop's server. The standby replays
// the changes the server streams to it; while it receives them and has replayed all it received, its
// answers are the shop's as it stands. When it loses the server (stopped, the network cut) or falls behind,
// its answers are as old as the time since it was last seen so: one of the catalogue's readers asks the
// standby every second or so, for all of them. Thread-safe.
class ReplicaAge
{
public:
    using Clock = std::chrono::steady_clock;

    // Answers older than this are said to be.
    static constexpr std::chrono::seconds Shown{5};
    // How often the state is asked.
    static constexpr std::chrono::milliseconds AskedEvery{1000};

    // Whether the state is to be asked now; true for one caller at a time, who then tells it.
    bool due(Clock::time_point now);
    void tell(const StandbyState& state, Clock::time_point now);
    // The database could not be asked: the next caller asks.
    void untold();
    // Whether the state was told within AskedEvery, so that its age may be said without asking.
    bool known(Clock::time_point now) const;
    // How old the answers may be now, where it is more than Shown; nothing where they are the shop's as it
    // stands (or the catalogue reads no standby).
    std::optional<std::chrono::seconds> age(Clock::time_point now) const;

private:
    mutable std::mutex m_mutex;
    bool m_asking = false;
    std::optional<Clock::time_point> m_askedAt;
    bool m_standby = false;
    // Seen in step at the last sample, and when in step was last confirmed by two samples in a row (a
    // receiver seen once may be one trying to reach a server that is gone).
    bool m_inStepBefore = false;
    bool m_sampled = false;
    std::optional<Clock::time_point> m_inStepAt;
    std::optional<Clock::time_point> m_lastReplayedAt; // where never seen in step
};
