#include "RunSmsJob.h"

#include "Messages.h"
#include "Notices.h"
#include "ProgramState.h"
#include "SmsGateway.h"
#include "SmsLog.h"
#include "SmsQueue.h"
#include "SmsReply.h"
#include "SmsRequest.h"

#include <QCoreApplication>

#include <deque>
#include <memory>
#include <optional>

namespace
{

// How a job tells what went wrong: in a box while the clerk waits for it, as a notice when it runs after a
// save while the clerk goes on.
using Tell = void (*)(const QString& text);

void inBox(const QString& text)
{
    Messages::show(text, QString(), Messages::Icon::Exclamation);
}

void showRequestError(long number, const QString& text, Tell tell = inBox)
{
    tell(QStringLiteral("%1 %2").arg(number).arg(text));
}

void showJobError(const QString& text, long number, Tell tell = inBox)
{
    tell(QStringLiteral("%1 %2").arg(text).arg(number));
}

struct Account {
    QString user;
    QString password;
};

Account readAccount(Connection& connection)
{
    const Recordset control = connection.query(QStringLiteral("SELECT FSMSUSER, FSMSPASSWD FROM CONTROL"));
    if (control.isEmpty())
        return {};
    return {control.text(QStringLiteral("FSMSUSER")), control.text(QStringLiteral("FSMSPASSWD"))};
}

// A request that failed: the gateway did not answer, or answered with an HTTP error status. A reply holding
// "Err Code" is the gateway's refusal whatever its status, and is no failure of the request.
struct RequestFailure {
    long number;
    QString text;
    QString shown() const { return QStringLiteral("%1 %2").arg(number).arg(text); }
};

// No gateway address in the settings file: every request would fail so.
std::optional<RequestFailure> missingGatewayAddress()
{
    if (!SmsGateway::baseAddress().isEmpty())
        return std::nullopt;
    return RequestFailure{
        SmsGateway::ErrorNumber::InvalidUrl,
        QStringLiteral("The SMS gateway address (SMSGATEWAY in Quellbar.INI) is missing or invalid")};
}

bool gatewayConfigured()
{
    const std::optional<RequestFailure> missing = missingGatewayAddress();
    if (missing)
        showJobError(missing->text, missing->number);
    return !missing;
}

std::optional<RequestFailure> failureOf(const SmsGateway::Reply& reply)
{
    if (!reply.answered)
        return RequestFailure{reply.errorNumber, reply.errorText};
    if (reply.httpStatus < 400 || SmsReply::isRefused(reply.text))
        return std::nullopt;
    const QString reason = reply.httpReason.simplified();
    return RequestFailure{reply.httpStatus, reason.isEmpty()
                                                ? QStringLiteral("The gateway answered with an HTTP error")
                                                : reason};
}

// What became of a message the gateway answered, as the log says it.
QString statusOfReply(const QString& reply)
{
    if (SmsReply::isRefused(reply))
        return SmsLog::refusedStatus(reply);
    if (SmsReply::isAccepted(reply))
        return SmsLog::acceptedStatus();
    return SmsLog::notSentStatus(reply);
}

// Logs the queued message once; a log row that cannot be written is shown, and the job goes on. False then.
bool logMessage(const SmsQueue::Queued& queued, const SmsMessage& message, const QString& status,
                Tell tell = inBox)
{
    try {
        if (DbConnection)
            SmsQueue::logOnce(*DbConnection, queued.place, message, status);
        return true;
    } catch (const DbError& error) {
        showRequestError(error.number(), error.text(), tell);
        return false;
    }
}

// Whether another send holds the queued message still: it is that one's to send and log.
bool heldByASend(const SmsQueue::Queued& message)
{
    return SmsQueue::isInFlight(message.place);
}

// A "Send" job: the account, this program's queue, and how far the job has come. The job holds its
// messages in flight from the moment it takes them until each is logged.
struct SendJob {
    Account account;
    QList<SmsQueue::Queued> queued;
    SmsQueue::InFlight inFlight;
    qsizetype next = 0;
    SmsJobOutcome outcome;
    Tell tell = inBox;

    // Logs the queued message once, and lets it go; false when its log row cannot be written (shown).
    bool log(qsizetype at, const SmsMessage& message, const QString& status)
    {
        const bool logged = logMessage(queued.at(at), message, status, tell);
        inFlight.release(queued.at(at).place);
        return logged;
    }

    // The queued messages from the given one on are logged as not sent for the failure (until a log row
    // cannot be written).
    void logNotSent(qsizetype from, const RequestFailure& failure)
    {
        const QString status = SmsLog::notSentStatus(failure.shown());
        for (qsizetype i = from; i < queued.size(); ++i) {
            if (!log(i, SmsQueue::messageOf(queued.at(i).entry), status))
                break;
        }
    }

    // Reads the account and the queue; false (told) when they cannot be read, or when the queue is empty or
    // no gateway address is set (every message then logged as not sent).
    bool begin()
    {
        try {
            if (!DbConnection)
                throw DbError(DbErrorNumber::GeneralFailure,
                              QStringLiteral("The database connection is not open"));
            account = readAccount(*DbConnection);
            queued = SmsQueue::sendable(*DbConnection);
            queued.removeIf(heldByASend);
            for (const SmsQueue::Queued& message : queued)
                inFlight.hold(message.place);
        } catch (const DbError& error) {
            showJobError(error.text(), error.number(), tell);
            return false;
        }
        outcome.queued = int(queued.size());
        if (queued.isEmpty())
            return false;
        if (const std::optional<RequestFailure> missing = missingGatewayAddress()) {
            logNotSent(0, *missing);
            showJobError(missing->text, missing->number, tell);
            return false;
        }
        return true;
    }

    bool done() const { return next >= queued.size(); }

    // The request of the next message.
    SmsRequest::Post post() const
    {
        SmsMessage message = SmsQueue::messageOf(queued.at(next).entry);
        message.user = account.user;
        message.password = account.password;
        return SmsRequest::build(SmsGateway::baseAddress(), SmsRequestKind::Send, message);
    }

    // The reply to the next message; false when the job stops there.
    bool take(const SmsGateway::Reply& reply)
    {
        if (const std::optional<RequestFailure> failure = failureOf(reply)) {
            // A gateway that fails one message will fail the next: waiting out every time-out would hold
            // the counter for minutes. This message and the rest are logged as not sent.
            logNotSent(next, *failure);
            tell(QStringLiteral("%1\n%2 of %3 messages were accepted; the others were not sent.")
                     .arg(failure->shown())
                     .arg(outcome.accepted)
                     .arg(outcome.queued));
            next = queued.size();
            return false;
        }
        SmsMessage message = SmsQueue::messageOf(queued.at(next).entry);
        message.user = account.user;
        message.password = account.password;
        log(next, message, statusOfReply(reply.text));
        if (SmsReply::isRefused(reply.text))
            tell(QStringLiteral("Error in sending SMS ") + reply.text);
        else if (SmsReply::isAccepted(reply.text))
            ++outcome.accepted;
        ++next;
        return true;
    }
};

SmsJobOutcome sendQueued()
{
    SendJob job;
    if (!job.begin())
        return job.outcome;
    while (!job.done()) {
        const SmsRequest::Post post = job.post();
        if (!job.take(SmsGateway::post(post.url, post.body)))
            break;
    }
    return job.outcome;
}

// The sends after saves, the one at work first: they go out one after the other, in the order of the saves.
std::deque<std::shared_ptr<SendJob>>& sendsUnderWay()
{
    static std::deque<std::shared_ptr<SendJob>> sends;
    return sends;
}

void postNext();

// The send at work has finished: the next one, if any, begins.
void finishSend()
{
    sendsUnderWay().pop_front();
    if (!sendsUnderWay().empty())
        postNext();
}

// The next request of the send at work posted without waiting; its reply carries the send on.
void postNext()
{
    const std::shared_ptr<SendJob> job = sendsUnderWay().front();
    if (job->done()) {
        finishSend();
        return;
    }
    const SmsRequest::Post post = job->post();
    SmsGateway::postLater(post.url, post.body, QCoreApplication::instance(),
                          [job](const SmsGateway::Reply& reply) {
                              if (job->take(reply))
                                  postNext();
                              else
                                  finishSend();
                          });
}

std::optional<SmsMessage> creditsMessage()
{
    SmsMessage message;
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open"));
        const Account account = readAccount(*DbConnection);
        message.user = account.user;
        message.password = account.password;
    } catch (const DbError& error) {
        showJobError(error.text(), error.number());
        return std::nullopt;
    }
    if (!gatewayConfigured())
        return std::nullopt;
    return message;
}

void askCredits()
{
    if (const std::optional<SmsMessage> message = creditsMessage())
        SendSmsRequest(SmsRequestKind::Credits, *message);
}

// The reply to a request: a failure is shown, any other reply handed to HandleSmsResponse. False on a
// failure.
bool handleReply(SmsRequestKind kind, const SmsGateway::Reply& reply)
{
    if (const std::optional<RequestFailure> failure = failureOf(reply)) {
        showRequestError(failure->number, failure->text);
        return false;
    }
    HandleSmsResponse(kind, reply.text);
    return true;
}

} // namespace

SmsJobOutcome RunSmsJob(const QString& word)
{
    if (word == QLatin1String("Send"))
        return sendQueued();
    if (word == QLatin1String("Credits"))
        askCredits();
    return {};
}

void SendSmsQueueLater()
{
    auto job = std::make_shared<SendJob>();
    job->tell = Notices::tell;
    if (!job->begin())
        return;
    sendsUnderWay().push_back(std::move(job));
    if (sendsUnderWay().size() == 1)
        postNext();
}

int SmsSendsUnderWay()
{
    return int(sendsUnderWay().size());
}

void RequestSmsCredits(QObject* context, std::function<void()> done)
{
    const std::optional<SmsMessage> message = creditsMessage();
    if (!message) {
        if (done)
            done();
        return;
    }
    const SmsRequest::Post post =
        SmsRequest::build(SmsGateway::baseAddress(), SmsRequestKind::Credits, *message);
    SmsGateway::postLater(post.url, post.body, context,
                          [done = std::move(done)](const SmsGateway::Reply& reply) {
                              handleReply(SmsRequestKind::Credits, reply);
                              if (done)
                                  done();
                          });
}

bool SendSmsRequest(SmsRequestKind kind, const SmsMessage& message)
{
    const SmsRequest::Post post = SmsRequest::build(SmsGateway::baseAddress(), kind, message);
    return handleReply(kind, SmsGateway::post(post.url, post.body));
}

bool HandleSmsResponse(SmsRequestKind kind, const QString& reply)
{
    if (kind == SmsRequestKind::Credits) {
        if (const auto credits = SmsReply::credits(reply)) {
            SmsCreditLimit = credits->limit;
            SmsCreditsUsed = credits->used;
            return false;
        }
    }
    if (SmsReply::isRefused(reply)) {
        Messages::show(QStringLiteral("Error in sending SMS ") + reply, QString(),
                       Messages::Icon::Exclamation);
        return false;
    }
    return kind == SmsRequestKind::Send && SmsReply::isAccepted(reply);
}
