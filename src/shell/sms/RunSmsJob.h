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
// RunSmsJob("Send"): posts one request per message of this program's queue (SmsQueue) not logged yet whose
// number has 10 characters, with the gateway account of the control row, and logs each of them in SMSLOG
// once with what became of it (SmsLog: accepted, refused, or not sent). RunSmsJob("Credits"): asks the
// gateway for the account's credits and sets SmsCreditLimit and SmsCreditsUsed. Any other word does nothing.
// Each request waits at most SmsGateway::timeout().
//
// Messages: a refused message "Error in sending SMS " and the reply (the job goes on with the next); a log
// row that cannot be written: the error number, a blank and its text (the job goes on with the next
// message); a request that fails (the gateway does not answer: time-out, refused or dropped connection; or
// it answers with an HTTP error status and no "Err Code"): the error number (the HTTP status), a blank, its
// text and how many messages were accepted, and the job stops there, that message and the rest logged as
// not sent; the queue or the control row that cannot be read, or no gateway address in the settings file:
// the text, a blank and the number (the job ends; without a gateway address every message is logged as not
// sent, with the number and text). All with the exclamation icon; the account's password never appears in
// any of them.
SmsJobOutcome RunSmsJob(const QString& word);

// RunSmsJob("Send") after a save, without waiting: the queue is read at once, and its messages are posted
// one after the other as the gateway answers (after those of earlier saves), each logged as the job logs
// it. What the job would show in a
// box is told as a notice (Notices) instead, so a gateway that answers slowly or not at all never holds up
// the clerk's keys nor takes one.
void SendSmsQueueLater();
// The sends of SendSmsQueueLater() that have not finished yet.
int SmsSendsUnderWay();

// The credit request of RunSmsJob("Credits") without waiting: the request is posted and the call returns at
// once; the reply is handled (SmsCreditLimit, SmsCreditsUsed, or the job's messages) when it arrives or
// times out, and then `done` runs, unless the context object is gone by then.
void RequestSmsCredits(QObject* context, std::function<void()> done);

// One request: built for the kind from the message, posted, and its reply handed to HandleSmsResponse.
// False when the request failed (the gateway did not answer, or answered with an HTTP error status and no
// "Err Code"); the failure was shown.
bool SendSmsRequest(SmsRequestKind kind, const SmsMessage& message);
// Acts on the reply of the last request for the kind (a refusal shown, the credits read); true when a
// message was accepted. The job logs the message.
bool HandleSmsResponse(SmsRequestKind kind, const QString& reply);
