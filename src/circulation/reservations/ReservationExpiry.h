#pragma once

#include <QDate>

class Connection;

// The expiry of the reservations not collected in time, as every counter runs it once a user has signed
// in: when a ready reservation has passed its day to collect by (one read), the expiry runs in a saving
// transaction under the lock (ReservationRules::expire), the clerk is told in one box where each disc
// went, and the messages to the next members are sent. The first start or sign-in of a day does the work;
// the others find nothing. A failure is shown; the next sign-in tries again.
void expireReservations(Connection& connection, QDate today);
