#include "ReservationExpiry.h"

#include "Connection.h"
#include "DbError.h"
#include "Messages.h"
#include "ReservationNotice.h"
#include "ReservationRules.h"

void expireReservations(Connection& connection, QDate today)
{
    try {
        if (!ReservationRules::expiryDue(connection, today))
            return;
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
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
    }
}
