#pragma once

#include "HttpExchange.h"
#include "TitleChanges.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

// The catalogue's answers kept in memory, each under its request and the generation of the database it was
// read at (ChangeWatch): an answer is given again while the database has not changed since. At a newer
// generation the answers go, but those read at their generation's position that show none of the titles
// the change touched (TitleChanges) and nothing else it may have changed: they are given on. Beyond
// `bytes` the least recently given go first; each answer counts the memory the C library gives its blocks
// (HeldMemory), the tables' share with them. Thread-safe.
class AnswerCache
{
public:
    // The default bound of its memory, and the most a setting may give it.
    static constexpr std::size_t DefaultBytes = 32 * 1024 * 1024;
    static constexpr std::size_t MostBytes = 64 * 1024 * 1024;

    // The titles touched from one generation to another (ChangeWatch::changed).
    using Changes = std::function<TitleChanges::Changed(quint64 from, quint64 to)>;

    // What an answer shows, for keeping it across a change: the titles it lists (TitleChanges::titleHash),
    // and whether it may be kept where the change touched none of them (it shows nothing else a change
    // touches, and was read at its generation's position).
    struct Shown {
        std::vector<quint64> titles;
        bool lasting = false;
    };

    // bytes 0: nothing is kept. Without `changes`, every answer goes at a newer generation.
    explicit AnswerCache(std::size_t bytes, Changes changes = {});

    std::optional<HttpResponse> find(const QByteArray& key, quint64 generation);
    void keep(const QByteArray& key, quint64 generation, const HttpResponse& answer, Shown shown);
    // An answer that lasts its generation alone.
    void keep(const QByteArray& key, quint64 generation, const HttpResponse& answer)
    {
        keep(key, generation, answer, Shown());
    }

    // The memory the answers kept take, as counted against the bound, and how many there are.
    std::size_t bytes() const;
    std::size_t bound() const { return m_bound; }
    int count() const;
    // The bytes of the answers dropped since the last call (MemoryGiveBack).
    std::size_t takeDropped() { return m_dropped.exchange(0); }

private:
    struct Entry {
        QByteArray key;
        HttpResponse answer;
        Shown shown;
        std::size_t bytes = 0;
    };
    using Entries = std::list<Entry>; // the most recently given first

    // Moves the answers on to the newer generation: those the change may have touched go.
    void moveTo(quint64 generation);
    void drop(Entries::iterator entry);

    const std::size_t m_bound;
    const Changes m_changes;
    mutable std::mutex m_mutex;
    quint64 m_generation = 0;
    Entries m_entries;
    QHash<QByteArray, Entries::iterator> m_byKey;
    std::size_t m_bytes = 0;
    std::atomic<std::size_t> m_dropped{0};
};
