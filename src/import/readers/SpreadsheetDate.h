#pragma once

#include <QDate>

// The numbers spreadsheets keep dates as: days counted from the start of a date system, the time of day as
// the fraction. The 1900 system, which Excel and LibreOffice write, counts 1 for 01/01/1900 and a
// 29/02/1900 that never was (day 60), so 45000 is 15/03/2023; the 1904 system counts 0 for 01/01/1904.
namespace SpreadsheetDate
{

// The day of a number of the system; no date where the number is no day of it (day 60 of the 1900 system
// among them).
QDate fromSerial(double serial, bool date1904 = false);

} // namespace SpreadsheetDate
