/*
 * Keeps answers in a list ordered by last use, with a hash from each request key to its place in
 * the list, both under one mutex. A lookup or a store at a newer generation first moves the whole
 * cache on, so the entries held belong to one generation at a time. An answer is copied and
 * weighed before the lock is taken, and entries then go from the list's tail until it fits.
 */
#include "AnswerCache.h"

#include "HeldMemory.h"

#include <algorithm>

namespace
{

// An entry's share of the table of keys: its node and the slack of the table's spans and buckets.
constexpr std::size_t TableShare = 80;

// The entry as kept: each array copied into a block of its size, so that the entry holds no slack and
// shares no block with the answer sent (whose arrays the server may grow or free).
HttpResponse compact(const HttpResponse& answer)
{
    HttpResponse kept;
    kept.status = answer.status;
    kept.contentType = HeldMemory::exact(answer.contentType);
    kept.body = HeldMemory::exact(answer.body);
    kept.headers.reserve(answer.headers.size());
    for (const auto& [name, value] : answer.headers)
        kept.headers.emplaceBack(HeldMemory::exact(name), HeldMemory::exact(value));
    return kept;
}

template <typename Entry> std::size_t heldBy(const Entry& entry)
{
    // A list node is counted as the entry and two link pointers, then the blocks its arrays own.
    std::size_t bytes = HeldMemory::ofAllocation(sizeof(Entry) + 2 * sizeof(void*)) + TableShare +
                        HeldMemory::of(entry.key) + HeldMemory::of(entry.answer.contentType) +
                        HeldMemory::of(entry.answer.body) + HeldMemory::of(entry.answer.headers);
    for (const auto& [name, value] : entry.answer.headers)
        bytes += HeldMemory::of(name) + HeldMemory::of(value);
    if (entry.shown.titles.capacity() > 0)
        bytes += HeldMemory::ofAllocation(entry.shown.titles.capacity() * sizeof(quint64));
    return bytes;
}

} // namespace

AnswerCache::AnswerCache(std::size_t bytes, Changes changes) : m_bound(bytes), m_changes(std::move(changes))
{
}

std::optional<HttpResponse> AnswerCache::find(const QByteArray& key, quint64 generation)
{
    const std::lock_guard lock(m_mutex);
    if (generation > m_generation)
        moveTo(generation);
    // A caller still at an older generation gets nothing, and the cache does not move back for it.
    if (generation != m_generation)
        return std::nullopt;
    const auto found = m_byKey.constFind(key);
    if (found == m_byKey.cend())
        return std::nullopt;
    // Splicing relinks the node without invalidating its iterator, so the one stored in m_byKey
    // stays good.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return found.value()->answer;
}

void AnswerCache::keep(const QByteArray& key, quint64 generation, const HttpResponse& answer, Shown shown)
{
    if (m_bound == 0)
        return;
    // heldBy counts the capacity, not the size, so the slack goes before weighing.
    shown.titles.shrink_to_fit();
    Entry entry{HeldMemory::exact(key), compact(answer), std::move(shown), 0};
    entry.bytes = heldBy(entry);
    const std::lock_guard lock(m_mutex);
    if (generation < m_generation || entry.bytes > m_bound)
        return;
    if (generation > m_generation)
        moveTo(generation);
    if (const auto found = m_byKey.constFind(key); found != m_byKey.cend())
        drop(found.value());
    // With a bound of 100, 90 held and 30 to add, entries go until at most 70 are held.
    while (m_bytes + entry.bytes > m_bound && !m_entries.empty())
        drop(std::prev(m_entries.end()));
    m_bytes += entry.bytes;
    m_entries.push_front(std::move(entry));
    m_byKey.insert(m_entries.front().key, m_entries.begin());
}

void AnswerCache::moveTo(quint64 generation)
{
    // Generation 0 is the state before the first move, so there is no earlier point to ask the
    // changes from.
    const TitleChanges::Changed touched =
        m_changes && m_generation > 0 ? m_changes(m_generation, generation) : std::nullopt;
    m_generation = generation;
    if (!touched) {
        m_entries.clear();
        m_byKey.clear();
        m_dropped += m_bytes;
        m_bytes = 0;
        return;
    }
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const Shown& shown = entry->shown;
        const bool holds =
            shown.lasting && std::none_of(shown.titles.cbegin(), shown.titles.cend(),
                                          [&](quint64 title) { return touched->contains(title); });
        // drop erases the node, so the iterator steps past it first.
        if (holds)
            ++entry;
        else
            drop(entry++);
    }
}

void AnswerCache::drop(Entries::iterator entry)
{
    m_bytes -= entry->bytes;
    m_dropped += entry->bytes;
    // The key lives in the node, so the hash lets go of it before the node is erased.
    m_byKey.remove(entry->key);
    m_entries.erase(entry);
}

std::size_t AnswerCache::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

int AnswerCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}
