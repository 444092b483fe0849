/*
 * Runs the message step that follows a committed return: switches, queue emptied, question, number
 * check, then queueing and sending. The queue is emptied before the question, so a No also leaves
 * no older messages behind.
 */
#include "ReturnSmsStep.h"

#include "BlankText.h"
#include "SmsQueue.h"
#include "sms/RunSmsJob.h"

namespace ReturnSms
{

ReturnSmsOutcome afterCommit(Connection& connection, const ReturnSmsSettings& settings,
                             const ReturnSmsRecipient& recipient, const ReturnTotals& totals,
                             const QString& dateText, const Prompts& prompts)
{
    if (!settings.calledFor(recipient.listsHomeDelivery))
        return ReturnSmsOutcome::NotCalledFor;
    SmsQueue::clear(connection);
    // Without a question function the step goes on as if the answer were Yes.
    if (prompts.askToSend && !prompts.askToSend())
        return ReturnSmsOutcome::Declined;
    const auto status = [&](const QString& text) {
        if (prompts.showStatus)
            prompts.showStatus(text);
    };
    status(QStringLiteral("Sending SMS please wait..."));
    // Clears the status panel on every way out below, an exception from the queue included. It
    // refers to the caller's prompts, which outlive it.
    struct StatusCleared {
        const std::function<void(const QString&)>& clear;
        ~StatusCleared()
        {
            if (clear)
                clear(QString());
        }
    } cleared{prompts.showStatus};

    const QString number = trimBlanks(recipient.mobile);
    if (number.size() > 10)
        return ReturnSmsOutcome::InvalidMobile;
    if (recipient.mobile.size() != 10)
        return ReturnSmsOutcome::NotSendable;
    SmsQueue::add(connection,
                  SmsQueue::Entry{recipient.custCode, recipient.custName, settings.senderName, Tag, number,
                                  messageText(totals, dateText, settings.shopNumber)});
    SendSmsQueueLater();
    return ReturnSmsOutcome::Sent;
}

} // namespace ReturnSms
