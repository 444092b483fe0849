#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

// A row of a shop's table as a move between the two databases carries it: each column's value in the
// text the server reads and writes for the column's declared type, or nothing for a null:
// - VARCHAR: the text's UTF-8 bytes as they are, trailing blanks and all;
// - DECIMAL(p,s): the number with exactly s decimals ("1234.50", "-0.05", "0.00"; "7" for a scale of 0),
//   without a sign for zero;
// - DATETIME: "yyyy-MM-dd HH:mm:ss";
// - DATE: "yyyy-MM-dd".
// The embedded database keeps whatever it is given: a date or time stored in another form than its own is
// carried as the date and time the program reads from it; any other value that is not of its column's kind
// is carried as its own text, which the server refuses, or the tables' checksums tell apart (TableChecksum).
// The views point into the reader's memory and hold until it reads its next row.
using MovedRow = std::vector<std::optional<QByteArrayView>>;

// Where a move writes a table's rows: each row added in turn, then finished (the rows still waiting
// written). Failures throw DbError.
class MovedRowSink
{
public:
    virtual ~MovedRowSink() = default;
    virtual void add(const MovedRow& row) = 0;
    virtual void finish() = 0;
};
