#include "BestLine.h"

#include "BenchProbe.h"
#include "BenchTiming.h"
#include "TakingTurns.h"
#include "printing/PrintReportHeader.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace BestLine
{

namespace
{

// A report of this many rows and more is also held to its own statements read bare: what the program adds
// to them (reading the values, putting the lines together, writing the file) is at most this share.
constexpr qint64 LongReportRows = 1000000;
constexpr double LongReportOverhead = 1.15;
// The rounds of a report with a growth line: as many as fit in this time, at most so many.
constexpr double GrowthMs = 60000;
constexpr int GrowthRounds = 15;

qint64 readAll(Connection& connection, const QList<Statement>& statements)
{
    qint64 rows = 0;
    for (const Statement& s : statements)
        rows += BenchProbe::readAll(connection, s.sql, s.values, s.memory);
    return rows;
}

quint64 checksum(Connection& connection, const QList<Statement>& statements)
{
    quint64 sum = 14695981039346656037ULL;
    for (const Statement& s : statements)
        BenchProbe::addToChecksum(
            sum, QString::number(BenchProbe::checksum(connection, s.sql, s.values, s.memory)));
    return sum;
}

// The statements followed by the page header's read of the shop.
QList<Statement> withPageHeader(const QList<Statement>& statements)
{
    return statements + QList<Statement>{{shopStatement(), {}}};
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
    const auto read = [&report](const QList<Statement>& statements) {
        return report.pageHeader ? withPageHeader(statements) : statements;
    };
    const QList<Statement> program = read(report.program);
    const QList<Statement> reference = report.reference.isEmpty() ? program : read(report.reference);
    const QList<Statement> best = read(report.best);
    // The checksums are the first reads, untimed, so that none of the timed reads meets pages another left
    // in the caches. The three kinds are then timed in turns: a long report's time moves from run to run
    // by more than the gap its target allows, and a drift of the machine falls on all three alike.
    BenchTiming::Checksums sums;
    QElapsedTimer checksums;
    checksums.start();
    sums.program = checksum(connection, program);
    sums.best = checksum(connection, best);
    const double programAndBestMs = std::max(double(checksums.elapsed()), 1.0);
    sums.bare = report.reference.isEmpty() ? sums.program : checksum(connection, reference);
    // A growth line takes the fastest run on each shop: a report of a few seconds runs as many rounds as
    // fit in about a minute, an odd number, at most GrowthRounds. A round reads the program's
    // statements and the best ones and writes the report on the double shop, then writes it and reads the
    // best ones on the first, half the size: about twice the checksums of the program's and the best
    // statements (not of the reference, which may be an old statement many times slower).
    int rounds = report.runs;
    if (report.writeOnBase)
        rounds = std::clamp(int(GrowthMs / (2 * programAndBestMs)), report.runs, GrowthRounds) | 1;
    // The shop half the size, where it is read, comes last of a round: right after the report on the
    // double shop (the two figures of a growth) and before its bare statements, never before the best ones
    // that the report is held to.
    qint64 rows = 0;
    QList<std::function<void()>> works{[&] { rows = readAll(connection, program); },
                                       [&] { readAll(connection, best); }, report.write};
    const QList<Statement> bestOnBase = read(report.bestOnBase);
    if (report.writeOnBase)
        works << report.writeOnBase;
    const bool bestGrowth = report.writeOnBase && report.base && !report.bestOnBase.isEmpty();
    if (bestGrowth)
        works << [&] { readAll(*report.base, bestOnBase); };
    const QList<QList<double>> times = msInTurns(works, rounds);
    const double bare = median(times.at(0));
    const double bestMs = median(times.at(1));
    const double ms = median(times.at(2));
    rows -= report.pageHeader ? readAll(connection, withPageHeader({})) : 0; // the shop's row
    BenchTiming::printBestLine(QStringLiteral("%1 (%2 rows)").arg(report.name).arg(rows), ms, bare, bestMs,
                               sums, rows, report.allowedRatio);
    if (rows >= LongReportRows)
        BenchTiming::printLine(QStringLiteral("%1, to its statements bare").arg(report.name), ms, bare,
                               LongReportOverhead);
    if (report.writeOnBase)
        BenchTiming::printGrowthLine(report.name, times.at(2), times.at(3));
    if (bestGrowth)
        BenchTiming::printGrowthLine(report.name + QStringLiteral(", its best statements"), times.at(1),
                                     times.at(4));
}

void timeGrowth(const QString& name, const std::function<void()>& onDouble,
                const std::function<void()>& onBase, int rounds)
{
    const QList<QList<double>> times = msInTurns({onDouble, onBase}, rounds);
    BenchTiming::printGrowthLine(name, times.at(0), times.at(1));
}

} // namespace BestLine
