/*
 * Decides whether a return calls for an SMS to the member, words the message and queues it. The
 * switches come from the CONTROL table, read directly or queued in an Exchange, and both ways end
 * in the same conversion. afterCommit then takes these settings with the receipt's totals and
 * either stops early with an outcome telling why, or queues one message and starts the sending.
 */
#include "ReturnSms.h"

#include "Connection.h"
#include "Recordset.h"
#include "fields/BlankText.h"
#include "sms/RunSmsJob.h"
#include "sms/SmsQueue.h"

namespace
{

const QString SettingsRead =
    QStringLiteral("SELECT FSMSACTIVE, FSMSRECALL, FSMSRECHD, FSMSSENDER, FSMSMOBILENO FROM CONTROL");

ReturnSmsSettings settingsOf(const Recordset& control)
{
    ReturnSmsSettings settings;
    // Without a CONTROL row the defaults stand: active stays false, so calledFor refuses every
    // return.
    if (control.isEmpty())
        return settings;
    // Only a capital "T" switches a flag on; any other text counts as off.
    const auto flag = [&](const char* column) {
        return control.text(QString::fromLatin1(column)) == QLatin1String("T");
    };
    settings.active = flag("FSMSACTIVE");
    settings.everyReturn = flag("FSMSRECALL");
    settings.homeDeliveries = flag("FSMSRECHD");
    settings.senderName = control.text(QStringLiteral("FSMSSENDER"));
    settings.shopNumber = control.text(QStringLiteral("FSMSMOBILENO"));
    return settings;
}

} // namespace

ReturnSmsSettings ReturnSmsSettings::read(Connection& connection)
{
    return settingsOf(connection.query(SettingsRead));
}

ReturnSmsSettings::Check ReturnSmsSettings::queueRead(Exchange& exchange)
{
    return {exchange.query(SettingsRead)};
}

ReturnSmsSettings ReturnSmsSettings::Check::settings() const
{
    return settingsOf(*rows);
}

bool ReturnSmsSettings::calledFor(bool listsHomeDelivery) const
{
    // active overrules the other two. With active and homeDeliveries on but everyReturn off, only
    // a return listing a home delivery gets a message.
    return active && (everyReturn || (homeDeliveries && listsHomeDelivery));
}

namespace ReturnSms
{

QString messageText(const ReturnTotals& totals, const QString& dateText, const QString& shopNumber)
{
    const QString discs =
        QString::number(totals.discs) + (totals.discs == 1 ? QStringLiteral(" CD") : QStringLiteral(" CD`s"));
    const QString closing = QStringLiteral(". For any Suggestions / Complaints call ") + shopNumber;
    if (totals.paid > Money()) {
        const QString balance =
            totals.balance > Money() ? QStringLiteral(" Bal. Rs.: ") + totals.balance.plainText() : QString();
        return QStringLiteral("Received with thanks a sum of Rs. ") + totals.paid.plainText() +
               QStringLiteral(" towards ") + discs + QStringLiteral(" rental on ") + dateText + balance +
               closing;
    }
    // With nothing paid the balance is always stated, even when it is zero; the wording above
    // leaves a zero balance out.
    return QStringLiteral("Received ") + discs + QStringLiteral(" on ") + dateText +
           QStringLiteral(". Balance Pending is: ") + totals.balance.plainText() + closing;
}

ReturnSmsOutcome afterCommit(Connection& connection, const ReturnSmsSettings& settings,
                             const ReturnSmsRecipient& recipient, const ReturnTotals& totals,
                             const QString& dateText, const Prompts& prompts)
{
    if (!settings.calledFor(recipient.listsHomeDelivery))
        return ReturnSmsOutcome::NotCalledFor;
    // The queue is emptied before the question, so entries still waiting are gone even when the
    // operator answers No.
    SmsQueue::clear(connection);
    // An unset askToSend counts as consent.
    if (prompts.askToSend && !prompts.askToSend())
        return ReturnSmsOutcome::Declined;
    const auto status = [&](const QString& text) {
        if (prompts.showStatus)
            prompts.showStatus(text);
    };
    status(QStringLiteral("Sending SMS please wait..."));
    // The destructor blanks the status panel on every way out below, including an exception from
    // SmsQueue::add. It holds a reference, which is valid because prompts outlives this call.
    struct StatusCleared {
        const std::function<void(const QString&)>& clear;
        ~StatusCleared()
        {
            if (clear)
                clear(QString());
        }
    } cleared{prompts.showStatus};

    const QString number = trimBlanks(recipient.mobile);
    // A number with a country prefix fails here: "+919876543210" has 13 characters.
    if (number.size() > 10)
        return ReturnSmsOutcome::InvalidMobile;
    if (recipient.mobile.size() != 10)
        return ReturnSmsOutcome::NotSendable;
    SmsQueue::add(connection,
                  SmsQueue::Entry{recipient.custCode, recipient.custName, settings.senderName, Tag, number,
                                  messageText(totals, dateText, settings.shopNumber)});
    // Started only once the entry is in the queue; Sent therefore means handed over, not
    // delivered.
    SendSmsQueueLater();
    return ReturnSmsOutcome::Sent;
}

} // namespace ReturnSms
