#include "AnswerCache.h"

namespace
{

// What an entry takes beside its bytes of text: the list's and the table's nodes, the arrays' headers.
constexpr std::size_t EntryOverhead = 256;

std::size_t sizeOf(const QByteArray& key, const HttpResponse& answer)
{
    std::size_t bytes = EntryOverhead + std::size_t(key.size()) * 2 + std::size_t(answer.body.size()) +
                        std::size_t(answer.contentType.size());
    for (const auto& [name, value] : answer.headers)
        bytes += std::size_t(name.size() + value.size()) + 32;
    return bytes;
}

} // namespace

AnswerCache::AnswerCache(std::size_t bytes) : m_bound(bytes) {}

std::optional<HttpResponse> AnswerCache::find(const QByteArray& key, quint64 generation)
{
    const std::lock_guard lock(m_mutex);
    if (generation != m_generation)
        return std::nullopt;
    const auto found = m_byKey.constFind(key);
    if (found == m_byKey.cend())
        return std::nullopt;
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return found.value()->answer;
}

void AnswerCache::keep(const QByteArray& key, quint64 generation, const HttpResponse& answer)
{
    const std::size_t bytes = sizeOf(key, answer);
    const std::lock_guard lock(m_mutex);
    if (generation < m_generation || bytes > m_bound)
        return;
    if (generation > m_generation) {
        m_entries.clear();
        m_byKey.clear();
        m_bytes = 0;
        m_generation = generation;
    }
    if (const auto found = m_byKey.constFind(key); found != m_byKey.cend())
        drop(found.value());
    while (m_bytes + bytes > m_bound && !m_entries.empty())
        drop(std::prev(m_entries.end()));
    m_entries.push_front(Entry{key, answer, bytes});
    m_byKey.insert(key, m_entries.begin());
    m_bytes += bytes;
}

void AnswerCache::drop(Entries::iterator entry)
{
    m_bytes -= entry->bytes;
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
