#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

// What the benchmarks look at besides time: the plan a statement runs by, the memory a process took, and
// a statement read to its end.
namespace BenchProbe
{

// Prints the plan of the statement, one indented line per step. The server cannot prepare EXPLAIN, so
// there the values are written into the statement (quotes doubled); the embedded database takes them bound.
void printPlan(Connection& connection, const QString& sql, const QVariantList& values);

// The statement read to its end, every value of every row fetched; answers the number of rows.
qint64 readAll(Connection& connection, const QString& sql, const QVariantList& values);

// The peak resident memory of this process so far, in kB (0 where the system does not say).
qint64 peakMemoryKb();

// The peak memory, in kB, of this program started again with the arguments: the child prints its figure
// as the last line of its output.
qint64 peakMemoryOfChildKb(const QStringList& arguments);

} // namespace BenchProbe
