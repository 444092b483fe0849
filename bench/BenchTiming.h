#pragma once

#include <QList>
#include <QString>

#include <functional>

// Timing for the benchmarks: each figure is printed beside the time of the bare SQL that does the same
// work, measured in the same run, and the ratio of the two.
namespace BenchTiming
{

// The median wall time, in milliseconds, of `runs` calls of the work.
double medianMs(int runs, const std::function<void()>& work);

// The heading of the table of lines below.
void printHeader();
// One line: the name, the time, the bare statement's time, the ratio and "ok" when the ratio is within
// `allowedRatio` ("SLOW" otherwise). A line timing work whose result holds no rows (`emptyResult`) measures
// nothing a shop meets and reads "EMPTY".
void printLine(const QString& name, double ms, double bareMs, double allowedRatio = 2.0,
               bool emptyResult = false);

// The checksums of one result read three ways: through the program, through its own statement run bare,
// and through the best statement written for the same rows in the same order (see BenchProbe::checksum).
struct Checksums {
    quint64 program = 0;
    quint64 bare = 0;
    quint64 best = 0;
    bool agree() const { return program == bare && bare == best; }
};
// One line measured against the best statement for the same rows: the time, the bare statement's time and
// ratio, the best statement's time, the ratio to it and "ok" when that ratio is within `allowedRatio`, the
// three checksums agree and the result holds rows ("SLOW", "DIFFERENT" or "EMPTY" otherwise: a result of
// no rows, whose checksum is that of no bytes, compares nothing), then the checksum.
void printBestLine(const QString& name, double ms, double bareMs, double bestMs, const Checksums& sums,
                   qint64 rows, double allowedRatio = 1.5);
// The heavy reports, timed also on the shop twice the size, are held closer to their best statements on
// both shops: whatever the program adds to a read of millions of rows shows at once.
constexpr double HeavyReportRatio = 1.2;
// A heavy report's time on the shop twice the size to its time on the shop of the options: one that grows
// in step with its rows reads 2.0x.
constexpr double GrowthTarget = 2.2;
// Its line, from the report's times on the two shops read in the same rounds (see msInTurns in
// TakingTurns.h), in the same columns: the fastest time on the double shop, the fastest on the shop of the
// options in the bare column, and the growth (the one to the other) in the ratio column; "ok" when it is
// within GrowthTarget. The fastest runs, not the medians nor a round's ratio: where the machine's processors
// are shared with other machines' work, one or another of them takes up to 1.8 times as long for seconds at
// a time, on either shop's turn, and the fastest run of each is the one that ran least slowed. Each round's
// ratio follows on a line of its own.
void printGrowthLine(const QString& name, const QList<double>& doubleMs, const QList<double>& baseMs);
// One line in the same columns for a figure held to a fixed limit rather than to a bare statement: the
// value, "-" for the bare time and the ratio, the limit as "<100ms" and "ok" when the value is below it;
// "EMPTY" when the work it timed did not do what it is there for (`measured` false: a read that brought
// nothing is quick, and says nothing of the work).
QString limitLine(const QString& name, double value, double limit, const char* unit = "ms",
                  bool measured = true);
void printLimitLine(const QString& name, double value, double limit, const char* unit = "ms",
                    bool measured = true);
// The same for a figure held to a floor (a rate): the target as ">=500/s", "ok" when the value reaches it.
void printFloorLine(const QString& name, double value, double floor, const char* unit, bool measured = true);

} // namespace BenchTiming
