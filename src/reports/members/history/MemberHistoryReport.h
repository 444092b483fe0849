#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The member history: every issue row (CIRCULATE) of the date range and member range, of one category or
// all, optionally only the discs still out, in issue-date order, with the disc's name, language, actors,
// category and return date. A member heading with a running number is written whenever the member changes
// from one line to the next. Discs, members or languages missing from their tables are not listed.
// 92 characters wide; only detail lines count toward the 50 of a page.
class MemberHistoryReport
{
public:
    static constexpr int Width = 92;

    struct Criteria {
        ReportDates dates;
        QString fromMember;
        QString toMember;
        QString category; // "All" (in any case) for every category, else CIRCULATE.FMEDIATYPE
        bool pendingOnly = false;
    };

    MemberHistoryReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no row matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;

    Connection& m_connection;
    Criteria m_criteria;
};
