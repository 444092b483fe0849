#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>

class Connection;
class Transaction;

// A member as the membership cancellation shows him on loading.
struct CancellationMember {
    QString name;
    Money deposit;
    QDate memberSince; // invalid when FDOM is null
    Money balance;     // OutstandingBalance
    int discsOut = 0;
};

// The statements of the membership cancellation. A member counts as cancelled when FCANCEL holds
// anything but null or an empty text. Throw DbError.
namespace CancellationData
{

// The member who is not cancelled, with his balance and the number of discs he holds; nothing when the
// code names no member or a cancelled one. The balance is taken for the code as typed.
std::optional<CancellationMember> loadActiveMember(Connection& connection, const QString& typedCode);

// True when the member exists and is cancelled.
bool isCancelled(Connection& connection, const QString& code);

// Marks the member cancelled ("C") with the reason, the date at midnight and the user, only while he is
// not cancelled yet; false when no row changed (so an earlier cancellation stands).
bool cancelMembership(Transaction& transaction, const QString& code, const QString& reason, const QDate& date,
                      const QString& user);

} // namespace CancellationData
