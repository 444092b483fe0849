#pragma once

#include "SmsMessage.h"

class Connection;

// SMSLOG, the messages the gateway accepted, and the queued messages that were never sent.
namespace SmsLog
{

// Logs an accepted message with the workstation's date and time now and the signed-in user; the status is
// left empty. Throws DbError.
void addSent(Connection& connection, const SmsMessage& message);
// Logs a queued message that was never sent (its program run ended first) the same way, with the status
// "NOT SENT". Throws DbError.
void addNotSent(Connection& connection, const SmsMessage& message);

} // namespace SmsLog
