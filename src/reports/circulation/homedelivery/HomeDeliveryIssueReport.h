#pragma once

#include "CirculationCriteria.h"

#include <QString>
#include <QVariantList>

class Connection;

// The home-delivery issue list "Daily CD's Issued List": the discs one employee took out in the range
// (optionally only those still out), grouped by issue document in issue-date, document, member and
// disc-code order, each document under a heading of three lines that count towards the page. Ends with the
// number of discs. 80 characters wide, 50 counted lines a page.
class HomeDeliveryIssueReport
{
public:
    static constexpr int Width = 80;

    struct Criteria {
        CirculationCriteria range;
        QString
            employeeCode; // CIRCULATE.FEMPCODE, compared exactly; empty (none chosen) asks for an empty code
        QString employeeName; // for the title
        bool pendingOnly = false;
    };

    HomeDeliveryIssueReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no disc matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
