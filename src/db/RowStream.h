#pragma once

#include "Money.h"
#include "Recordset.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// The rows of a query read once, from the first to the last, without holding them: the reader for
// reports that run through hundreds of thousands of rows. Opened by Connection::stream(); values read as
// a Recordset reads them (dates as QDate or QDateTime on both backends, money rounded to paise).
//
//   RowStream rows = connection.stream(sql, params);
//   while (rows.next())
//       use(rows.text(0), rows.money(1));
//
// Other statements may run on the connection while a stream is open. A stream must not outlive its
// connection. A failure while reading throws DbError.
class RowStream
{
public:
    RowStream(RowStream&&) noexcept;
    RowStream& operator=(RowStream&&) noexcept;
    ~RowStream();

    const QStringList& fieldNames() const { return m_fields; }
    // -1 when the query has no such column (compared without regard to case).
    int fieldIndex(const QString& name) const;

    // Moves to the next row (the first at the first call); false when there is none.
    bool next();

    // The current row's values. An index outside the columns, or a name the query lacks, throws DbError.
    QVariant value(int column) const;
    QVariant value(const QString& field) const { return value(columnOf(field)); }
    // Null reads as empty text; a date as dd/MM/yyyy.
    QString text(int column) const;
    // text(column) in UTF-8, read without a QString between wherever the database hands the text over as
    // it is (and a date written straight into bytes): for reports that put their lines together in place.
    // The view holds until the next row.
    QByteArrayView utf8(int column) const;
    Money money(int column) const;
    QDateTime dateTime(int column) const;
    QDate date(int column) const;
    bool isNull(int column) const;

private:
    friend class Connection;
    struct Source;
    explicit RowStream(std::unique_ptr<Source> source);
    int columnOf(const QString& field) const;
    // Throws DbError when there is no current row or no such column.
    void checkColumn(int column) const;

    std::unique_ptr<Source> m_source;
    QStringList m_fields;
};
