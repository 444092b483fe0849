#pragma once

#include <QDate>
#include <QList>
#include <QVariant>

#include <optional>

class QSqlQuery;
struct sqlite3_stmt;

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
// The kinds of the columns of a prepared statement.
QList<Kind> kinds(sqlite3_stmt* statement);

// The date and time of a text in the exact stored form "yyyy-MM-dd HH:mm:ss" (UTF-8 or Latin-1 bytes);
// nothing for any other text or an impossible date or time.
struct StoredDateTime {
    QDate date;
    QTime time;
};
std::optional<StoredDateTime> parseStored(const char* text, qsizetype size);
// Whether the local zone has that date and time (not one its clock skips when it is put forward): what
// QDateTime(date, time).isValid() answers, mostly by a single conversion instead.
bool existsLocally(const StoredDateTime& stored);
// A parsed stored value as a column of a date kind reads it (a QDate or a local QDateTime); nothing for a
// time the local zone skips, which is then read as other text is.
std::optional<QVariant> typedValue(const StoredDateTime& stored, Kind kind);

// A value as read from a column of that kind.
QVariant read(const QVariant& stored, Kind kind);

} // namespace SqliteColumns
