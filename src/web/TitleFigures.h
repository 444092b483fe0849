#pragma once

#include "CatalogueReader.h"
#include "ChangeWatch.h"
#include "TitleList.h"

#include <QList>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The figures of the titles the pages of searches showed (CatalogueTitle), kept for one generation of the
// database (ChangeWatch) under each title's place in the list of titles (TitleList): a page found in the
// list reads from the database only the titles no page of the generation has read yet. Figures read
// before the generation settled are not kept, as answers are not; a new generation starts empty. Each
// title takes some hundred bytes, packed; past the bound, the titles read are not kept. Where the watch
// tells which titles a change touched (ChangeWatch::changed), the figures read at their generation's
// position (ChangeWatch::readAt) of the titles it did not touch are kept on for the new generation, the
// list being the same. Thread-safe: a page reads the figures kept without a lock.
class TitleFigures
{
public:
    using Position = std::optional<ChangeWatch::Position>;

    // bytes: the most the figures kept may take; watch: where the database stands (none: the figures go
    // at each new generation).
    explicit TitleFigures(std::size_t bytes, const ChangeWatch* watch = nullptr);

    // The titles of the page with their figures, in the page's order: from memory where the position's
    // generation keeps them, the others read by the reader (and kept).
    QList<CatalogueTitle> titles(const TitleList::Page& page, CatalogueReader& reader,
                                 const Position& position);

    // The memory the figures kept take, and the most they may.
    std::size_t bytes() const;
    std::size_t bound() const { return m_bound; }
    // The bytes of the figures dropped since the last call (MemoryGiveBack).
    std::size_t takeDropped() { return m_dropped.exchange(0); }

private:
    struct Kept;

    std::shared_ptr<Kept> kept(const TitleList::Page& page, const Position& position);

    const std::size_t m_bound;
    const ChangeWatch* const m_watch;
    mutable std::mutex m_mutex;
    std::shared_ptr<Kept> m_kept;
    std::atomic<std::size_t> m_dropped{0};
};
