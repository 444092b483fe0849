#pragma once

#include "HttpExchange.h"

#include <QByteArray>
#include <QHash>

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>

// The catalogue's answers kept in memory, each under its request and the generation of the database it was
// read at (ChangeWatch): an answer is given again while the database has not changed since. The answers of
// an older generation are dropped as soon as one of a newer is kept; beyond `bytes` the least recently
// given go first. Thread-safe.
class AnswerCache
{
public:
    // The default bound of its memory, and the most a setting may give it.
    static constexpr std::size_t DefaultBytes = 32 * 1024 * 1024;
    static constexpr std::size_t MostBytes = 64 * 1024 * 1024;

    // bytes 0: nothing is kept.
    explicit AnswerCache(std::size_t bytes);

    std::optional<HttpResponse> find(const QByteArray& key, quint64 generation);
    void keep(const QByteArray& key, quint64 generation, const HttpResponse& answer);

    // The memory the answers kept take, as counted against the bound, and how many there are.
    std::size_t bytes() const;
    int count() const;
    // The most the answers kept may take.
    std::size_t bound() const { return m_bound; }

private:
    struct Entry {
        QByteArray key;
        HttpResponse answer;
        std::size_t bytes = 0;
    };
    using Entries = std::list<Entry>; // the most recently given first

    void drop(Entries::iterator entry);

    const std::size_t m_bound;
    mutable std::mutex m_mutex;
    quint64 m_generation = 0;
    Entries m_entries;
    QHash<QByteArray, Entries::iterator> m_byKey;
    std::size_t m_bytes = 0;
};
