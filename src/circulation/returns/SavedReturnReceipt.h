#pragma once

#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// One disc of a saved receipt as the return window lists it: its loan, its disc and its ledger row.
struct SavedReceiptLine {
    QString docNo;
    QString mediaType;
    QString mediaCode;
    QString title;
    QString actors; // trimmed
    QString location;
    QDate issued;
    std::optional<int> days; // none while the loan is open again
    Money amount;
    Money paid;
    Money discount;
    Money rating; // the loan's rating, 1 when it has none
    QString entryMode;
    QString empCode;

    Money balance() const { return amount - paid - discount; }
    bool isHomeDelivery() const { return empCode != QLatin1String("D"); }
};

// A saved receipt called up by its number: every ledger row of the number that finds its disc's loan (same
// document, member, category and media code, open or closed), its member and its disc, by document and issue
// date. An advance receipt has no such row.
struct SavedReturnReceipt {
    QString receiptNo; // as stored
    QDate receiptDate; // invalid when the receipt has none
    QString custCode;
    QString custName;
    QList<SavedReceiptLine> lines;

    Money totalAmount() const;
    Money totalPaid() const;
    Money totalDiscount() const;
    Money totalBalance() const;
    // "HD" when a line was lent for home delivery, else empty.
    QString homeDeliveryMark() const;
    // Whether a line is a disc returned on this receipt ("D"): a balance receipt called up holds none.
    bool hasReturnedDiscs() const;

    // The receipt of the number exactly as given ("00042", not "42"), read in one statement; none when no
    // row of it qualifies. Throws DbError.
    static std::optional<SavedReturnReceipt> load(Connection& connection, const QString& receiptNo);
};
