#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVariant>

struct pg_result;

// Values crossing to and from the server in the client library's text form, read with the same types and
// values as the Qt driver gives them, so that every reader of rows sees one thing on either road: a
// boolean as bool, int2 and int4 as int, int8 as qlonglong when negative and qulonglong otherwise, numeric
// and floating point as double, date as QDate, time as QTime, timestamp as a local QDateTime of the same
// clock reading, timestamptz as the local time of that instant, bytea as QByteArray, anything else as
// QString; a null as a null QVariant of its column's type.
namespace ServerValues
{

// The type a column of the result's type number is read as.
QMetaType typeOf(unsigned int typeOid);
// The value at row and column of a result.
QVariant value(const pg_result* result, int row, int column);
// Every row of a result, with its column names, positioned on the first.
Recordset rows(const pg_result* result);

// A value bound to a statement (in its stored form, SqlValue::toParameter) as the text the server reads
// it from; a null value is a null QByteArray.
QByteArray parameterText(const QVariant& value);

} // namespace ServerValues
