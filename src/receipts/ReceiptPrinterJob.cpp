#include "ReceiptPrinterJob.h"

#include "WaitCursor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// What the sending thread hands back; shared, so that a thread outliving the wait (a printer's name
// that takes the resolver longer than the deadline) writes into nothing that is gone.
struct Outcome {
    std::atomic<bool> done = false;
    RawPrinterAnswer answer;
};

constexpr int PollMs = 10;
// How long past the send's own deadline the windows wait for its thread before they give up on it.
constexpr int GraceMs = 500;

} // namespace

namespace ReceiptPrinterJob
{

RawPrinterAnswer send(const RawPrinterPlace& place, const QByteArray& job)
{
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, place, job] {
        outcome->answer = RawPrinterSend::send(place, job);
        outcome->done.store(true, std::memory_order_release);
    }).detach();

    const WaitCursor hourglass;
    QElapsedTimer waited;
    waited.start();
    const qint64 limit = RawPrinterSend::Deadline.count() + GraceMs;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (outcome->done.load(std::memory_order_acquire) || waited.elapsed() > limit)
            loop.quit();
    });
    poll.start();
    if (!outcome->done.load(std::memory_order_acquire))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->done.load(std::memory_order_acquire))
        return {RawPrinterAnswer::Outcome::NoAnswer, QString()};
    return outcome->answer;
}

} // namespace ReceiptPrinterJob
