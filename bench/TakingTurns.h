#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// Several pieces of work timed in turns, `rounds` rounds: each round runs every piece once, so that a change
// in the machine's load while they run falls on all of them alike, and each round starts with the next
// piece, so that none always follows the same one (and finds the caches as that one left them). Answers
// the median time of each piece, in milliseconds, in the order given.
inline QList<double> medianMsInTurns(const QList<std::function<void()>>& works, int rounds)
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
    QList<double> medians;
    for (QList<double>& list : times) {
        std::sort(list.begin(), list.end());
        medians << list.at(list.size() / 2);
    }
    return medians;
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
