#pragma once

#include "CirculationCriteria.h"

#include <QDate>
#include <QString>

class Connection;

// The pending summary "Datewise CDs Issued List (Pending Only)": member by member (in member-code, issue
// date and disc-code order), every disc issued in the range that is still out, with the days since its
// issue (today minus the issue date: 0 for today, negative for a later date). A blank line, counted as a
// line of the page, stands between members. 90 characters wide, 50 lines a page.
class PendingSummaryReport
{
public:
    static constexpr int Width = 90;

    struct Criteria {
        CirculationCriteria range;
        QDate today;
    };

    PendingSummaryReport(Connection& connection, Criteria criteria);

    QString statement() const;
    // Writes the whole report into the file; false, with nothing written, when no disc is out.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
