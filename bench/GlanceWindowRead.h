#pragma once

#include "Connection.h"
#include "GlanceFigures.h"

#include <QDate>

// The shop-at-a-glance window's own read of its four charts, on the program's spare connections, until the
// last chart's figures have arrived on the window's thread (GlanceReader), as the owner waits for it.
namespace GlanceWindowRead
{

struct Timed {
    double ms = 0;
    // Every read brought the figures of every chart and none failed: the time measured the window's work,
    // not a failure's.
    bool whole = false;
};

// The median of five reads, after one read that is not timed: at the window's first opening, as the owner
// meets it after signing in (each read on new connections: on the server opened by the read itself, each new
// session meeting the server's pages for the first time; on the embedded database warmed up first, as its
// sign-in warms them, GlanceReader::warmUp), or at a later one (the connections kept).
Timed median(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today,
             bool firstOpening);

} // namespace GlanceWindowRead
