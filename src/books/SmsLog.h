#pragma once

#include "SmsMessage.h"

#include <QString>

class Connection;

// SMSLOG: one row for every queued message, written once, saying what became of it (FSTATUS).
namespace SmsLog
{

// FSTATUS holds at most this many characters; a longer status is cut.
inline constexpr int StatusWidth = 100;

// The statuses: accepted by the gateway (empty, as the log has always said it); refused by the gateway
// ("REFUSED " and the gateway's reply); not sent ("NOT SENT", then a blank and the error when there was
// one: the failure's number and text, or a reply that confirmed nothing).
QString acceptedStatus();
QString refusedStatus(const QString& reply);
QString notSentStatus(const QString& error = QString());

// Logs a message with the workstation's date and time now, the signed-in user and the status. Throws
// DbError.
void add(Connection& connection, const SmsMessage& message, const QString& status);
// The same row written with the open transaction's next exchange or its commit (Connection::executeLater).
void addLater(Connection& connection, const SmsMessage& message, const QString& status);

} // namespace SmsLog
