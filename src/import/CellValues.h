#pragma once

#include "ImportTable.h"
#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// A cell of a file read as the value of a field. Each reading gives the value, or the reason the cell is
// refused, in the words the list of refused rows shows.
namespace CellValues
{

// The reasons, as the list of refused rows gives them.
namespace Reason
{
inline const QString Required = QStringLiteral("is empty: it must be given");
inline const QString ControlCharacters = QStringLiteral("holds control characters (a line break, a tab ...)");
inline const QString NotADate = QStringLiteral("is not a date (dd/mm/yyyy)");
inline const QString NotADateNumber =
    QStringLiteral("is not a date number (a day from 01/01/1970 to 31/12/2099)");
inline const QString FutureDate = QStringLiteral("is a date after today");
inline const QString NotAnAmount = QStringLiteral("is not an amount");
inline const QString MoreDecimals = QStringLiteral("has more than two decimals");
inline const QString Negative = QStringLiteral("is negative");
inline const QString NotYesOrNo = QStringLiteral("is neither yes nor no");
// "is too long: its column holds 10 characters"
QString tooLong(int width);
// "is too large: its column holds 99999999.99 at most"
QString tooLarge(qint64 largestPaise);
} // namespace Reason

// The cell as the text a clerk sees in it: a number as the file writes it, a date as dd/mm/yyyy, a yes or
// no as TRUE or FALSE, nothing for an empty cell.
QString shown(const ImportCell& cell);

template <class T> struct Read {
    std::optional<T> value; // none for an empty cell, or a refused one
    QString refusal;        // why the cell is refused; empty when it is not
    bool refused() const { return !refusal.isEmpty(); }
};

// A text or code: trimmed of blanks at both ends; refused when it holds control characters or more than
// `width` characters. An empty cell gives no value.
Read<QString> text(const ImportCell& cell, int width);
// The text with each character in its capital, as a window's upper-case box puts a typed character: one
// for one, so that a code keeps its length ("ß" stays as it is).
QString capitals(const QString& text);
// Rupees and paise: a number of the spreadsheet, or a text such as "1250", "1,250.50" or "1,23,456"
// (commas between groups of digits); refused when it is no amount, has more than two decimals (a
// spreadsheet's number a hair off its paisa, as sums of fractions leave them, is taken to the paisa), is
// negative or is larger than `largestPaise`.
Read<Money> amount(const ImportCell& cell, qint64 largestPaise);
// A date of the spreadsheet, a text holding day/month/year (1 or 2 digits each, "/", "-" or ".") or
// year-month-day, or a number of the spreadsheet: the day it counts in the file's date system (45000 in
// the 1900 system, which Excel and LibreOffice write, is 15/03/2023; the time of day as its fraction left
// out); refused when it is none, of a year before 1901, or after `today`. A number is a date only from
// 01/01/1970 to 31/12/2099: a shop's dates are of these years, and any other number in a date column (a
// year, a count, a code, a date typed as digits) means something else.
Read<QDate> date(const ImportCell& cell, const QDate& today);
// Yes or no: TRUE/FALSE of the spreadsheet, or a text T, F, Y, N, YES, NO, TRUE, FALSE, 1 or 0 (any case).
Read<bool> flag(const ImportCell& cell);
// The parts of a list of codes separated by commas, semicolons, "/" or "|", each trimmed, empty parts
// left out.
QStringList listParts(const QString& text);

// True when the text holds a control character (C0, C1, DEL, or a line or paragraph separator).
bool hasControlCharacters(const QString& text);

} // namespace CellValues
