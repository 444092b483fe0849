#include "ChangeWatch.h"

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
    m_wake.notify_all();
    m_thread.join();
}

std::optional<ChangeWatch::Position> ChangeWatch::position(Clock::time_point now)
{
    std::unique_lock lock(m_mutex);
    m_wanted = true;
    if (m_resting) {
        m_resting = false;
        lock.unlock();
        m_wake.notify_all();
        lock.lock();
    }
    if (!m_askedAt || now - *m_askedAt >= Known)
        return std::nullopt;
    return Position{m_generation, now - m_changedAt >= Settling};
}

ChangeWatch::Seen ChangeWatch::seen(Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // The mark is the database's followed by the day.
    const qsizetype day = m_mark.lastIndexOf('|');
    return Seen{m_generation, day < 0 ? m_mark : m_mark.left(day), m_askedAt && now - *m_askedAt < Known};
}

QByteArray ChangeWatch::ask()
{
    try {
        if (!m_reader)
            m_reader = m_readers();
        return m_reader->changePosition();
    } catch (const std::exception&) {
        // The readers of the requests meet the failure themselves and say so; the watch opens its reader
        // again at its next look.
        m_reader.reset();
        return {};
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
        m_wanted = false;
        lock.unlock();
        QByteArray mark = ask();
        if (!mark.isEmpty())
            mark += '|' + m_today().toString(Qt::ISODate).toLatin1();
        const Clock::time_point now = Clock::now();
        lock.lock();
        if (mark.isEmpty()) {
            m_askedAt.reset();
        } else {
            if (mark != m_mark || m_generation == 0) {
                m_mark = mark;
                ++m_generation;
                m_changedAt = now;
            }
            m_askedAt = now;
        }
        m_wake.wait_for(lock, mark.isEmpty() ? AfterFailure : AskedEvery, [this] { return m_stopping; });
    }
    lock.unlock();
    m_reader.reset(); // closed on the thread that opened it
}
