#include "GlanceReader.h"

#include "ErrorText.h"
#include "SpareConnection.h"
#include "StatementWatch.h"

#include <QPointer>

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
    if (!m_read.valid())
        return;
    cancel();
    m_read.wait();
    m_read = {};
}

void GlanceReader::start(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today)
{
    stopAndWait();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    const quint64 run = ++m_run;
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
    const auto read = [period, today, cancelled, deliver](Connection& db) {
        CancelWatch watch(cancelled);
        db.setWatch(&watch);
        // The watch is the connection's no longer once the read ends, whichever way.
        const std::unique_ptr<Connection, void (*)(Connection*)> unwatched(
            &db, [](Connection* c) { c->setWatch(nullptr); });
        const auto takings = GlanceFigures::readTakings(db, period);
        deliver([takings](GlanceReader& r) { Q_EMIT r.takingsRead(takings); });
        const auto out = GlanceFigures::readDiscsOut(db, today);
        deliver([out](GlanceReader& r) { Q_EMIT r.discsOutRead(out); });
        const auto titles = GlanceFigures::readTopTitles(db, period);
        deliver([titles](GlanceReader& r) { Q_EMIT r.topTitlesRead(titles); });
        const auto owed = GlanceFigures::readMoneyOwed(db);
        deliver([owed](GlanceReader& r) { Q_EMIT r.moneyOwedRead(owed); });
        deliver([](GlanceReader& r) {
            r.readEnded();
            Q_EMIT r.finished(false);
        });
    };
    const auto failed = [cancelled, deliver](const std::exception& e) {
        const bool wasCancelled = isCancellation(e) || cancelled->load();
        if (!wasCancelled) {
            const QString message = errorText(e);
            deliver([message](GlanceReader& r) { Q_EMIT r.failed(message); });
        }
        deliver([wasCancelled](GlanceReader& r) {
            r.readEnded();
            Q_EMIT r.finished(wasCancelled);
        });
    };
    m_read = SpareConnection::run(settings, read, failed);
}

void GlanceReader::readEnded()
{
    if (!m_read.valid())
        return;
    m_read.wait();
    m_read = {};
}
