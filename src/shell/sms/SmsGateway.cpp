/*
 * Posts a request body to the SMS gateway and turns whatever comes of it into a Reply: an HTTP
 * answer of any status, or an error number with its text. post waits for the result in an event
 * loop of its own, while postLater returns at once and hands the result to a callback. Both start
 * the request through send, read it through readReply and take their time limit from the one value
 * that setTimeout changes.
 */
#include "SmsGateway.h"

#include "ProfileFile.h"
#include "ProgramFolder.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace SmsGateway
{

namespace
{

// Handed out by reference, so that setTimeout writes the very value the requests read; 15 seconds
// until then.
std::chrono::milliseconds& configuredTimeout()
{
    static std::chrono::milliseconds value(15000);
    return value;
}

Reply failure(long number, const QString& text)
{
    Reply reply;
    reply.errorNumber = number;
    reply.errorText = text;
    return reply;
}

// Reached only when no HTTP status came back; a refused or dropped connection takes the default
// branch.
Reply networkFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return failure(ErrorNumber::NameNotResolved,
                       QStringLiteral("The server name or address could not be resolved"));
    case QNetworkReply::TimeoutError:
        return failure(ErrorNumber::TimedOut, QStringLiteral("The operation timed out"));
    default:
        return failure(ErrorNumber::CannotConnect,
                       QStringLiteral("A connection with the server could not be established"));
    }
}

// A request body that can be read once only. Qt's HTTP layer sends a request again, unasked, when the
// connection drops before the answer, unless its body cannot be read a second time: a message that the
// gateway took before it dropped the connection would then go out twice.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(const QByteArray& data, QObject* parent) : QIODevice(parent), m_data(data)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // The base class adds what it holds in its own read buffer; without it, bytes fetched but not
    // yet consumed would be missing from the count.
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_data.size() && QIODevice::bytesAvailable() == 0; }

protected:
    // Hands out the next piece and moves on for good: 10 bytes read 4 at a time come as 4, 4, 2,
    // then 0.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_read);
        std::copy_n(m_data.constData() + m_read, count, data);
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

QNetworkReply* send(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain;charset=UTF-8"));
    // A sequential body does not tell its full size, and Qt requires the length to be set when it
    // may not buffer the upload.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // With buffering, Qt would keep a copy of the body that can be read again, and OneShotBody
    // would lose its purpose.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* data = new OneShotBody(body, &manager);
    QNetworkReply* reply = manager.post(request, data);
    // The body must last as long as the transfer, so it goes with the reply; the manager owns it
    // only until the reply exists.
    data->setParent(reply);
    return reply;
}

// The reply as the client reads it, once the request has finished or its time is up.
Reply readReply(QNetworkReply* reply)
{
    Reply result;
    if (!reply->isFinished()) {
        // abort() emits finished() at once, so a handler still connected to it would run again
        // from here.
        reply->abort();
        result = failure(ErrorNumber::TimedOut, QStringLiteral("The operation timed out"));
    } else if (const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
               status.isValid()) {
        // An error status such as 500 counts as answered too, and its text is kept: the caller
        // looks there for the gateway's refusal.
        result.answered = true;
        result.httpStatus = status.toInt();
        result.httpReason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.text = QString::fromUtf8(reply->readAll());
    } else {
        result = networkFailure(reply->error());
    }
    return result;
}

} // namespace

QUrl baseAddress()
{
    const QString text = ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
                             .read(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"))
                             .trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An empty QUrl is the one sign for an address that is missing, malformed, without a host or
    // not http(s).
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

Reply post(const QUrl& url, const QByteArray& body)
{
    if (!url.isValid() || url.host().isEmpty())
        return failure(ErrorNumber::InvalidUrl, QStringLiteral("The URL is invalid"));

    // Owns the reply, which is gone when this function returns; readReply therefore copies out all
    // that is needed.
    QNetworkAccessManager manager;
    QNetworkReply* reply = send(manager, url, body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(configuredTimeout());
    // A request already finished has emitted its signal, and the loop would then sit until the
    // timer ends it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    return readReply(reply);
}

void postLater(const QUrl& url, const QByteArray& body, QObject* context,
               std::function<void(const Reply&)> handle)
{
    if (!url.isValid() || url.host().isEmpty()) {
        // Even this failure arrives from the event loop, never inside the call, and not at all
        // once the context is gone.
        QTimer::singleShot(0, context, [handle = std::move(handle)] {
            handle(failure(ErrorNumber::InvalidUrl, QStringLiteral("The URL is invalid")));
        });
        return;
    }
    // The manager belongs to the context: when the context goes, the request goes with it, unanswered.
    auto* manager = new QNetworkAccessManager(context);
    QNetworkReply* reply = send(*manager, url, body);
    auto* timer = new QTimer(manager);
    timer->setSingleShot(true);
    // Runs once, whichever of reply and timer comes first. Both connections are cut before
    // readReply, whose abort() would otherwise call it again. The manager is only marked for
    // deletion, because a signal of its own child may be running, and the result is a copy, so the
    // handler is free to start the next request.
    auto finish = [manager, reply, timer, handle = std::move(handle)] {
        timer->stop();
        QObject::disconnect(reply, nullptr, manager, nullptr);
        QObject::disconnect(timer, nullptr, manager, nullptr);
        const Reply result = readReply(reply);
        manager->deleteLater();
        handle(result);
    };
    QObject::connect(reply, &QNetworkReply::finished, manager, finish);
    QObject::connect(timer, &QTimer::timeout, manager, finish);
    timer->start(configuredTimeout());
}

std::chrono::milliseconds timeout()
{
    return configuredTimeout();
}

// Holds for requests started from now on; a timer already running keeps its old limit.
void setTimeout(std::chrono::milliseconds value)
{
    configuredTimeout() = value;
}

} // namespace SmsGateway
