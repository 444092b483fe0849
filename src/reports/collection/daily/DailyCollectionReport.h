#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The daily collection report "Datewise Amount Collection List": every ledger line (RECDETL) dated in
// the range whose member is in MASCUST, by receipt date, receipt number and media code; each line with
// its receipt, member, disc ("Advance" for an advance), paid, balance and the user who took the money;
// the total paid and the total balance at the end. 110 characters wide.
class DailyCollectionReport
{
public:
    static constexpr int Width = 110;

    struct Criteria {
        ReportDates dates;
        // A category code narrows the report to RECDETL.FMEDIATYPE; "All" (or nothing chosen) lists every
        // line, advances ("X") included.
        QString category;
    };

    DailyCollectionReport(Connection& connection, Criteria criteria);

    // The one statement of the report (its form follows whether the shop holds each media code once) and
    // its values.
    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no line matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;
    // The statement, its discs joined by their codes where the shop holds each media code once.
    QString statement(bool joined) const;

    Connection& m_connection;
    Criteria m_criteria;
};
