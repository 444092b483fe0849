#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What the benchmarks look at besides time: the plan a statement runs by, the memory a process took, and
// a statement read to its end.
namespace BenchProbe
{

// Prints the plan of the statement, one indented line per step. The server cannot prepare EXPLAIN, so
// there the values are written into the statement (quotes doubled); the embedded database takes them bound.
void printPlan(Connection& connection, const QString& sql, const QVariantList& values);

// The statement read to its end, every value of every row fetched; answers the number of rows.
qint64 readAll(Connection& connection, const QString& sql, const QVariantList& values,
               Connection::StreamMemory memory = Connection::StreamMemory::Session);

// A checksum of the whole result in its order: every value of every row, as text that does not depend on how
// the statement or the backend typed it (numbers to two places, dates as ISO text, null apart from empty).
// Two statements that yield the same rows in the same order give the same checksum.
quint64 checksum(Connection& connection, const QString& sql, const QVariantList& values,
                 Connection::StreamMemory memory = Connection::StreamMemory::Session);
// Adds one value to a running checksum the way checksum() does (for results the program builds itself).
void addToChecksum(quint64& sum, const QVariant& value);

// The peak resident memory of this process so far, in kB (0 where the system does not say).
qint64 peakMemoryKb();
// The resident memory of this process now, in kB (0 where the system does not say).
qint64 residentMemoryKb();
// Starts the peak resident memory afresh from the memory now; false where the system does not allow it.
bool resetPeakMemory();

// The peak memory, in kB, of this program started again with the arguments: the child prints its figure
// as the last line of its output.
qint64 peakMemoryOfChildKb(const QStringList& arguments);

} // namespace BenchProbe
