#pragma once

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

// What a receipt or an issue slip holds, whichever printout shows it: the text file "Recpt.prn" and the
// receipt printer's slip are laid out from the same slip, read once.
struct ReceiptSlip {
    enum class Kind { Return, Balance, Advance, Issue };
    static constexpr int KindCount = 4;

    struct Item {
        QString code;     // the disc's media code
        QString title;    // empty when the disc is no longer in the register
        QString language; // the disc's language (return and balance receipts)
        Money amount;     // what was paid on it; on an issue slip its rent per day
    };

    Kind kind = Kind::Return;
    QString number; // the receipt's or document's number as stored ("00042")
    QDate date;     // the receipt's or issue date
    QString memberCode;
    QString memberName;
    QList<Item> items;

    Money total() const;
    // What the receipt took in cash: its total; an issue slip takes none.
    Money cash() const;
    // The day an issue slip's discs are due back: the day after the issue, the last that one day's rent
    // pays for (a disc back on the day of its issue or the next is charged one day).
    QDate dueBack() const { return date.addDays(1); }
};
