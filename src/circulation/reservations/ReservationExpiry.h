#pragma once

#include <QDate>

#include <functional>

class Exchange;

// The expiry of the reservations not collected in time, as every counter runs it once a user has signed
// in: the look for a ready reservation past its day to collect by (one read) goes in the exchange given
// (the sign-in's); once it is sent, the work given back runs the expiry where there is one, in a saving
// transaction under the lock (ReservationRules::expire), tells the clerk in one box where each disc went,
// and sends the messages to the next members. The first start or sign-in of a day does the work; the
// others find nothing. A failure is shown; the next sign-in tries again.
std::function<void()> queueReservationExpiry(Exchange& exchange, QDate today);
