#include "GlanceReader.h"

#include "ErrorText.h"
#include "StatementWatch.h"

#include <QPointer>
#include <QThread>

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
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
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
    m_thread = QThread::create([settings, period, today, cancelled, deliver] {
        bool wasCancelled = false;
        try {
            const std::unique_ptr<Connection> db = Connection::open(settings);
            CancelWatch watch(cancelled);
            db->setWatch(&watch);
            const auto takings = GlanceFigures::readTakings(*db, period);
            deliver([takings](GlanceReader& r) { Q_EMIT r.takingsRead(takings); });
            const auto out = GlanceFigures::readDiscsOut(*db, today);
            deliver([out](GlanceReader& r) { Q_EMIT r.discsOutRead(out); });
            const auto titles = GlanceFigures::readTopTitles(*db, period);
            deliver([titles](GlanceReader& r) { Q_EMIT r.topTitlesRead(titles); });
            const auto owed = GlanceFigures::readMoneyOwed(*db);
            deliver([owed](GlanceReader& r) { Q_EMIT r.moneyOwedRead(owed); });
            db->setWatch(nullptr);
        } catch (const std::exception& e) {
            wasCancelled = isCancellation(e) || cancelled->load();
            if (!wasCancelled) {
                const QString message = errorText(e);
                deliver([message](GlanceReader& r) { Q_EMIT r.failed(message); });
            }
        }
        deliver([wasCancelled](GlanceReader& r) {
            r.threadEnded();
            Q_EMIT r.finished(wasCancelled);
        });
    });
    m_thread->start();
}

void GlanceReader::threadEnded()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
