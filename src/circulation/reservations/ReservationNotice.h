#pragma once

#include "ReservationRules.h"

#include <QList>
#include <QString>

// What the counter tells the clerk once a save that set discs aside (or passed them on) has committed, in
// one box, and the messages that save queued, sent.
namespace ReservationNotice
{

// One line a disc: "Reserved for <code> <name> since <date>: keep it aside", preceded by "CD <code>: "
// where the save took back several discs (nameDiscs).
QString setAsideText(const QList<SetAside>& discs, bool nameDiscs);
// One line a disc: "CD <code>: " and its set-aside line, or "CD <code> goes back to the shelf".
QString passedOnText(const QList<PassedOn>& discs);

// The words in one box (nothing when empty), then this program's queued messages sent without waiting for
// the gateway (SendSmsQueueLater) when the save queued any.
void afterCommit(const QString& words, bool smsQueued);

} // namespace ReservationNotice
