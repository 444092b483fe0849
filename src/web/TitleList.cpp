/*
 * Answers a search by part of a title from a list in memory. A call to page takes the list kept
 * for the position's generation, or has one search read it, then lets Titles::find fill the page
 * without holding the lock. Reading builds two filters, a 64-bit mark for each title and an index
 * from pair buckets to blocks of 64 titles; find narrows by block, then by mark, and confirms in
 * the text. The mutex guards the list pointer and its generation, while a list once kept is no
 * longer changed.
 */
#include "TitleList.h"

#include "HeldMemory.h"

#include <QScopeGuard>

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

// A part of printing ASCII characters in small letters; empty where the part has another character.
QByteArray foldedPart(const QString& part)
{
    // "Dune" gives "dune". An empty result stands for an empty part as well as for a character
    // outside 0x20 to 0x7e, and serves turns both away.
    QByteArray folded;
    folded.reserve(part.size());
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            return {};
        folded += char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return folded;
}

// A pair of adjacent characters, hashed: its top 6 bits name the pair's bit in a title's mark, the 12 below
// its bucket.
quint32 pairHash(const char* at)
{
    return (quint32(quint8(at[0])) << 8 | quint8(at[1])) * 0x9E3779B1u;
}

constexpr std::size_t PairBuckets = 4096;
constexpr std::size_t BlockTitles = 64;

std::size_t bucketOf(quint32 hash)
{
    // Takes bits 14 to 25, clear of the six that pairBits uses, so two pairs sharing a mark bit
    // can still fall into different buckets.
    return (hash >> 14) & (PairBuckets - 1);
}

// The bits of the pairs of adjacent characters in the text (none for a single character).
quint64 pairBits(const char* text, std::size_t size)
{
    quint64 bits = 0;
    for (std::size_t i = 1; i < size; ++i)
        bits |= quint64(1) << (pairHash(text + i - 1) >> 26);
    return bits;
}

} // namespace

TitleList::TitleList(std::size_t bytes) : m_bound(bytes) {}

bool TitleList::serves(const CatalogueSearch& search)
{
    return search.actor.trimmed().isEmpty() && search.language.trimmed().isEmpty() &&
           search.category.trimmed().isEmpty() && !foldedPart(search.title.trimmed()).isEmpty();
}

std::optional<TitleList::Page> TitleList::page(const CatalogueSearch& search, CatalogueReader& reader,
                                               const Position& position)
{
    if (!position || !serves(search))
        return std::nullopt;
    std::shared_ptr<const Titles> titles = kept(position->generation);
    // Only a settled generation is read, and by one search at a time: the exchange lets a single
    // thread through, and the others return nothing rather than wait. The guard clears the flag
    // even if the reader throws, or no later search could read a list.
    if (!titles && position->settled) {
        bool idle = false;
        if (m_reading.compare_exchange_strong(idle, true)) {
            const auto done = qScopeGuard([this] { m_reading = false; });
            read(reader, position->generation);
            titles = kept(position->generation);
        }
    }
    if (!titles)
        return std::nullopt;
    Page page;
    page.listed = titles->pairs.size();
    titles->find(foldedPart(search.title.trimmed()), std::max(search.offset, 0), std::max(search.limit, 0),
                 page);
    page.list = std::move(titles);
    return page;
}

std::shared_ptr<const TitleList::Titles> TitleList::kept(quint64 generation) const
{
    const std::lock_guard lock(m_mutex);
    return m_titles && m_generation == generation ? m_titles : nullptr;
}

void TitleList::read(CatalogueReader& reader, quint64 generation)
{
    std::shared_ptr<const Titles> earlier;
    {
        const std::lock_guard lock(m_mutex);
        // Leaves where the list is already of this generation or a later one, or where this
        // generation's list could not be kept; without m_notKeptAt each search would read a list
        // too long again.
        if ((m_titles && m_generation >= generation) || m_notKeptAt == std::optional(generation))
            return;
        earlier = m_titles;
    }
    // Marked before the titles are read: a change between the two reads the list again at the next
    // generation.
    const QByteArray mark = reader.listedTitlesMark();
    if (earlier && !mark.isEmpty() && mark == earlier->mark) {
        const std::lock_guard lock(m_mutex);
        // Equal marks carry the list on by moving its generation alone, provided it is still the
        // list whose mark was compared.
        if (m_titles == earlier)
            m_generation = std::max(m_generation, generation);
        return;
    }
    auto titles = std::make_shared<Titles>();
    titles->mark = mark;
    bool tooLong = false;
    const bool listed = reader.listTitles([&](const TitleName& title, const QByteArray& folded) {
        if (tooLong)
            return;
        titles->foldedAt.push_back(quint32(titles->folded.size()));
        titles->folded += folded;
        titles->folded += '\0';
        titles->pairs.push_back(pairBits(folded.constData(), std::size_t(folded.size())));
        titles->namesAt.push_back(quint32(titles->names.size()));
        titles->names += title.name.toUtf8();
        titles->names += '\0';
        titles->names += title.category.toUtf8();
        titles->names += '\0';
        // Counts the bytes written, not the capacity; once past the bound, the callback ignores
        // the titles that follow.
        tooLong = titles->bytes(false) > m_bound;
    });
    // The closing entry lets title t end at foldedAt[t + 1], the last one included; namesAt needs
    // none, as its strings end at their NUL.
    titles->foldedAt.push_back(quint32(titles->folded.size()));
    titles->folded.squeeze();
    titles->names.squeeze();
    titles->foldedAt.shrink_to_fit();
    titles->namesAt.shrink_to_fit();
    titles->pairs.shrink_to_fit();
    if (!tooLong)
        titles->indexBlocks();
    tooLong = tooLong || titles->bytes() > m_bound;
    const std::lock_guard lock(m_mutex);
    if (!listed || tooLong) {
        m_notKeptAt = generation;
        if (m_titles && m_generation < generation) {
            m_dropped += m_titles->bytes();
            m_titles.reset();
        }
        return;
    }
    if (!m_titles || m_generation < generation) {
        if (m_titles)
            m_dropped += m_titles->bytes();
        m_titles = std::move(titles);
        m_generation = generation;
    }
}

std::size_t TitleList::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_titles ? m_titles->bytes() : 0;
}

std::size_t TitleList::Titles::bytes(bool held) const
{
    if (!held)
        return std::size_t(folded.size() + names.size()) +
               (foldedAt.size() + namesAt.size()) * sizeof(quint32) +
               (pairs.size() + blocksWith.size()) * sizeof(quint64);
    using HeldMemory::ofAllocation;
    return HeldMemory::of(folded) + HeldMemory::of(names) + ofAllocation(sizeof(*this)) +
           ofAllocation(foldedAt.capacity() * sizeof(quint32)) +
           ofAllocation(namesAt.capacity() * sizeof(quint32)) +
           ofAllocation(pairs.capacity() * sizeof(quint64)) +
           ofAllocation(blocksWith.capacity() * sizeof(quint64));
}

void TitleList::Titles::indexBlocks()
{
    // Both divisions round up: 130 titles make 3 blocks and 1 word a bucket, so blocksWith holds
    // 4096 words, those of bucket b starting at b * blockWords.
    const std::size_t blocks = (pairs.size() + BlockTitles - 1) / BlockTitles;
    blockWords = (blocks + 63) / 64;
    blocksWith.assign(PairBuckets * blockWords, 0);
    for (std::size_t title = 0; title < pairs.size(); ++title) {
        const std::size_t block = title / BlockTitles;
        const quint64 bit = quint64(1) << (block % 64);
        const char* const text = folded.constData();
        // Here i is the second character of a pair and stops short of the NUL: "dune" at 0, with
        // the next title at 5, gives i from 1 to 3, the pairs du, un and ne.
        for (std::size_t i = foldedAt[title] + 1; i + 1 < foldedAt[title + 1]; ++i)
            blocksWith[bucketOf(pairHash(text + i - 1)) * blockWords + block / 64] |= bit;
    }
}

void TitleList::Titles::find(const QByteArray& part, int offset, int count, Page& page) const
{
    if (part.isEmpty() || count <= 0 || namesAt.empty())
        return;
    // A part of one character has no pairs, so wanted is 0 and no bucket narrows the blocks:
    // memmem alone decides.
    const quint64 wanted = pairBits(part.constData(), std::size_t(part.size()));
    std::vector<const quint64*> buckets; // the blocks of each of the part's pairs' buckets
    for (qsizetype i = 1; i < part.size(); ++i)
        buckets.push_back(blocksWith.data() + bucketOf(pairHash(part.constData() + i - 1)) * blockWords);
    const char* const text = folded.constData();
    int found = 0;
    for (std::size_t word = 0; word < blockWords && page.names.size() < count; ++word) {
        quint64 blocks = ~quint64(0);
        for (const quint64* bucket : buckets)
            blocks &= bucket[word];
        for (; blocks != 0 && page.names.size() < count; blocks &= blocks - 1) {
            // Word 1 with lowest bit 3 is block 67, whose first title is 4288. Without buckets,
            // bits past the last block stay set; last is then no greater than first and the inner
            // loop does nothing.
            const std::size_t first = (word * 64 + std::size_t(std::countr_zero(blocks))) * BlockTitles;
            const std::size_t last = std::min(first + BlockTitles, pairs.size());
            for (std::size_t title = first; title < last && page.names.size() < count; ++title) {
                if ((pairs[title] & wanted) != wanted)
                    continue;
                // Different pairs can share a bit, so the mark only rules titles out and the text
                // has to be searched; the length leaves out the closing NUL.
                const std::size_t from = foldedAt[title];
                if (!memmem(text + from, foldedAt[title + 1] - 1 - from, part.constData(),
                            std::size_t(part.size())))
                    continue;
                if (found++ < offset)
                    continue;
                const char* name = names.constData() + namesAt[title];
                const char* category = name + std::strlen(name) + 1;
                page.names.append({QString::fromUtf8(name), QString::fromUtf8(category)});
                page.places.push_back(quint32(title));
            }
        }
    }
}
