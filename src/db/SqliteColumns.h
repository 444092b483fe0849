#pragma once

#include <QList>
#include <QVariant>

class QSqlQuery;

// What the embedded database declares for each column of a query's result. It stores dates as text, so
// the declared type tells which values to read back as dates, as the server gives them.
namespace SqliteColumns
{

enum class Kind {
    Other,      // a column of any other declared type: read as stored
    Date,       // a DATE column: read as a QDate
    DateTime,   // a DATETIME column: read as a QDateTime
    Expression, // no declared type (an expression): stored date-and-time text reads as a QDateTime
};

// The kinds of the columns of an executed SQLite query.
QList<Kind> kinds(const QSqlQuery& query);

// A value as read from a column of that kind.
QVariant read(const QVariant& stored, Kind kind);

} // namespace SqliteColumns
