/*
 * Numbers the states of the database as generations, so that a caller can tell whether what it
 * holds is still current. One thread asks for the change position without the lock, then publishes
 * mark, generation and step under m_mutex, where the other methods read them. It goes on looking
 * only while position() is being called, and sleeps otherwise.
 */
#include "ChangeWatch.h"

#include <algorithm>

// The thread starts in the initialiser list, so every member watch() uses has to be declared
// before m_thread. m_today is also called by the threads using readAt(), so it must bear
// concurrent calls.
ChangeWatch::ChangeWatch(ReaderFactory readers, std::function<QDate()> today)
    : m_readers(std::move(readers)), m_today(std::move(today)), m_thread([this] { watch(); })
{
}

ChangeWatch::~ChangeWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Wakes the watch from either of its waits; a look already under way is not cut short, and the
    // join waits for it.
    m_wake.notify_all();
    m_thread.join();
}

std::optional<ChangeWatch::Position> ChangeWatch::position(Clock::time_point now)
{
    std::unique_lock lock(m_mutex);
    m_wanted = true;
    if (m_resting) {
        // Cleared by the caller, not the watch: it is what the sleeping thread waits for, and only
        // the first caller after a rest has to notify.
        m_resting = false;
        lock.unlock();
        m_wake.notify_all();
        lock.lock();
    }
    if (!m_askedAt || now - *m_askedAt >= Known)
        return std::nullopt;
    // The second value turns true once the generation has stood unchanged for Settling.
    return Position{m_generation, now - m_changedAt >= Settling};
}

ChangeWatch::Seen ChangeWatch::seen(Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // The mark is the database's followed by the day.
    const qsizetype day = m_mark.lastIndexOf('|');
    // Cut at the last bar, since the position may hold bars itself: "a|b|day" gives "a|b".
    return Seen{m_generation, day < 0 ? m_mark : m_mark.left(day), m_askedAt && now - *m_askedAt < Known};
}

QByteArray ChangeWatch::markOf(const QByteArray& position) const
{
    // With the day in the mark, midnight starts a new generation even where the database stands
    // still.
    return position + '|' + m_today().toString(Qt::ISODate).toLatin1();
}

ChangeWatch::Look ChangeWatch::ask()
{
    try {
        if (!m_reader)
            m_reader = m_readers();
        const QByteArray position = m_reader->changePosition();
        if (position.isEmpty())
            return {};
        Look look{markOf(position), std::nullopt};
        // The mark is the watch's thread's to write: read here without the lock.
        if (look.mark == m_mark)
            return look;
        if (std::optional<TitleStates> states = m_reader->titleStates()) {
            // The states are the position's where the position after them is the same.
            const QByteArray after = m_reader->changePosition();
            // Where the position moved during the read, the later mark is kept without states, so
            // changed() cannot answer across that step.
            if (after == position)
                look.states = TitleChanges::snapshot(*states);
            else if (!after.isEmpty())
                look.mark = markOf(after);
        }
        return look;
    } catch (const std::exception&) {
        // The readers of the requests meet the failure themselves and say so; the watch opens its reader
        // again at its next look.
        m_reader.reset();
        return {};
    }
}

TitleChanges::Changed ChangeWatch::changed(quint64 from, quint64 to) const
{
    if (from > to)
        return std::nullopt;
    // Unites the steps after `from` up to `to`: from 3 to 5 takes steps 4 and 5, and equal
    // generations give an empty set. A step dropped or without known changes gives no answer at
    // all.
    QSet<quint64> touched;
    const std::lock_guard lock(m_mutex);
    for (quint64 generation = from + 1; generation <= to; ++generation) {
        const auto step = std::find_if(m_steps.cbegin(), m_steps.cend(),
                                       [generation](const Step& s) { return s.generation == generation; });
        if (step == m_steps.cend() || !step->changed)
            return std::nullopt;
        touched.unite(*step->changed);
    }
    return touched;
}

bool ChangeWatch::readAt(quint64 generation, CatalogueReader& reader) const
{
    QByteArray mark;
    {
        const std::lock_guard lock(m_mutex);
        const auto step = std::find_if(m_steps.cbegin(), m_steps.cend(),
                                       [generation](const Step& s) { return s.generation == generation; });
        if (step == m_steps.cend() || !step->statesKnown)
            return false;
        mark = step->mark;
    }
    try {
        // Asked after the lock is released, so a slow database does not hold up the other callers.
        const QByteArray position = reader.changePosition();
        return !position.isEmpty() && markOf(position) == mark;
    } catch (const std::exception&) {
        return false;
    }
}

void ChangeWatch::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_wanted) {
            m_resting = true;
            m_wake.wait(lock, [this] { return m_stopping || !m_resting; });
            continue;
        }
        // Cleared before the look, so that a call arriving during it counts towards the next one.
        m_wanted = false;
        lock.unlock();
        Look look = ask();
        const Clock::time_point now = Clock::now();
        // The watch's thread alone writes the mark and the states: read here without the lock.
        const bool moved = !look.mark.isEmpty() && look.mark != m_mark;
        TitleChanges::Changed touched;
        if (moved && m_states && look.states)
            touched = TitleChanges::between(*m_states, *look.states);
        lock.lock();
        if (look.mark.isEmpty()) {
            // A failed look makes position() answer nothing at once, but mark and generation stay,
            // so an unchanged database keeps its generation afterwards.
            m_askedAt.reset();
        } else {
            if (moved || m_generation == 0) {
                m_mark = look.mark;
                m_states = std::move(look.states);
                ++m_generation;
                m_changedAt = now;
                m_steps.push_back({m_generation, m_mark, m_states.has_value(), std::move(touched)});
                if (m_steps.size() > StepsKept)
                    m_steps.pop_front();
            }
            m_askedAt = now;
        }
        m_wake.wait_for(lock, look.mark.isEmpty() ? AfterFailure : AskedEvery, [this] { return m_stopping; });
    }
    lock.unlock();
    m_reader.reset(); // closed on the thread that opened it
}
