#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// The median of a list of figures (the upper one of the middle two of an even count).
inline double median(QList<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.isEmpty() ? 0 : figures.at(figures.size() / 2);
}

// The least of a list of figures (0 for none).
inline double fastest(const QList<double>& figures)
{
    return figures.isEmpty() ? 0 : *std::min_element(figures.begin(), figures.end());
}

// Several pieces of work timed in turns, `rounds` rounds: each round runs every piece once, so that a change
// in the machine's load while they run falls on all of them alike, and each round starts with the next
// piece, so that none always follows the same one (and finds the caches as that one left them). Answers
// each piece's time in each round, in milliseconds: a list per piece, in the order given, a time per round.
inline QList<QList<double>> msInTurns(const QList<std::function<void()>>& works, int rounds)
{
    QList<QList<double>> times(works.size());
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype k = 0; k < works.size(); ++k) {
            const qsizetype i = (r + k) % works.size();
            QElapsedTimer timer;
            timer.start();
            works.at(i)();
            times[i] << double(timer.nsecsElapsed()) / 1e6;
        }
    }
    return times;
}

// The same, answering the median time of each piece, in milliseconds, in the order given.
inline QList<double> medianMsInTurns(const QList<std::function<void()>>& works, int rounds)
{
    QList<double> medians;
    for (const QList<double>& times : msInTurns(works, rounds))
        medians << median(times);
    return medians;
}

// One piece's time to another's in each round (two lists of msInTurns): figures that a slower minute of
// the machine, falling on both pieces of a round, leaves alone.
inline QList<double> roundRatios(const QList<double>& times, const QList<double>& against)
{
    QList<double> ratios;
    for (qsizetype r = 0; r < std::min(times.size(), against.size()); ++r)
        ratios << (against.at(r) > 0 ? times.at(r) / against.at(r) : 0);
    return ratios;
}

// The same, with one round first, not counted, that warms the caches and sets the number of rounds: as
// many as fit in about two seconds, at least `fewest`, at most `most`.
inline QList<double> takingTurnsMedianMs(const QList<std::function<void()>>& works, int fewest = 7,
                                         int most = 51)
{
    QElapsedTimer timer;
    timer.start();
    for (const auto& work : works)
        work();
    const double round = double(timer.nsecsElapsed()) / 1e6;
    return medianMsInTurns(works, std::clamp(int(2000 / std::max(round, 1.0)), fewest, most));
}
