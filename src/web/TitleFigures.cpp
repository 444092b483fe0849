#include "TitleFigures.h"

#include "HeldMemory.h"
#include "TitleChanges.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// The figures are packed in blocks of this size (a title longer than a block has one of its own).
constexpr std::size_t BlockBytes = 64 * 1024;

void putNumber(QByteArray& packed, qint64 number)
{
    packed.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void putText(QByteArray& packed, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    putNumber(packed, utf8.size());
    packed.append(utf8);
}

// A title's figures as bytes: each text its length and its UTF-8, each number 8 bytes.
QByteArray packed(const CatalogueTitle& t)
{
    QByteArray bytes;
    bytes.reserve(256);
    for (const QString* text :
         {&t.key, &t.name, &t.category, &t.categoryName, &t.type, &t.language, &t.actors})
        putText(bytes, *text);
    for (const int number : {t.copiesIn, t.copiesKept, t.copiesOut, t.waiting})
        putNumber(bytes, number);
    putNumber(bytes, t.newest.isValid() ? t.newest.toJulianDay() : std::numeric_limits<qint64>::min());
    return bytes;
}

qint64 takeNumber(const char*& at)
{
    qint64 number = 0;
    std::memcpy(&number, at, sizeof number);
    at += sizeof number;
    return number;
}

QString takeText(const char*& at)
{
    const qint64 size = takeNumber(at);
    const QString text = QString::fromUtf8(at, qsizetype(size));
    at += size;
    return text;
}

// The bytes of a title's packed figures.
std::size_t packedSize(const char* at)
{
    const char* const start = at;
    for (int text = 0; text < 7; ++text)
        at += takeNumber(at);
    return std::size_t(at - start) + 5 * sizeof(qint64);
}

// The title's hash (TitleChanges::titleHash) from its packed figures.
std::optional<quint64> titleHashOf(const char* at)
{
    takeText(at); // the key
    const QString name = takeText(at);
    return TitleChanges::titleHash(name, takeText(at));
}

CatalogueTitle unpacked(const char* at)
{
    CatalogueTitle t;
    for (QString* text : {&t.key, &t.name, &t.category, &t.categoryName, &t.type, &t.language, &t.actors})
        *text = takeText(at);
    for (int* number : {&t.copiesIn, &t.copiesKept, &t.copiesOut, &t.waiting})
        *number = int(takeNumber(at));
    const qint64 day = takeNumber(at);
    if (day != std::numeric_limits<qint64>::min())
        t.newest = QDate::fromJulianDay(day);
    return t;
}

} // namespace

// The figures of one generation: for each title of the list, where its packed figures are (null where none
// are kept), and whether they were read at the generation's position. A title's figures are written once,
// under the lock, before their place is published.
struct TitleFigures::Kept {
    Kept(quint64 generation, const std::shared_ptr<const void>& list, std::size_t listed)
        : generation(generation), list(list.get()), listAlive(list), listed(listed),
          at(std::make_unique<std::atomic<const char*>[]>(listed)), lasting(listed, false),
          bytes(HeldMemory::ofAllocation(listed * sizeof(std::atomic<const char*>)) +
                HeldMemory::ofAllocation((listed + 7) / 8))
    {
    }

    // Keeps the title's figures read for the generation where they fit.
    void keep(quint32 place, const CatalogueTitle& title, std::size_t bound, quint64 readFor,
              bool readAtPosition)
    {
        const QByteArray figures = packed(title);
        const auto size = std::size_t(figures.size());
        const std::lock_guard lock(adding);
        if (readFor != generation || at[place].load(std::memory_order_relaxed))
            return;
        if (blocks.empty() || used + size > blockSize) {
            const std::size_t next = std::max(size, BlockBytes);
            if (this->bytes + HeldMemory::ofAllocation(next) > bound)
                return;
            blocks.push_back(std::make_unique<char[]>(next));
            blockSize = next;
            used = 0;
            this->bytes += HeldMemory::ofAllocation(next);
        }
        char* const where = blocks.back().get() + used;
        std::memcpy(where, figures.constData(), size);
        used += size;
        lasting[place] = readAtPosition;
        at[place].store(where, std::memory_order_release);
    }

    // On to the next generation: the figures of the titles the change touched, and those not read at
    // their generation's position, go (their bytes stay taken until the figures are read anew).
    void moveTo(quint64 next, const QSet<quint64>& touched)
    {
        const std::lock_guard lock(adding);
        for (std::size_t place = 0; place < listed; ++place) {
            const char* figures = at[place].load(std::memory_order_relaxed);
            if (!figures)
                continue;
            const std::optional<quint64> title = titleHashOf(figures);
            if (!lasting[place] || !title || touched.contains(*title)) {
                at[place].store(nullptr, std::memory_order_release);
                unused += packedSize(figures);
            }
        }
        generation = next;
    }

    std::size_t held()
    {
        const std::lock_guard lock(adding);
        return bytes;
    }

    // Whether the figures gone take so much of the bound that the titles are better read anew.
    bool wasted(std::size_t bound)
    {
        const std::lock_guard lock(adding);
        return unused > bound / 2;
    }

    // Under the server's lock (TitleFigures::m_mutex) and `adding` to write; either to read.
    quint64 generation;
    const void* const list;
    const std::weak_ptr<const void> listAlive; // the list is that of the page where it still lives
    const std::size_t listed;
    const std::unique_ptr<std::atomic<const char*>[]> at;

    std::mutex adding;
    std::vector<bool> lasting; // under `adding`, as are the four below
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t blockSize = 0;
    std::size_t used = 0;
    std::size_t unused = 0; // the bytes of the figures gone
    std::size_t bytes;
};

TitleFigures::TitleFigures(std::size_t bytes, const ChangeWatch* watch) : m_bound(bytes), m_watch(watch) {}

std::shared_ptr<TitleFigures::Kept> TitleFigures::kept(const TitleList::Page& page, const Position& position)
{
    if (!position || !position->settled || !page.list)
        return nullptr;
    const std::lock_guard lock(m_mutex);
    if (m_kept && m_kept->list == page.list.get() && !m_kept->listAlive.expired()) {
        if (m_kept->generation == position->generation)
            return m_kept;
        if (m_kept->generation < position->generation && m_watch && !m_kept->wasted(m_bound)) {
            if (const TitleChanges::Changed touched =
                    m_watch->changed(m_kept->generation, position->generation)) {
                m_kept->moveTo(position->generation, *touched);
                return m_kept;
            }
        }
    }
    if ((m_kept && m_kept->generation > position->generation) ||
        page.listed * sizeof(std::atomic<const char*>) > m_bound)
        return nullptr;
    if (m_kept)
        m_dropped += m_kept->held();
    m_kept = std::make_shared<Kept>(position->generation, page.list, page.listed);
    return m_kept;
}

QList<CatalogueTitle> TitleFigures::titles(const TitleList::Page& page, CatalogueReader& reader,
                                           const Position& position)
{
    const std::shared_ptr<Kept> kept = this->kept(page, position);
    if (!kept)
        return reader.titlesNamed(page.names);
    QList<CatalogueTitle> found(page.names.size());
    QList<TitleName> missing;
    std::vector<qsizetype> missingAt;
    for (qsizetype i = 0; i < page.names.size(); ++i) {
        if (const char* figures = kept->at[page.places[std::size_t(i)]].load(std::memory_order_acquire))
            found[i] = unpacked(figures);
        else {
            missing << page.names.at(i);
            missingAt.push_back(i);
        }
    }
    if (missing.isEmpty())
        return found;
    const QList<CatalogueTitle> read = reader.titlesNamed(missing);
    // A title the database no longer lists leaves the others without their places: the page is read whole.
    if (read.size() != missing.size())
        return reader.titlesNamed(page.names);
    // Kept on past the generation where the position after the read is still the generation's.
    const bool readAtPosition = m_watch && m_watch->readAt(position->generation, reader);
    for (std::size_t j = 0; j < missingAt.size(); ++j) {
        const qsizetype i = missingAt[j];
        found[i] = read.at(qsizetype(j));
        kept->keep(page.places[std::size_t(i)], found.at(i), m_bound, position->generation, readAtPosition);
    }
    return found;
}

std::size_t TitleFigures::bytes() const
{
    std::shared_ptr<Kept> kept;
    {
        const std::lock_guard lock(m_mutex);
        kept = m_kept;
    }
    return kept ? kept->held() : 0;
}
