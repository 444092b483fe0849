#include "BenchTiming.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchTiming
{

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printHeader()
{
    std::printf("%-44s %10s %10s %7s  %-6s %s\n", "", "ms", "bare ms", "ratio", "target", "met");
}

void printLine(const QString& name, double ms, double bareMs, double allowedRatio)
{
    const double ratio = bareMs > 0 ? ms / bareMs : 0;
    std::printf("%-44s %10.2f %10.2f %6.2fx  %5.1fx %s\n", qPrintable(name), ms, bareMs, ratio, allowedRatio,
                ratio <= allowedRatio ? "ok" : "SLOW");
    std::fflush(stdout);
}

void printLimitLine(const QString& name, double value, double limit, const char* unit)
{
    const QString target = QStringLiteral("<%1%2").arg(limit).arg(QLatin1String(unit));
    std::printf("%-44s %10.2f %10s %7s  %6s %s\n", qPrintable(name), value, "-", "-", qPrintable(target),
                value < limit ? "ok" : "SLOW");
    std::fflush(stdout);
}

} // namespace BenchTiming
