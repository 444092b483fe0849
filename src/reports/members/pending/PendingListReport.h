#pragma once

#include "Connection.h"
#include "MemberRangeReading.h"
#include "ReportDates.h"

#include <QString>
#include <QVariantList>

// The pending list: member by member, the discs issued in the date range that are still out (no charge
// yet) and the returned discs with their ledger rows: the charge, the sums of what was paid and given off
// over all the item's rows, and what stays open. With pendingOnly, returned items whose balance (rounded
// to paise) is 0 or less are left out. Each member ends with a total line. 120 characters wide; only detail
// lines count toward the 50 of a page.
class PendingListReport
{
public:
    static constexpr int Width = 120;

    struct Criteria {
        ReportDates dates;
        QString fromMember;
        QString toMember;
        QString category; // "All" for every category, else CIRCULATE.FMEDIATYPE
        bool pendingOnly = false;
    };

    PendingListReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // The memory the statement is read with: every line of a range (millions of them over every member)
    // is joined and sorted in more than the session's own.
    Connection::StreamMemory streamMemory() const;
    // Writes the whole report into the file; false, with nothing written, when no line matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;
    QString everyLineStatement() const;
    QString owedStatement() const;
    QString filter(const QString& issued, const QString& member) const;
    QString loanFilter() const;

    Connection& m_connection;
    Criteria m_criteria;
};
