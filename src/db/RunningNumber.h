#pragma once

#include "Connection.h"
#include "Exchange.h"

#include <QList>
#include <QString>

#include <functional>

// Where the numbers of a running counter are stored once handed out: a column of a table, searched by an
// index on it, each number in its stored form. A number is in use while a row holds its stored form,
// compared as the column compares codes (without regard to case). The stored form is a fixed text (or
// none) followed by the number's decimal digits, padded with leading zeros to a least width, so that forms
// of one length order as their numbers do.
struct NumbersInUse {
    QString table;  // a constant table name
    QString column; // a constant column name
    std::function<QString(qint64)> storedForm;
    // Where the stored form is the number's digits alone, padded to this width: the form the database can
    // write itself (NumberDraw). 0 where it is not.
    int digits = 0;
};

// The first number from `from` on whose stored form no row holds. The column's index is read in ranges,
// never the table: a number after a counter that keeps up with its rows costs one lookup, and a counter
// far behind its rows (an older control row restored, rows brought in from another list) catches up in a
// few statements, each range twice as long as the one before. A value of another shape stored among the
// numbers (one the program never writes) can make it pass over a free number, never hand out one in use.
// Throws DbError.
qint64 firstFreeNumber(Connection& connection, const NumbersInUse& numbers, qint64 from);

// Draws the next number of a counter that no row holds yet, inside the saving transaction: the counter is
// read under its write lock (lockCounter), the number after it is taken unless a row holds it already, in
// which case the first free one after it is, and that number is written back to the counter unpadded and
// returned. A counter that does not lag behind its rows draws what drawCounter draws. Throws DbError.
qint64 drawFreeNumber(Transaction& transaction, const CounterRef& counter, const NumbersInUse& numbers);

// The counter's write lock taken with the other statements of a save's first exchange, as lockCounter
// takes it; its answer holds the counter's row.
Exchange::Rows queueLockCounter(Exchange& exchange, const CounterRef& counter);

// The next number of a counter drawn with the other statements of a save's first exchange (Exchange): in
// one statement the counter is advanced to the number after it and read back, unless a row holds that
// number already. For numbers stored as their digits alone (NumbersInUse::digits).
class NumberDraw
{
public:
    NumberDraw(Exchange& exchange, const CounterRef& counter, const NumbersInUse& numbers);
    // Once the exchange is sent: the number drawn, written to the counter. Where the statement drew none
    // (a row holds the number after the counter, which lags behind its rows), it is drawn here as
    // drawFreeNumber draws it, in exchanges of its own. Throws DbError.
    qint64 number(Transaction& transaction) const;

private:
    CounterRef m_counter;
    NumbersInUse m_numbers;
    Exchange::Rows m_drawn;
};

// Draws `count` numbers of the counter at once, inside the saving transaction (a save that writes many
// records, each with a number of its own): the counter is read under its write lock, the numbers after it
// are taken in order, passing over those rows hold already (a run of free numbers costs two look-ups,
// however long), and the last number taken is written back unpadded. Returns them in order; none when
// `count` is 0. Throws DbError.
QList<qint64> drawFreeNumbers(Transaction& transaction, const CounterRef& counter,
                              const NumbersInUse& numbers, qint64 count);
