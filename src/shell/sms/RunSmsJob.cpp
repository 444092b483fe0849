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

bool gatewayConfigured()
{
    if (!SmsGateway::baseAddress().isEmpty())
        return true;
    showJobError(QStringLiteral("The SMS gateway address (SMSGATEWAY in Quellbar.INI) is missing or invalid"),
                 SmsGateway::ErrorNumber::InvalidUrl);
    return false;
}

SmsJobOutcome sendQueued()
{
    Account account;
    QList<SmsQueue::Entry> queued;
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
    if (queued.isEmpty() || !gatewayConfigured())
        return outcome;
    for (const SmsQueue::Entry& entry : queued) {
        const SmsMessage message{
            account.user,     account.password, entry.message,  QStringLiteral("91") + entry.mobileNo,
            entry.senderName, entry.tag,        entry.custCode, entry.custName};
        const SmsRequest::Post post =
            SmsRequest::build(SmsGateway::baseAddress(), SmsRequestKind::Send, message);
        const SmsGateway::Reply reply = SmsGateway::post(post.url, post.body);
        if (!reply.answered) {
            // A gateway that does not answer one message will not answer the next: waiting out every
            // time-out would hold the counter for minutes.
            Messages::show(QStringLiteral("%1 %2\n%3 of %4 messages were accepted; the others were not sent.")
                               .arg(reply.errorNumber)
                               .arg(reply.errorText)
                               .arg(outcome.accepted)
                               .arg(outcome.queued),
                           QString(), Messages::Icon::Exclamation);
            return outcome;
        }
        if (HandleSmsResponse(SmsRequestKind::Send, message, reply.text))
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
                          [message = *message, done = std::move(done)](const SmsGateway::Reply& reply) {
                              if (!reply.answered)
                                  showRequestError(reply.errorNumber, reply.errorText);
                              else
                                  HandleSmsResponse(SmsRequestKind::Credits, message, reply.text);
                              if (done)
                                  done();
                          });
}

bool SendSmsRequest(SmsRequestKind kind, const SmsMessage& message)
{
    const SmsRequest::Post post = SmsRequest::build(SmsGateway::baseAddress(), kind, message);
    const SmsGateway::Reply reply = SmsGateway::post(post.url, post.body);
    if (!reply.answered) {
        showRequestError(reply.errorNumber, reply.errorText);
        return false;
    }
    HandleSmsResponse(kind, message, reply.text);
    return true;
}

bool HandleSmsResponse(SmsRequestKind kind, const SmsMessage& message, const QString& reply)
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
    if (kind != SmsRequestKind::Send || !SmsReply::isAccepted(reply))
        return false;
    try {
        if (DbConnection)
            SmsLog::addSent(*DbConnection, message);
    } catch (const DbError& error) {
        showRequestError(error.number(), error.text());
    }
    return true;
}
