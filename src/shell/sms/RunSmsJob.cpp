#include "RunSmsJob.h"

#include "Messages.h"
#include "ProgramState.h"
#include "SmsGateway.h"
#include "SmsLog.h"
#include "SmsQueue.h"
#include "SmsReply.h"
#include "SmsRequest.h"

#include <optional>

namespace
{

void showRequestError(long number, const QString& text)
{
    Messages::show(QStringLiteral("%1 %2").arg(number).arg(text), QString(), Messages::Icon::Exclamation);
}

void showJobError(const QString& text, long number)
{
    Messages::show(QStringLiteral("%1 %2").arg(text).arg(number), QString(), Messages::Icon::Exclamation);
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
bool logMessage(const SmsQueue::Queued& queued, const SmsMessage& message, const QString& status)
{
    try {
        if (DbConnection)
            SmsQueue::logOnce(*DbConnection, queued.place, message, status);
        return true;
    } catch (const DbError& error) {
        showRequestError(error.number(), error.text());
        return false;
    }
}

// The queued messages from the given one on are logged as not sent for the failure (until a log row cannot
// be written).
void logNotSent(const QList<SmsQueue::Queued>& queued, qsizetype from, const RequestFailure& failure)
{
    const QString status = SmsLog::notSentStatus(failure.shown());
    for (qsizetype i = from; i < queued.size(); ++i) {
        if (!logMessage(queued.at(i), SmsQueue::messageOf(queued.at(i).entry), status))
            break;
    }
}

SmsJobOutcome sendQueued()
{
    Account account;
    QList<SmsQueue::Queued> queued;
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open"));
        account = readAccount(*DbConnection);
        queued = SmsQueue::sendable(*DbConnection);
    } catch (const DbError& error) {
        showJobError(error.text(), error.number());
        return {};
    }
    SmsJobOutcome outcome;
    outcome.queued = int(queued.size());
    if (queued.isEmpty())
        return outcome;
    if (const std::optional<RequestFailure> missing = missingGatewayAddress()) {
        logNotSent(queued, 0, *missing);
        showJobError(missing->text, missing->number);
        return outcome;
    }
    for (qsizetype i = 0; i < queued.size(); ++i) {
        SmsMessage message = SmsQueue::messageOf(queued.at(i).entry);
        message.user = account.user;
        message.password = account.password;
        const SmsRequest::Post post =
            SmsRequest::build(SmsGateway::baseAddress(), SmsRequestKind::Send, message);
        const SmsGateway::Reply reply = SmsGateway::post(post.url, post.body);
        if (const std::optional<RequestFailure> failure = failureOf(reply)) {
            // A gateway that fails one message will fail the next: waiting out every time-out would hold
            // the counter for minutes. This message and the rest are logged as not sent.
            logNotSent(queued, i, *failure);
            Messages::show(QStringLiteral("%1\n%2 of %3 messages were accepted; the others were not sent.")
                               .arg(failure->shown())
                               .arg(outcome.accepted)
                               .arg(outcome.queued),
                           QString(), Messages::Icon::Exclamation);
            return outcome;
        }
        logMessage(queued.at(i), message, statusOfReply(reply.text));
        if (HandleSmsResponse(SmsRequestKind::Send, reply.text))
            ++outcome.accepted;
    }
    return outcome;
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
