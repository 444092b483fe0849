#pragma once

#include "CatalogueReader.h"
#include "ChangeWatch.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Every title the catalogue lists, in the order of a search's results, kept in memory for one generation of
// the database (ChangeWatch): a search by a part of the title alone finds its page's titles here, with
// the spellings of their names folded as the database folds them, and the database reads those titles by
// their names, rather than looking for the part among every disc and ordering all it found. The list is
// read by the first such search of a generation while the others read the database meanwhile, and kept
// while it fits its bound. Where the database marks its titles (CatalogueReader::listedTitlesMark), a new
// generation whose mark is the list's keeps the list (a loan or a return changes no title), and only a
// change of the titles reads it again. Thread-safe: a search reads the list without a lock.
class TitleList
{
public:
    using Position = std::optional<ChangeWatch::Position>;

    // A page of a search found in the list: its titles, and each one's place in the list that found it.
    struct Page {
        std::shared_ptr<const void> list; // the list, which numbers the titles, `listed` of them
        std::size_t listed = 0;
        QList<TitleName> names;
        std::vector<quint32> places;
    };

    // bytes: the most the list may take; a longer list is not kept.
    explicit TitleList(std::size_t bytes);

    // Whether the list answers the search: a part of the title alone, of ASCII characters that print (the
    // two databases fold them alike); any other search reads the database.
    static bool serves(const CatalogueSearch& search);

    // The titles of the search's page, where the list of the position's generation is kept (read by the
    // reader first, where it is not and no other search is reading it); nothing otherwise.
    std::optional<Page> page(const CatalogueSearch& search, CatalogueReader& reader,
                             const Position& position);

    // The memory the list kept takes (0 where none is), and the most it may.
    std::size_t bytes() const;
    std::size_t bound() const { return m_bound; }
    // The bytes of the lists dropped since the last call (MemoryGiveBack).
    std::size_t takeDropped() { return m_dropped.exchange(0); }

private:
    struct Titles {
        QByteArray mark; // the database's mark of the titles read (empty: none)
        // Each title's folded spellings followed by a NUL byte, and where each title's start (one more at the
        // end).
        QByteArray folded;
        std::vector<quint32> foldedAt;
        // Each title's name and category in UTF-8, each followed by a NUL byte, and where each title's start.
        QByteArray names;
        std::vector<quint32> namesAt;
        // Each title's pairs of adjacent characters in its folded spellings, each pair a bit of 64: a title
        // that lacks a pair of the part cannot hold it, and is passed over without reading its text.
        std::vector<quint64> pairs;
        // For each of PairBuckets buckets of pairs, the blocks of 64 titles that hold a pair of it, a bit a
        // block: a part's page is sought only in the blocks that hold every pair of it.
        std::vector<quint64> blocksWith;
        std::size_t blockWords = 0; // the words of a bucket's blocks

        void indexBlocks();

        // The memory held (or the bytes written alone, `held` false).
        std::size_t bytes(bool held = true) const;
        void find(const QByteArray& part, int offset, int count, Page& page) const;
    };

    std::shared_ptr<const Titles> kept(quint64 generation) const;
    // Reads the list of the generation, or keeps the list kept for it where the titles are the same.
    void read(CatalogueReader& reader, quint64 generation);

    const std::size_t m_bound;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Titles> m_titles;
    quint64 m_generation = 0;           // the generation m_titles is the list of
    std::optional<quint64> m_notKeptAt; // the generation whose list was not kept (too long, or not listed)
    std::atomic<bool> m_reading{false}; // a search reads the list
    std::atomic<std::size_t> m_dropped{0};
};
