#pragma once

#include "ReportDates.h"

#include <QDate>
#include <QString>

class Connection;

// The report "Reservations", 110 characters wide, 50 lines a page, in three parts, each on pages of its
// own under its own headings: the open reservations by title (name, then category), each title's queue
// in order, a waiting one with its place and a ready one with its disc and the day to collect it by; the
// ready discs with the days left to collect them (0 on the last day), soonest first; the reservations
// collected or expired in the range of dates, by the day they ended. A part with nothing to list is left
// out.
class ReservationReport
{
public:
    static constexpr int Width = 110;

    struct Criteria {
        ReportDates dates; // the collected and expired ones
        QDate today;       // the days left count from it
    };

    ReservationReport(Connection& connection, Criteria criteria);

    // Writes the whole report into the file; false, with nothing written, when no part has a line.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
