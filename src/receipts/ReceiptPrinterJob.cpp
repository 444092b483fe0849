#include "ReceiptPrinterJob.h"

#include <QCoreApplication>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

int& unansweredJobs()
{
    static int count = 0;
    return count;
}

// A job's answer on its way back: touched on the windows' thread only.
struct Delivery {
    QPointer<QObject> context;
    ReceiptPrinterJob::Done done;

    void deliver(const RawPrinterAnswer& answer)
    {
        --unansweredJobs();
        if (context)
            done(answer);
    }
};

// The one thread the jobs go out on, one after the other: two receipts saved in a row come out in that
// order. It lives as long as the program; a program that ends does not wait for the job at work.
class SendingThread
{
public:
    static SendingThread& instance()
    {
        static SendingThread* const sending = [] {
            auto* made = new SendingThread;
            std::thread([made] { made->run(); }).detach();
            return made;
        }();
        return *sending;
    }

    void add(std::function<void()> work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        m_added.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                m_added.wait(lock, [this] { return !m_work.empty(); });
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_added;
    std::deque<std::function<void()>> m_work;
};

} // namespace

namespace ReceiptPrinterJob
{

void start(const RawPrinterPlace& place, const QByteArray& job, QObject* context, Done done)
{
    ++unansweredJobs();
    auto delivery = std::make_shared<Delivery>(Delivery{context, std::move(done)});
    SendingThread::instance().add([delivery = std::move(delivery), place, job]() mutable {
        const RawPrinterAnswer answer = RawPrinterSend::send(place, job);
        // Handed back through the application's queue; the context is looked at on its own thread only.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [delivery = std::move(delivery), answer] { delivery->deliver(answer); },
                Qt::QueuedConnection);
    });
}

int unanswered()
{
    return unansweredJobs();
}

} // namespace ReceiptPrinterJob
