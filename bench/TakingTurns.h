#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// Several pieces of work timed in turns: each round runs every piece once, so that a change in the
// machine's load while they run falls on all of them alike, and each round starts with the next piece, so
// that none always follows the same one (and finds the caches as that one left them). One round first, not
// counted, warms the caches and sets the number of rounds: as many as fit in about two seconds, at least
// `fewest`, at most `most`. Answers the median time of each piece, in milliseconds, in the order given.
inline QList<double> takingTurnsMedianMs(const QList<std::function<void()>>& works, int fewest = 7,
                                         int most = 51)
{
    const auto timed = [](const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    double round = 0;
    for (const auto& work : works)
        round += timed(work);
    const int rounds = std::clamp(int(2000 / std::max(round, 1.0)), fewest, most);
    QList<QList<double>> times(works.size());
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype k = 0; k < works.size(); ++k) {
            const qsizetype i = (r + k) % works.size();
            times[i] << timed(works.at(i));
        }
    }
    QList<double> medians;
    for (QList<double>& list : times) {
        std::sort(list.begin(), list.end());
        medians << list.at(list.size() / 2);
    }
    return medians;
}
