#pragma once

#include <QString>

#include <optional>

// What the client reads from a gateway's reply: only the markers "Err Code", "SUBMITDATE", "Credit Limit"
// and "Used".
namespace SmsReply
{

bool isRefused(const QString& reply);  // holds "Err Code" (also when it holds "SUBMITDATE")
bool isAccepted(const QString& reply); // holds "SUBMITDATE" and is not refused

struct Credits {
    QString limit; // as the gateway wrote it
    QString used;  // its whole-number part
};
// The credits of a reply that holds "Credit Limit" (label, equals sign, value in double quotes).
std::optional<Credits> credits(const QString& reply);

} // namespace SmsReply
