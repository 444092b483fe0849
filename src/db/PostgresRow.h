#pragma once

#include "Money.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>

#include <optional>

struct pg_result;

// The current row of a server query as the client library holds it, read without the Qt driver's
// conversion of every value into a QVariant: the text of a text column as the bytes the server sent, an
// amount parsed from its decimal text, a date from its ISO text. Each read answers only where the result
// is certain to equal what the driver's value gives; elsewhere it answers nothing and the caller reads the
// driver's value.
class PostgresRow
{
public:
    // Points at a row of a result (every result of one statement has the same columns); false where the
    // result holds no such row (the reads then answer nothing).
    bool moveTo(pg_result* result, int row);

    bool isNull(int column) const;
    // The UTF-8 text of a text column (null: empty); nothing for a column of another type.
    std::optional<QByteArrayView> text(int column) const;
    // An amount of a number column written with at most two decimals (null: 0); nothing otherwise.
    std::optional<Money> money(int column) const;
    // The date of a date or date-and-time column (null: an invalid date); nothing otherwise.
    std::optional<QDate> date(int column) const;

private:
    enum class Kind { Unknown, Other, Text, Number, Date };
    Kind kindOf(int column) const;

    pg_result* m_result = nullptr;
    int m_row = 0;
    mutable QList<Kind> m_kinds; // by column, found at the first read
};
