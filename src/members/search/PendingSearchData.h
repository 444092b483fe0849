#pragma once

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;
class Dialect;

// A disc still out, with its holder and the rent it has run up so far.
struct PendingSearchRow {
    QString customerCode;
    QString customerName;
    QString mobile;
    QString mediaType; // MASMEDIA.FMEDIATYPE
    QString mediaCode;
    QString mediaName;
    QDateTime issued;
    Money accrued; // rent per day times the days since issue (0 counted as 1); 0 without a rent
};

// The issue-date range of the pending-media search, from the texts of its two date boxes.
struct PendingDateRange {
    QDate from;
    QDate to;

    enum class Reading {
        Blank,   // both boxes empty: nothing to search
        Invalid, // one box empty or an impossible date
        Valid
    };
    // Reads the two masked texts ("dd/mm/yyyy", "__/__/____" when empty) with IsValidDate.
    static std::pair<Reading, PendingDateRange> read(const QString& fromText, const QString& toText);
};

// One statement: every disc out whose issue date (with any time of day) lies from the start of the from
// date to the end of the to date, with its media row (category and code) and its member, ordered by issue
// date, then member and media code. Throws DbError.
QList<PendingSearchRow> searchPendingMedia(Connection& connection, const PendingDateRange& range);
// The statement searchPendingMedia runs; its two values are the start of the from date and the start of
// the day after the to date.
QString pendingMediaStatement(const Dialect& dialect);
