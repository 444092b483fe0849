#include "GlanceReader.h"

#include "DbError.h"
#include "ErrorText.h"
#include "SpareConnection.h"
#include "StatementWatch.h"

#include <QCoreApplication>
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

// The lanes of the spare connections the three parts of a read take: the takings and the discs out, the
// money owed, the titles issued most (the two longest reads on lanes of their own).
enum Lane { TakingsAndDiscsOut, MoneyOwedLane, TopTitlesLane, LaneCount };
static_assert(LaneCount <= SpareConnection::Lanes);

using Part = std::function<void(Connection&)>;

// The parts of a read, each on its lane, its charts one after the other; no chart is begun once the read
// is cancelled. `deliver` takes each chart's figures, as a step for the reader on the window's thread.
template <class Deliver>
std::vector<std::pair<Lane, Part>> partsOf(const GlancePeriod& period, const QDate& today, Deliver deliver,
                                           const std::shared_ptr<std::atomic_bool>& cancelled)
{
    const auto goOn = [cancelled] {
        if (cancelled->load())
            throw DbError::cancelled();
    };
    const Part takingsAndDiscsOut = [period, today, deliver, goOn](Connection& db) {
        goOn();
        const auto takings = GlanceFigures::readTakings(db, period);
        deliver([takings](GlanceReader& r) { Q_EMIT r.takingsRead(takings); });
        goOn();
        const auto out = GlanceFigures::readDiscsOut(db, today);
        deliver([out](GlanceReader& r) { Q_EMIT r.discsOutRead(out); });
    };
    const Part moneyOwed = [deliver, goOn](Connection& db) {
        goOn();
        const auto owed = GlanceFigures::readMoneyOwed(db);
        deliver([owed](GlanceReader& r) { Q_EMIT r.moneyOwedRead(owed); });
    };
    const Part topTitles = [period, deliver, goOn](Connection& db) {
        goOn();
        const auto titles = GlanceFigures::readTopTitles(db, period);
        deliver([titles](GlanceReader& r) { Q_EMIT r.topTitlesRead(titles); });
    };
    return {{TakingsAndDiscsOut, takingsAndDiscsOut}, {MoneyOwedLane, moneyOwed}, {TopTitlesLane, topTitles}};
}

// Runs the part with the cancel watching its statements.
void watched(Connection& db, const Part& part, const std::shared_ptr<std::atomic_bool>& cancelled)
{
    CancelWatch watch(cancelled);
    db.setWatch(&watch);
    // The watch is the connection's no longer once the part ends, whichever way.
    const std::unique_ptr<Connection, void (*)(Connection*)> unwatched(
        &db, [](Connection* c) { c->setWatch(nullptr); });
    part(db);
}

// The warming up under way (touched on the window's thread only).
std::shared_ptr<std::atomic_bool>& warmUpCancelled()
{
    static std::shared_ptr<std::atomic_bool> cancelled;
    return cancelled;
}

void cancelWarmUp()
{
    if (warmUpCancelled())
        warmUpCancelled()->store(true);
}

} // namespace

void GlanceReader::warmUp(const ConnectionSettings& settings, const QDate& today)
{
    cancelWarmUp();
    // The program's end waits for no warming up: its connections are closed after the last job of each.
    static const bool stoppedAtQuit =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &cancelWarmUp);
    Q_UNUSED(stoppedAtQuit);
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    warmUpCancelled() = cancelled;
    // Those of the last 12 months: their pages hold the last 30 days' too. The figures are put aside: the
    // window reads its own when it opens.
    const GlancePeriod period = GlancePeriod::of(GlancePeriod::Choice::Last12Months, today);
    for (const auto& [lane, part] : partsOf(
             period, today, [](auto) {}, cancelled)) {
        SpareConnection::run(
            lane, settings, [part, cancelled](Connection& db) { watched(db, part, cancelled); },
            [](const std::exception&) {});
    }
}

bool GlanceReader::warmedUpAtSignIn(const ConnectionSettings& settings)
{
    return settings.backend == Backend::Sqlite;
}

void GlanceReader::waitForWarmUp(const ConnectionSettings& settings)
{
    std::vector<std::future<void>> ends;
    for (int lane = 0; lane < LaneCount; ++lane)
        ends.push_back(SpareConnection::run(
            lane, settings, [](Connection&) {}, [](const std::exception&) {}));
    for (std::future<void>& end : ends)
        end.wait();
}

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
    cancelWarmUp();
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
    for (const auto& [lane, part] : partsOf(period, today, deliver, cancelled)) {
        const auto read = [part, cancelled, deliver](Connection& db) {
            watched(db, part, cancelled);
            deliver([](GlanceReader& r) { r.partEnded(false, QString()); });
        };
        const auto failed = [cancelled, deliver](const std::exception& e) {
            const bool wasCancelled = isCancellation(e) || cancelled->load();
            const QString message = wasCancelled ? QString() : errorText(e);
            deliver([wasCancelled, message](GlanceReader& r) { r.partEnded(wasCancelled, message); });
        };
        m_parts.push_back(SpareConnection::run(lane, settings, read, failed));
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
