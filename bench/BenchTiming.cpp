/*
 * Times work and prints the results as table lines with a verdict. Each line printer works out or
 * is given its figures, picks ok, SLOW, EMPTY or DIFFERENT, and writes a row in the column order
 * of printHeader, flushing stdout so that the row shows as soon as it is done. Limits and floors
 * share targetLine, which only formats: its callers decide whether the target is met.
 */
#include "BenchTiming.h"

#include "TakingTurns.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace BenchTiming
{

double medianMs(int runs, const std::function<void()>& work)
{
    QList<double> times;
    // At least one run is made even for a count of 0 or less, so median does not get an empty
    // list.
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    return median(times);
}

// Every timed line has the same columns: name, ms, bare ms, ratio, best ms, ratio to best, target, met and
// checksum, "-" where a line has no such figure; scripts/bench reads them from the right.
void printHeader()
{
    std::printf("%-44s %10s %10s %7s %10s %7s  %-6s %-9s %s\n", "", "ms", "bare ms", "ratio", "best ms",
                "to best", "target", "met", "checksum");
}

void printLine(const QString& name, double ms, double bareMs, double allowedRatio, bool emptyResult)
{
    // A bare time of 0 gives a ratio of 0 instead of a division by zero. 30 ms against 20 ms bare
    // is 1.50x, within the default 2.0.
    const double ratio = bareMs > 0 ? ms / bareMs : 0;
    const char* met = emptyResult ? "EMPTY" : ratio <= allowedRatio ? "ok" : "SLOW";
    std::printf("%-44s %10.2f %10.2f %6.2fx %10s %7s  %5.4gx %-9s %s\n", qPrintable(name), ms, bareMs, ratio,
                "-", "-", allowedRatio, met, "-");
    std::fflush(stdout);
}

void printBestLine(const QString& name, double ms, double bareMs, double bestMs, const Checksums& sums,
                   qint64 rows, double allowedRatio)
{
    const double ratio = bareMs > 0 ? ms / bareMs : 0;
    const double toBest = bestMs > 0 ? ms / bestMs : 0;
    // The order matters: an empty result or differing checksums hide the timing verdict, since the
    // times then compare nothing or unlike work. Only the ratio to the best statement is judged;
    // the one to the bare statement is just shown.
    const char* met = rows == 0                ? "EMPTY"
                      : !sums.agree()          ? "DIFFERENT"
                      : toBest <= allowedRatio ? "ok"
                                               : "SLOW";
    // Checksums that agree print once, as 16 hexadecimal digits padded with zeros; otherwise all
    // three follow in the order program, bare, best.
    const QString checksum = sums.agree() ? QStringLiteral("%1").arg(sums.program, 16, 16, QLatin1Char('0'))
                                          : QStringLiteral("%1/%2/%3")
                                                .arg(sums.program, 16, 16, QLatin1Char('0'))
                                                .arg(sums.bare, 16, 16, QLatin1Char('0'))
                                                .arg(sums.best, 16, 16, QLatin1Char('0'));
    std::printf("%-44s %10.2f %10.2f %6.2fx %10.2f %6.2fx  %5.4gx %-9s %s\n", qPrintable(name), ms, bareMs,
                ratio, bestMs, toBest, allowedRatio, met, qPrintable(checksum));
    std::fflush(stdout);
}

void printGrowthLine(const QString& name, const QList<double>& doubleMs, const QList<double>& baseMs)
{
    const QList<double> ratios = roundRatios(doubleMs, baseMs);
    // The two fastest runs may come from different rounds. Double times of 4200 and 4000 ms
    // against base times of 2000 and 2100 ms give 4000 / 2000, a growth of 2.00x, within 2.2.
    const double fastestDouble = fastest(doubleMs);
    const double fastestBase = fastest(baseMs);
    const double growth = fastestBase > 0 ? fastestDouble / fastestBase : 0;
    std::printf("%-44s %10.2f %10.2f %6.2fx %10s %7s  %5.4gx %-9s %s\n",
                qPrintable(name + QStringLiteral(", growth")), fastestDouble, fastestBase, growth, "-", "-",
                GrowthTarget, growth <= GrowthTarget ? "ok" : "SLOW", "-");
    QStringList rounds;
    // Entry r of both lists must come from the same round, and neither list may be shorter than
    // the ratios.
    for (qsizetype r = 0; r < ratios.size(); ++r)
        rounds << QStringLiteral("%1x (%2 / %3 ms)")
                      .arg(ratios.at(r), 0, 'f', 2)
                      .arg(doubleMs.at(r), 0, 'f', 0)
                      .arg(baseMs.at(r), 0, 'f', 0);
    std::printf("  each round: %s\n", qPrintable(rounds.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

namespace
{
// A line of a figure held to a target of its own (a limit, a floor), in the table's columns.
QString targetLine(const QString& name, double value, const QString& target, bool measured, bool met)
{
    return QString::asprintf("%-44s %10.2f %10s %7s %10s %7s  %6s %-9s %s", qPrintable(name), value, "-", "-",
                             "-", "-", qPrintable(target),
                             !measured ? "EMPTY"
                             : met     ? "ok"
                                       : "SLOW",
                             "-");
}
} // namespace

QString limitLine(const QString& name, double value, double limit, const char* unit, bool measured)
{
    // Strictly below: a value equal to the limit reads SLOW, whereas printFloorLine accepts a
    // value equal to its floor.
    return targetLine(name, value, QStringLiteral("<%1%2").arg(limit).arg(QLatin1String(unit)), measured,
                      value < limit);
}

void printLimitLine(const QString& name, double value, double limit, const char* unit, bool measured)
{
    std::printf("%s\n", qPrintable(limitLine(name, value, limit, unit, measured)));
    std::fflush(stdout);
}

void printFloorLine(const QString& name, double value, double floor, const char* unit, bool measured)
{
    std::printf("%s\n", qPrintable(targetLine(name, value,
                                              QStringLiteral(">=%1%2").arg(floor).arg(QLatin1String(unit)),
                                              measured, value >= floor)));
    std::fflush(stdout);
}

} // namespace BenchTiming
