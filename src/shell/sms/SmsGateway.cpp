#include "SmsGateway.h"

#include "ProfileFile.h"
#include "ProgramFolder.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace SmsGateway
{

namespace
{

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

} // namespace

QUrl baseAddress()
{
    const QString text = ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
                             .read(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"))
                             .trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

Reply post(const QUrl& url, const QByteArray& body)
{
    if (!url.isValid() || url.host().isEmpty())
        return failure(ErrorNumber::InvalidUrl, QStringLiteral("The URL is invalid"));

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain;charset=UTF-8"));
    QNetworkReply* reply = manager.post(request, body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(configuredTimeout());
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    Reply result;
    if (!reply->isFinished()) {
        reply->abort();
        result = failure(ErrorNumber::TimedOut, QStringLiteral("The operation timed out"));
    } else if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        result.answered = true;
        result.text = QString::fromUtf8(reply->readAll());
    } else {
        result = networkFailure(reply->error());
    }
    return result;
}

std::chrono::milliseconds timeout()
{
    return configuredTimeout();
}

void setTimeout(std::chrono::milliseconds value)
{
    configuredTimeout() = value;
}

} // namespace SmsGateway
