#pragma once

#include "BalanceItems.h"

#include <QString>

class Connection;

// The balance list printouts. The detail lists each open item under its member with a total per member,
// 120 wide (130 with the employee who delivered, for home delivery only); the summary one line per member
// ("B*" after a blacklisted one) with the list's total, 80 wide, its second title naming the Type.
class BalanceListReport
{
public:
    // categoryText: the category as the list shows it, for the first title.
    BalanceListReport(Connection& connection, BalanceCriteria criteria, QString categoryText);

    // Each writes the whole report into the file; false, with nothing written, when no item is open.
    bool writeDetail(const QString& path) const;
    bool writeSummary(const QString& path) const;

private:
    QString homeDeliverySuffix() const;

    Connection& m_connection;
    BalanceCriteria m_criteria;
    QString m_categoryText;
};
