#pragma once

#include "SmsMessage.h"

#include <QString>

#include <functional>

class QObject;

// What a "Send" job did: the messages it found to send and how many of them the gateway accepted.
struct SmsJobOutcome {
    int queued = 0;
    int accepted = 0;
    bool allAccepted() const { return accepted == queued; }
};

// The SMS gateway client.
//
// RunSmsJob("Send"): posts one request per message of this program's queue (SmsQueue) whose number has
// 10 characters, with the gateway account of the control row, and logs each message the gateway accepted
// in SMSLOG. RunSmsJob("Credits"): asks the gateway for the account's credits and sets SmsCreditLimit and
// SmsCreditsUsed. Any other word does nothing. Each request waits at most SmsGateway::timeout().
//
// Messages: a refused message "Error in sending SMS " and the reply (the job goes on with the next); a log
// row that cannot be written: the error number, a blank and its text (the job goes on with the next
// message); a message the gateway does not answer (time-out, refused connection): the error number, a
// blank, its text and how many messages were accepted, and the job stops there, the rest left unsent; the
// queue or the control row that cannot be read, or no gateway address in the settings file: the text, a blank
// and the number (the job ends). All with the exclamation icon; the account's password never appears in any
// of them.
SmsJobOutcome RunSmsJob(const QString& word);

// The credit request of RunSmsJob("Credits") without waiting: the request is posted and the call returns at
// once; the reply is handled (SmsCreditLimit, SmsCreditsUsed, or the job's messages) when it arrives or
// times out, and then `done` runs, unless the context object is gone by then.
void RequestSmsCredits(QObject* context, std::function<void()> done);

// One request: built for the kind from the message, posted, and its reply handed to HandleSmsResponse.
// False when the gateway did not answer (the error was shown).
bool SendSmsRequest(SmsRequestKind kind, const SmsMessage& message);
// Acts on the reply of the last request for the kind; true when a message was accepted.
bool HandleSmsResponse(SmsRequestKind kind, const SmsMessage& message, const QString& reply);
