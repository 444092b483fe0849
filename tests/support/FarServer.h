#pragma once

#include "Connection.h"
#include "DelayRelay.h"

#include <QString>
#include <QStringList>

#include <functional>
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

    // Runs an action and notes it where it took more round trips than its bound.
    void expectAtMost(const QString& action, qint64 bound, const std::function<void()>& run);
    // The actions past their bound, each with its count; empty when none was.
    QStringList overBounds() const { return m_over; }

    // The next commit the connection sends is cut as said (DelayRelay::cutAt): its exchange is the next one
    // the connection begins once the commit's text is on its way. Once only; the connection's failure
    // injector is taken for it, and given back empty by commitCut().
    void cutNextCommit(Connection& connection, DelayRelay::Cut how);
    // Whether the commit was cut; the connection's failure injector is emptied.
    bool commitCut(Connection& connection);

private:
    std::unique_ptr<DelayRelay> m_relay;
    QStringList m_over;
};
