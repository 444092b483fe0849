#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The home-delivery collections report: every ledger line (RECDETL) dated in the range whose document,
// category, media code and member match an issue row (CIRCULATE) delivered by the chosen employee, grouped
// by receipt (by receipt date and number, then member and media code), with charge, paid, discount and
// balance per line and their totals. Advances match no issue row and never appear. 120 characters wide.
class HomeDeliveryReport
{
public:
    static constexpr int Width = 120;

    struct Criteria {
        ReportDates dates;
        QString category;     // "All" for every category, else CIRCULATE.FMEDIATYPE
        QString employeeCode; // CIRCULATE.FEMPCODE; empty (nothing chosen) matches no row
        QString employeeName; // for the title
    };

    HomeDeliveryReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no line matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;

    Connection& m_connection;
    Criteria m_criteria;
};
