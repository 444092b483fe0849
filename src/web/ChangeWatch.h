#pragma once

#include "CatalogueReader.h"
#include "TitleChanges.h"

#include <QByteArray>
#include <QDate>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Where the shop's database stands, for the answers the catalogue keeps (AnswerCache): a generation that
// goes up whenever a change was committed since the last look (on a standby, once it is replayed), or the
// day turns. A thread of the watch's own asks the database on a reader of its own (the embedded database
// tells a change only to the session that asked before), once every AskedEvery while requests come, and
// rests while none do; a request is never kept waiting for it. An answer kept is at most a little more than
// AskedEvery older than the database.
//
// Where the reader tells the titles' states (CatalogueReader::titleStates), the watch reads them at each
// new position, between two asks of the position that agree, and tells which titles each change touched
// (changed()): what was read at a generation's position and shows none of them holds on at the next. A
// read is known to be at a generation's position when the position asked after it is still that one
// (readAt()). Thread-safe.
class ChangeWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using ReaderFactory = std::function<std::unique_ptr<CatalogueReader>()>;

    // How often the database is asked while requests come.
    static constexpr std::chrono::milliseconds AskedEvery{100};
    // How long a position asked is taken as the database's: past it (the database does not answer, or no
    // request came for a while) the answers are read as they are asked until it is asked again.
    static constexpr std::chrono::milliseconds Known{2 * AskedEvery};
    // How long after a change was seen an answer read may be kept: on the shop's server the position of a
    // commit is taken a moment before the commit is seen by the other sessions.
    static constexpr std::chrono::milliseconds Settling{50};
    // After the database could not be asked, the next try waits this long.
    static constexpr std::chrono::milliseconds AfterFailure{1000};

    struct Position {
        quint64 generation = 0;
        // Whether an answer read from now on may be kept for this generation.
        bool settled = false;
    };

    ChangeWatch(ReaderFactory readers, std::function<QDate()> today);
    // Waits for a look under way.
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // The position asked within Known; nothing where there is none (the watch is then woken to ask).
    std::optional<Position> position(Clock::time_point now = Clock::now());

    // What the watch saw last, without waking it: the generation, the database's own mark of its position
    // (empty before it answered), and whether it was asked within Known.
    struct Seen {
        quint64 generation = 0;
        QByteArray position;
        bool known = false;
    };
    Seen seen(Clock::time_point now = Clock::now());
    // The titles touched from one generation to a later one: none from a generation to itself, nothing
    // where it is not known (the reader does not tell, or the generations are too far apart).
    TitleChanges::Changed changed(quint64 from, quint64 to) const;
    // Whether what the reader has read since the generation's position was asked is of that position: the
    // reader's position now is still the generation's, and the watch knows the titles' states there. Asks
    // the reader only where the watch knows them.
    bool readAt(quint64 generation, CatalogueReader& reader) const;

private:
    // What a look at the database found: its mark (empty where it cannot tell), and the titles' states at
    // that position where the reader tells them.
    struct Look {
        QByteArray mark;
        std::optional<TitleChanges::Snapshot> states;
    };
    // A generation's position and what it changed from the one before.
    struct Step {
        quint64 generation = 0;
        QByteArray mark;
        bool statesKnown = false;
        TitleChanges::Changed changed;
    };
    // The generations remembered.
    static constexpr std::size_t StepsKept = 16;

    void watch();
    // Asks the database with the watch's reader.
    Look ask();
    QByteArray markOf(const QByteArray& position) const;

    ReaderFactory m_readers;
    std::function<QDate()> m_today;
    std::unique_ptr<CatalogueReader> m_reader; // the watch's thread's own, opened and closed there

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_wanted = false; // a request asked for the position since the last look
    bool m_resting = true; // the watch waits for a request
    std::optional<Clock::time_point> m_askedAt;
    QByteArray m_mark; // the database's answer and the day at the last look
    quint64 m_generation = 0;
    Clock::time_point m_changedAt;
    std::optional<TitleChanges::Snapshot> m_states; // at m_mark, where known (the watch's thread's own)
    std::deque<Step> m_steps;                       // the latest generations, the newest last
    std::thread m_thread;
};
