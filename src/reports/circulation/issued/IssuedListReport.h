#pragma once

#include "CirculationCriteria.h"

#include <QString>

class Connection;

// The issued list "Datewise CDs Issued List": every disc issued in the range, grouped by issue document
// (in issue-date, document, member and disc-code order), each document under a heading with its serial,
// number and member; optionally only the discs still out. Ends with the number of discs. 120 characters
// wide, 50 disc lines a page (document headings do not count).
class IssuedListReport
{
public:
    static constexpr int Width = 120;

    struct Criteria {
        CirculationCriteria range;
        bool pendingOnly = false;
    };

    IssuedListReport(Connection& connection, Criteria criteria);

    QString statement() const;
    // Writes the whole report into the file; false, with nothing written, when no disc matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
