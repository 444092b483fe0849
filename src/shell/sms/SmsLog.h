#pragma once

#include "SmsMessage.h"

class Connection;

// SMSLOG, the messages the gateway accepted.
namespace SmsLog
{

// Logs an accepted message with the workstation's date and time now and the signed-in user; the status is
// left empty. Throws DbError.
void addSent(Connection& connection, const SmsMessage& message);

} // namespace SmsLog
