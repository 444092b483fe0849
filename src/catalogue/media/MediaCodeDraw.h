#pragma once

#include <QString>

class Transaction;

// The running number of a new disc's code. A code is the prefix pair (the category prefix followed by the
// language prefix of a MASPREFIX row) followed by the number in five digits with leading zeros (more once
// it outgrows five); every MASPREFIX row of one pair shares one counter, FLASTNO.
struct MediaCodeDraw {
    enum class Outcome {
        Drawn,       // `code` is free and may be inserted
        NoPrefix,    // the category has no prefix row for the language's prefix
        NoPrefixYet, // MASPREFIX holds no row at all
        TooShort,    // the pair has fewer than two characters: `code` is shorter than seven
    };
    Outcome outcome = Outcome::NoPrefix;
    QString pair;
    qint64 number = 0;
    QString code;
};

// pair + number as "00000".
QString formatMediaCode(const QString& pair, qint64 number);

// Draws the next code of the category's prefix row for the language, inside the saving transaction: the
// pair's rows are locked (SQLite: the transaction itself is the write lock; PostgreSQL: FOR UPDATE) and
// the counter is read under that lock, so two workstations never draw one number. A number whose code
// is stored already (a counter set back, codes added otherwise) is skipped for the next free one.
// Nothing is written. Throws DbError.
MediaCodeDraw drawMediaCode(Transaction& transaction, const QString& category, const QString& language);

// Writes the drawn number back to every MASPREFIX row of the pair, in the same transaction.
void advanceMediaCounter(Transaction& transaction, const QString& pair, qint64 number);
