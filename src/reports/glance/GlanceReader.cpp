#include "GlanceReader.h"

#include "DbError.h"
#include "ErrorText.h"
#include "SpareConnection.h"
#include "StatementWatch.h"

#include <QPointer>

#include <functional>

namespace
{

// Stops the reader's statements when the window asks.
class CancelWatch : public StatementWatch
{
public:
    explicit CancelWatch(std::shared_ptr<std::atomic_bool> cancelled) : m_cancelled(std::move(cancelled)) {}
    bool keepGoing(qint64) override { return !m_cancelled->load(); }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace

GlanceReader::GlanceReader(QObject* parent) : QObject(parent) {}

GlanceReader::~GlanceReader()
{
    stopAndWait();
}

void GlanceReader::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
}

void GlanceReader::stopAndWait()
{
    if (!isReading())
        return;
    cancel();
    for (std::future<void>& part : m_parts)
        part.wait();
    m_parts.clear();
}

void GlanceReader::start(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today)
{
    stopAndWait();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    const quint64 run = ++m_run;
    m_partsEnded = 0;
    m_failureTold = false;
    m_partCancelled = false;
    QPointer<GlanceReader> self(this);
    // Each result is handed to the window's thread; what arrives after the reader is gone, or from a read
    // that a later one replaced, is dropped.
    auto deliver = [self, run](auto step) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, run, step] {
                if (self && self->m_run == run)
                    step(*self);
            },
            Qt::QueuedConnection);
    };
    // The charts are read in two parts at once, each on a spare connection of its own, each part's charts
    // one after the other: the money owed, the longest read, on its own.
    // No chart is begun once the read is cancelled.
    const auto goOn = [cancelled] {
        if (cancelled->load())
            throw DbError::cancelled();
    };
    using Part = std::function<void(Connection&)>;
    const Part first = [period, today, deliver, goOn](Connection& db) {
        goOn();
        const auto takings = GlanceFigures::readTakings(db, period);
        deliver([takings](GlanceReader& r) { Q_EMIT r.takingsRead(takings); });
        goOn();
        const auto out = GlanceFigures::readDiscsOut(db, today);
        deliver([out](GlanceReader& r) { Q_EMIT r.discsOutRead(out); });
        goOn();
        const auto titles = GlanceFigures::readTopTitles(db, period);
        deliver([titles](GlanceReader& r) { Q_EMIT r.topTitlesRead(titles); });
    };
    const Part second = [deliver, goOn](Connection& db) {
        goOn();
        const auto owed = GlanceFigures::readMoneyOwed(db);
        deliver([owed](GlanceReader& r) { Q_EMIT r.moneyOwedRead(owed); });
    };
    int lane = 0;
    for (const Part& part : {first, second}) {
        const auto read = [part, cancelled, deliver](Connection& db) {
            CancelWatch watch(cancelled);
            db.setWatch(&watch);
            // The watch is the connection's no longer once the part ends, whichever way.
            const std::unique_ptr<Connection, void (*)(Connection*)> unwatched(
                &db, [](Connection* c) { c->setWatch(nullptr); });
            part(db);
            deliver([](GlanceReader& r) { r.partEnded(false, QString()); });
        };
        const auto failed = [cancelled, deliver](const std::exception& e) {
            const bool wasCancelled = isCancellation(e) || cancelled->load();
            const QString message = wasCancelled ? QString() : errorText(e);
            deliver([wasCancelled, message](GlanceReader& r) { r.partEnded(wasCancelled, message); });
        };
        m_parts.push_back(SpareConnection::run(lane++, settings, read, failed));
    }
}

void GlanceReader::partEnded(bool cancelled, const QString& failure)
{
    if (!failure.isEmpty() && !m_failureTold) {
        // One failure is told once; the other part has nothing left to add.
        m_failureTold = true;
        cancel();
        Q_EMIT failed(failure);
    }
    m_partCancelled = m_partCancelled || cancelled;
    if (++m_partsEnded < m_parts.size())
        return;
    for (std::future<void>& part : m_parts)
        part.wait();
    m_parts.clear();
    m_partsEnded = 0;
    Q_EMIT finished(m_partCancelled && !m_failureTold);
}
