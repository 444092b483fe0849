#include "RunSmsJob.h"

#include "Messages.h"
#include "ProgramState.h"
#include "SmsGateway.h"
#include "SmsLog.h"
#include "SmsQueue.h"
#include "SmsReply.h"
#include "SmsRequest.h"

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

void sendQueued()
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
        return;
    }
    if (queued.isEmpty() || !gatewayConfigured())
        return;
    for (const SmsQueue::Entry& entry : queued) {
        const SmsMessage message{
            account.user,     account.password, entry.message,  QStringLiteral("91") + entry.mobileNo,
            entry.senderName, entry.tag,        entry.custCode, entry.custName};
        SendSmsRequest(SmsRequestKind::Send, message);
    }
}

void askCredits()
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
        return;
    }
    if (gatewayConfigured())
        SendSmsRequest(SmsRequestKind::Credits, message);
}

} // namespace

void RunSmsJob(const QString& word)
{
    if (word == QLatin1String("Send"))
        sendQueued();
    else if (word == QLatin1String("Credits"))
        askCredits();
}

void SendSmsRequest(SmsRequestKind kind, const SmsMessage& message)
{
    const SmsRequest::Post post = SmsRequest::build(SmsGateway::baseAddress(), kind, message);
    const SmsGateway::Reply reply = SmsGateway::post(post.url, post.body);
    if (!reply.answered) {
        showRequestError(reply.errorNumber, reply.errorText);
        return;
    }
    HandleSmsResponse(kind, message, reply.text);
}

void HandleSmsResponse(SmsRequestKind kind, const SmsMessage& message, const QString& reply)
{
    if (kind == SmsRequestKind::Credits) {
        if (const auto credits = SmsReply::credits(reply)) {
            SmsCreditLimit = credits->limit;
            SmsCreditsUsed = credits->used;
            return;
        }
    }
    if (SmsReply::isRefused(reply)) {
        Messages::show(QStringLiteral("Error in sending SMS ") + reply, QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    if (kind == SmsRequestKind::Send && SmsReply::isAccepted(reply)) {
        try {
            if (DbConnection)
                SmsLog::addSent(*DbConnection, message);
        } catch (const DbError& error) {
            showRequestError(error.number(), error.text());
        }
    }
}
