#pragma once

#include <QString>
#include <QStringList>

// Two machines simulated on one: the processors split in halves, the shop's server and its counter on the
// first (0-3 of 8), the standby, the catalogue and its visitors' load on the second (4-7), each process
// pinned to its half with taskset. A process started by a pinned one keeps its processors.
namespace TwoMachines
{

// The processors of each half, as taskset names them.
QString first();
QString second();
// Pins every thread of this process; false where taskset failed.
bool pinSelf(const QString& processors);
// Pins a running PostgreSQL server of the data folder: its postmaster and every process it started (the
// sessions it starts later take the postmaster's processors); false where one could not be pinned.
bool pinServer(const QString& dataFolder, const QString& processors);
// The command that runs a program on the processors.
QStringList launcher(const QString& processors);

} // namespace TwoMachines
