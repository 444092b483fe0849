#pragma once

#include "Backend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QVariant>

// The one place where values cross into and out of SQL.
namespace SqlValue
{

// A bound parameter as the backend stores it: dates and times as "yyyy-MM-dd HH:mm:ss" (a date alone at
// midnight; an invalid date as null), money as an exact decimal, text without trailing blanks (the database
// compares codes without regard to them; so a text that must keep a trailing blank cannot be a parameter).
QVariant toParameter(const QVariant& value, Backend backend);

// A DATETIME column or parameter as a date and time: accepts the stored text, QDateTime and QDate.
QDateTime toDateTime(const QVariant& value);
// A date as the program shows it, "dd/MM/yyyy" ("" for an invalid date); made without a format parser,
// as reports print it on every line.
QString dayMonthYear(const QDate& date);
// The same in UTF-8, written into `scratch`; the view holds until `scratch` changes.
QByteArrayView dayMonthYear(const QDate& date, QByteArray& scratch);

// Explicit helpers for callers that want to show the intent.
inline QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}
inline QVariant dateTime(const QDateTime& dt)
{
    return dt.isValid() ? QVariant(dt) : QVariant();
}

} // namespace SqlValue
