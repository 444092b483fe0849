#pragma once

#include "Money.h"
#include "SqliteColumns.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One statement prepared on the embedded database's own handle and stepped directly, for long reads: a
// row's values stay in the library until they are asked for, and each is made into a QVariant once, when
// read. Values, column names, binding and errors are those of the Qt driver, so a stream reads exactly
// what a query through the driver reads.
class SqliteStatement
{
public:
    // Prepares the statement and binds the values (already in their stored form, see
    // SqlValue::toParameter). Throws DbError as the driver reports a failed statement.
    SqliteStatement(sqlite3* database, const QString& sql, const QVariantList& params);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The column names as the driver gives them (without quotes and table prefix).
    QStringList fieldNames() const;
    int columnCount() const { return m_columns; }
    // The library's statement, for a reader that takes the stored values as they are (null for a
    // statement of only blanks).
    sqlite3_stmt* handle() const { return m_statement; }

    // Moves to the next row; false after the last (and at every call after that). Throws DbError on
    // failure.
    bool step();
    // The statement made ready to run again from its start with other values (in their stored form).
    // Throws DbError as the constructor does.
    void rebind(const QVariantList& params);
    // Ends a run: the library lets go of what the statement held.
    void reset();

    bool isNull(int column) const;
    // The value as the driver reads it (integers as qint64, reals as double, text as QString, null as a
    // null QString), then as SqliteColumns reads a column of its declared kind.
    QVariant value(int column) const;
    // Null reads as empty text; a date column as dd/MM/yyyy, as RowStream::text gives it.
    QString text(int column) const;
    // text(column) in UTF-8: the library's own bytes for stored text, a date written into `scratch`
    // without a QString between; valid until the next step or the next use of `scratch`.
    QByteArrayView utf8(int column, QByteArray& scratch) const;
    // Money::fromVariant(value(column)) without the QVariant between.
    Money money(int column) const;
    // SqlValue::toDateTime(value(column)).date() without the QVariant between.
    QDate date(int column) const;

private:
    void bind(const QVariantList& params);
    QString storedText(int column) const;
    // The stored date of a column of a date kind holding text in the stored form, as value() reads its
    // date; nothing for any other value.
    std::optional<QDate> storedDate(int column) const;
    [[noreturn]] void fail(int code, const char* what) const;

    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    int m_columns = 0;
    bool m_done = false;
    QList<SqliteColumns::Kind> m_kinds;
};
