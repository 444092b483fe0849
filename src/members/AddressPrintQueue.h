#pragma once

#include <QString>

class Transaction;

// The address-label queue: the members whose MASCUST.FPRINTADD holds a position, printed by position.
// A position is a number of four digits ("0000"); positions are never renumbered, so taking a member out
// leaves a gap. The register (while editing) and the customer search put members in and take them out,
// both through here, each inside its own write transaction.
namespace AddressPrintQueue
{

// Shown (exclamation icon, caption "Message") when no position is left.
inline const QString FullMessage = QStringLiteral("Address print queue is full");
// The greatest position the column can hold.
inline constexpr int LastPosition = 9999;

enum class PutIn {
    Queued,        // the member received a new position
    AlreadyQueued, // the member keeps the position he has (or there is no such member); nothing written
    Full,          // the greatest position is taken; nothing written
};

struct PutInResult {
    PutIn outcome = PutIn::AlreadyQueued;
    QString position; // the member's new position when queued
};

// The position the next member put in receives: one more than the greatest stored position of four
// digits (values of another shape are passed over), "0001" when none; empty when the queue is full.
QString nextPosition(Transaction& transaction);

// Puts the member into the queue unless he is queued already. MASCUST is locked for writing first, so
// two workstations never hand out one position twice. Throws DbError.
PutInResult putIn(Transaction& transaction, const QString& memberCode);
// Takes the member out (his position becomes null); a member not queued is not changed. True when a
// position was removed. Throws DbError.
bool takeOut(Transaction& transaction, const QString& memberCode);

} // namespace AddressPrintQueue
