#pragma once

#include "Connection.h"
#include "DelayRelay.h"

#include <memory>

// The suite's server as a counter far from it sees it: reached through a relay of the test's own
// (DelayRelay), which delays each direction and counts the round trips its connections make. Made only
// where the suite has a server (TestDatabase::postgresAvailable).
class FarServer
{
public:
    explicit FarServer(int delayMs = 1);

    // A new, empty database on the suite's server, its settings reaching it through the relay.
    ConnectionSettings freshDatabase();
    // The settings of a database reached through the relay instead of directly.
    ConnectionSettings throughRelay(ConnectionSettings direct) const;

    DelayRelay& relay() { return *m_relay; }
    // The round trips since the last call (or since the relay began).
    qint64 roundTrips();

private:
    std::unique_ptr<DelayRelay> m_relay;
};
