#pragma once

#include <QDate>
#include <QString>

// True when the text holds a calendar date of a year after 1900, read as day/month/year from fixed
// positions: the day in characters 1-2, the month in 4-5, the year in 7-10. Each part counts by its
// leading digits, blanks ignored ("1_" is 1, "__" is 0); characters 3 and 6 are not examined, so
// "01-02-2024" is a date.
bool IsValidDate(const QString& text);

// The date such a text holds, read by the same rules; an invalid QDate when IsValidDate rejects the text.
QDate dateFromText(const QString& text);
