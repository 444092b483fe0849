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
    // The fewest round trips of a few runs: the relay counts a turn more now and then in the TLS handshake
    // of one opening and not of another.
    qint64 fewestRoundTrips(const std::function<void()>& run, int runs = 3);

    // The next commit the connection sends is cut as said (DelayRelay::cutAt): its exchange is the next one
    // the connection begins once the commit's text is on its way. Once only; the connection's failure
    // injector is taken for it, and given back empty by commitCut().
    void cutNextCommit(Connection& connection, DelayRelay::Cut how);
    // Whether the commit was cut; the connection's failure injector is emptied.
    bool commitCut(Connection& connection);

private:
    std::unique_ptr<DelayRelay> m_relay;
};

// A window's actions on a far server counted against their bounds of round trips (a count, not a timing):
// each action runs through expect(), its count logged; those past their bound are gathered, with their
// counts, so that one failure names them all.
class RoundTripBounds
{
public:
    explicit RoundTripBounds(FarServer& far) : m_far(far) {}

    void expect(const QString& action, qint64 bound, const std::function<void()>& run);
    // Empty when every action kept its bound; else "action: N round trips (at most B)" for each past it.
    QString overBounds() const { return m_over.join(QStringLiteral("; ")); }

    // The data rows of a test of both outcomes of a commit the line drops (column "cut"): its answer lost
    // after the server had it, or the commit lost before it reached the server.
    static void addCommitCutRows();

private:
    FarServer& m_far;
    QStringList m_over;
};
