#include "BestLine.h"

#include "BenchProbe.h"
#include "BenchTiming.h"

#include <cstdio>

namespace BestLine
{

namespace
{

qint64 readAll(Connection& connection, const QList<Statement>& statements)
{
    qint64 rows = 0;
    for (const Statement& s : statements)
        rows += BenchProbe::readAll(connection, s.sql, s.values);
    return rows;
}

quint64 checksum(Connection& connection, const QList<Statement>& statements)
{
    quint64 sum = 14695981039346656037ULL;
    for (const Statement& s : statements)
        BenchProbe::addToChecksum(sum, QString::number(BenchProbe::checksum(connection, s.sql, s.values)));
    return sum;
}

} // namespace

void printPlans(Connection& connection, const Report& report)
{
    std::printf("%s, plan:\n", qPrintable(report.name));
    for (const Statement& s : report.program)
        BenchProbe::printPlan(connection, s.sql, s.values);
    std::printf("%s, best plan:\n", qPrintable(report.name));
    for (const Statement& s : report.best)
        BenchProbe::printPlan(connection, s.sql, s.values);
}

void time(Connection& connection, const Report& report)
{
    qint64 rows = 0;
    // Each read once untimed first, so that none is timed against pages another left in the caches.
    readAll(connection, report.program);
    readAll(connection, report.best);
    const double bare =
        BenchTiming::medianMs(report.runs, [&] { rows = readAll(connection, report.program); });
    const double best = BenchTiming::medianMs(report.runs, [&] { readAll(connection, report.best); });
    const double ms = BenchTiming::medianMs(report.runs, report.write);
    BenchTiming::Checksums sums;
    sums.program = checksum(connection, report.program);
    sums.bare = report.reference.isEmpty() ? sums.program : checksum(connection, report.reference);
    sums.best = checksum(connection, report.best);
    BenchTiming::printBestLine(QStringLiteral("%1 (%2 rows)").arg(report.name).arg(rows), ms, bare, best,
                               sums);
}

} // namespace BestLine
