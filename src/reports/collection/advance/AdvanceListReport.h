#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The advance list "Customer Advance List": every advance ("A" ledger row) received in a range of receipt
// dates from members in a code range, by member, receipt date and receipt number; serial numbers run over
// the whole report, and each member's total ends the member's last line. 92 wide.
class AdvanceListReport
{
public:
    static constexpr int Width = 92;

    struct Criteria {
        ReportDates dates;
        QString fromCode;
        QString toCode;
    };

    AdvanceListReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no advance matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
