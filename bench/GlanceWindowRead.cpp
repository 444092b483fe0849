/*
 * Times the window's read by driving GlanceReader without a window: readWhole() starts one read
 * and runs an event loop until the reader reports its end. median() calls it once untimed and then
 * five times under a timer, preparing the connections before each timed read when a first opening
 * is asked for.
 */
#include "GlanceWindowRead.h"

#include "GlanceReader.h"
#include "SpareConnection.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>

namespace GlanceWindowRead
{

namespace
{

// Must equal the number of chart signals connected in readWhole(), or no read would count as
// whole.
constexpr int Charts = 4;

// One read: whether every chart's figures came and nothing failed.
bool readWhole(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today)
{
    GlanceReader reader;
    QEventLoop loop;
    int charts = 0;
    bool failed = false;
    bool cancelled = false;
    const auto chartRead = [&charts] { ++charts; };
    QObject::connect(&reader, &GlanceReader::takingsRead, &loop, chartRead);
    QObject::connect(&reader, &GlanceReader::discsOutRead, &loop, chartRead);
    QObject::connect(&reader, &GlanceReader::topTitlesRead, &loop, chartRead);
    QObject::connect(&reader, &GlanceReader::moneyOwedRead, &loop, chartRead);
    QObject::connect(&reader, &GlanceReader::failed, &loop, [&failed] { failed = true; });
    // This signal alone ends the loop; a failure is merely noted, so the wait relies on the reader
    // finishing after one as well.
    QObject::connect(&reader, &GlanceReader::finished, &loop, [&loop, &cancelled](bool wasCancelled) {
        cancelled = wasCancelled;
        loop.quit();
    });
    reader.start(settings, period, today);
    loop.exec();
    return charts == Charts && !failed && !cancelled;
}

} // namespace

Timed median(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today,
             bool firstOpening)
{
    Timed timed;
    // The untimed read counts here too: if it fails, the result is not whole even when the five
    // timed ones succeed.
    timed.whole = readWhole(settings, period, today);
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        if (firstOpening) {
            SpareConnection::drop();
            // Where the sign-in warms the connections up, the owner meets them warm; elsewhere the timed
            // read opens them.
            if (GlanceReader::warmedUpAtSignIn(settings)) {
                GlanceReader::warmUp(settings, today);
                // Waited for before the timer starts, so that the warm-up neither overlaps the
                // timed read nor adds to it.
                GlanceReader::waitForWarmUp(settings);
            }
        }
        QElapsedTimer timer;
        timer.start();
        const bool whole = readWhole(settings, period, today);
        times << double(timer.nsecsElapsed()) / 1e6;
        timed.whole = timed.whole && whole;
    }
    std::sort(times.begin(), times.end());
    // The third of five sorted times: 12, 13, 15, 18 and 40 give 15, so one slow read does not
    // move the figure.
    timed.ms = times.at(times.size() / 2);
    return timed;
}

} // namespace GlanceWindowRead
