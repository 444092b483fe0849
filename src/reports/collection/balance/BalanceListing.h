#pragma once

#include "BalanceItems.h"
#include "Money.h"

#include <QList>
#include <QString>

class Connection;

// A member as the balance list's check-list and summary show it: the sums over the member's open items and
// whether the member was blacklisted when listed.
struct ListedMember {
    QString code;
    QString name;
    Money amount;
    Money paid;
    Money discount;
    bool blacklisted = false;

    Money balance() const { return amount - paid - discount; }
};

namespace BalanceListing
{

inline const QString Heading =
    QStringLiteral("Cust   Cust. Name                        Amount      Paid     Disc.      Bal.");

// The members with open items, by member code, in one statement.
QList<ListedMember> members(Connection& connection, const BalanceCriteria& criteria);
// A check-list row: code (5), name (30) and the four figures right-aligned in 8, two blanks apart.
QString rowText(const ListedMember& member);

} // namespace BalanceListing
