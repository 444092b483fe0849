#pragma once

#include "Money.h"

#include <QDate>

// The days a returned disc is charged for: calendar days from its issue date to the receipt date; a disc
// returned on the day of issue, or one whose issue date lies after the receipt date, counts one day.
int RentalDays(QDate issued, QDate receiptDate);

// The charge of a returned disc: its rent per day times the days charged, exact to the paisa.
Money ReturnCharge(Money rentPerDay, int days);
