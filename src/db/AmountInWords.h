#pragma once

#include "Money.h"

#include <QString>

// An amount in English words with the Indian grouping: "Thousand", "Lakh", "Crore", and "Crores" above nine
// digits (12,34,567: "Twelve Lakh Thirty Four Thousand Five Hundred And Sixty Seven"). Words are single
// blanks apart; 0 gives an empty text.

// The amount as a whole number in decimal digits, blanks around it ignored. A fraction after a decimal
// point is not spoken; any other text gives an empty text.
QString AmountInWords(const QString& amount);
// The whole rupees of an amount (the paise are not spoken); a negative amount gives an empty text.
QString AmountInWords(Money amount);

// One to nine digits.
QString WordsBelowCrore(const QString& digits);
// A pair of digits, units first; a missing or non-digit character reads as 0.
QString TwoDigitWords(QChar units, QChar tens);
// "One" to "Nine"; an empty text for anything else.
QString DigitWord(QChar digit);
