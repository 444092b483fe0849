/*
 * Splits the expiry in two: a check queued in the caller's exchange, and a returned function that
 * asks the check for its answer and expires only where something is due.
 */
#include "ReservationExpiry.h"

#include "Connection.h"
#include "DbError.h"
#include "Exchange.h"
#include "Messages.h"
#include "ReservationNotice.h"
#include "ReservationRules.h"

namespace
{

void expireReservations(Connection& connection, QDate today)
{
    // Declared outside the block because they are told after it: the transaction has ended before
    // the clerk sees a box.
    QList<PassedOn> passed;
    bool smsQueued = false;
    {
        Transaction transaction(connection);
        ReservationRules rules(transaction, today);
        passed = rules.expire();
        smsQueued = rules.smsQueued();
        transaction.commit();
    }
    ReservationNotice::afterCommit(ReservationNotice::passedOnText(passed), smsQueued);
}

} // namespace

std::function<void()> queueReservationExpiry(Exchange& exchange, QDate today)
{
    const ReservationRules::ExpiryDueCheck check = ReservationRules::queueExpiryDue(exchange, today);
    Connection& connection = exchange.connection();
    // The connection is held by reference and must outlive the returned work; check and day are
    // copied.
    return [check, &connection, today] {
        try {
            if (check.due())
                expireReservations(connection, today);
        } catch (const DbError& e) {
            Messages::show(e.numberAndText());
        }
    };
}
