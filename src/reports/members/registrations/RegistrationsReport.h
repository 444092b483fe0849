#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The registrations and cancellations list: members grouped by profession within a range of profession
// codes, either those who joined in the date range (new registrations), those whose cancellation date
// lies in it (cancellations), or every member of the range. Only members whose profession has a MASPROF
// row are listed. Serial number, code, name, deposit, membership and cancellation dates and reason; the
// deposits are totalled at the end. 92 characters wide; only detail lines count toward the 50 of a page.
class RegistrationsReport
{
public:
    static constexpr int Width = 92;

    enum class Mode {
        NewMembers,    // MASCUST.FDOM in the date range
        Cancellations, // MASCUST.FCANDATE in the date range
        All            // no date filter
    };

    struct Criteria {
        ReportDates dates;
        QString fromProfession;
        QString toProfession;
        Mode mode = Mode::Cancellations;
        bool newMembershipTitle = false; // "&New Membership" ticked: the title of the new registrations
    };

    RegistrationsReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no member matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
