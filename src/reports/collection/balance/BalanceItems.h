#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Dialect;

// The open items of the balance list: each returned disc of an issue row in a range of issue dates and
// member codes, joined to its ledger rows, its disc, the disc's language and its member, that is still open
// (its charge less what was paid and discounted, rounded to the paisa, above 0). The ledger rows of an item
// are grouped by their charge taken to the paisa, so a charge stored a hair off its paisa still meets its
// repeat in a later "B" row.
struct BalanceCriteria {
    enum class Type { All, Blacklisted, Regular };

    ReportDates dates;
    QString category; // "All" (any case) for every category
    QString fromCode;
    QString toCode;
    bool homeDeliveryOnly = false; // issues not taken at the counter (employee "D"); no employee counts
    Type type = Type::All;         // the member's blacklist mark: the Listing and the summary only
};

namespace BalanceItems
{

// One row per member (code, name, summed amount, paid and discount, blacklist mark), Type filter included,
// by member code.
QString memberStatement(const Dialect& dialect, const BalanceCriteria& criteria);
// One row per open item with its disc, language, employee (blank when missing) and dates, by member code,
// document and media code; no Type filter.
QString detailStatement(const Dialect& dialect, const BalanceCriteria& criteria);
// The values of either statement.
QVariantList params(const BalanceCriteria& criteria);

} // namespace BalanceItems
