#pragma once

#include "SmsMessage.h"

#include <QString>

// The SMS gateway client.
//
// RunSmsJob("Send"): posts one request per message of this program's queue (SmsQueue) whose number has
// 10 characters, with the gateway account of the control row, and logs each message the gateway accepted
// in SMSLOG. RunSmsJob("Credits"): asks the gateway for the account's credits and sets SmsCreditLimit and
// SmsCreditsUsed. Any other word does nothing. Each request waits at most SmsGateway::timeout().
//
// Messages: a refused message "Error in sending SMS " and the reply; a request that gets no answer or a log
// row that cannot be written: the error number, a blank and its text (the job goes on with the next
// message); the queue or the control row that cannot be read, or no gateway address in the settings file:
// the text, a blank and the number (the job ends). All with the exclamation icon; the account's password
// never appears in any of them.
void RunSmsJob(const QString& word);

// One request: built for the kind from the message, posted, and its reply handed to HandleSmsResponse.
void SendSmsRequest(SmsRequestKind kind, const SmsMessage& message);
// Acts on the reply of the last request for the kind.
void HandleSmsResponse(SmsRequestKind kind, const SmsMessage& message, const QString& reply);
