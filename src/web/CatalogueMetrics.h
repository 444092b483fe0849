#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>

// What the catalogue does, as a monitoring system reads it (Prometheus' text format 0.0.4): the answers of
// the pages that read the database, given from memory or read from the database, and how long each took
// from its request read to its answer made; the memory each store holds against its bound; where the
// database stands. The answering threads count without a lock, each count an atomic of its own.
class CatalogueMetrics
{
public:
    enum class Source { Memory, Database };

    // The content type of the text, as the format's version 0.0.4 names it.
    static constexpr const char* ContentType = "text/plain; version=0.0.4; charset=utf-8";
    // The histogram's bounds, in seconds: a kept answer takes some microseconds, a search on a busy server
    // up to seconds.
    static constexpr std::array<double, 14> BucketBounds = {
        0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};

    // One store of what is kept until the database changes, and its bound (0: none kept).
    struct Store {
        QByteArray name;
        std::size_t bytes = 0;
        std::size_t bound = 0;
    };
    // Where the database stands, as the watch of its changes last saw it (nothing: no answer is kept).
    struct Database {
        quint64 generation = 0;
        QByteArray position; // the database's own mark of its last change
        bool known = false;  // asked a moment ago, so that answers are kept
    };

    // An answer given, and the time it took.
    void answered(Source source, std::chrono::nanoseconds took);
    // The answers given so far from the source.
    quint64 answers(Source source) const;

    // The text of the figures now.
    QByteArray exposition(const QList<Store>& stores, const std::optional<Database>& database) const;

private:
    struct Series {
        // The answers in each bucket alone (the last: past every bound); their sum is the count.
        std::array<std::atomic<quint64>, BucketBounds.size() + 1> buckets{};
        std::atomic<quint64> nanoseconds{0};
    };

    std::array<Series, 2> m_series;
};
