#pragma once

#include "CirculationCriteria.h"

#include <QString>

class Connection;

// The returned list "Datewise CDs Returned List (All)" or "(Home Delivery Only)": every disc returned in
// the range, in return-date, member, document and disc-code order, under a heading for the member who
// returned it (a new heading whenever the member changes from one line to the next), with the charge made
// at its return. Ends with the number of discs. 135 characters wide, 50 disc lines a page.
class ReturnedListReport
{
public:
    static constexpr int Width = 135;

    struct Criteria {
        CirculationCriteria range;
        bool homeDeliveryOnly = false; // only rows whose employee is not "D" (none, empty or a delivery man)
    };

    ReturnedListReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no disc matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
