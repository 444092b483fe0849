#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The home-delivery members list: each member of the code range with at least one issue row in the date
// range that was delivered to the home (employee code other than "D", or none) and is of the chosen
// category, once, in member-code order, with the address broken into up to four lines of 50 and the
// residence, office and mobile numbers beside it. 120 characters wide; each member block counts its lines
// and its closing empty line toward the 50 of a page and is never split.
class HomeDeliveryMembersReport
{
public:
    static constexpr int Width = 120;

    struct Criteria {
        ReportDates dates;
        QString fromMember;
        QString toMember;
        QString category;     // "All" for every category, else CIRCULATE.FMEDIATYPE
        QString categoryName; // for the title
    };

    HomeDeliveryMembersReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no member matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;

    Connection& m_connection;
    Criteria m_criteria;
};
