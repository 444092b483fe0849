/*
 * Reads the members with open items into a list and lays each out as one line of text, shared by
 * the check-list and the printed summary.
 */
#include "BalanceListing.h"

#include "Connection.h"
#include "ReportText.h"

QList<ListedMember> BalanceListing::members(Connection& connection, const BalanceCriteria& criteria)
{
    // Follows the outer SELECT of BalanceItems::memberStatement; the two must change together.
    enum Column { Code, Name, Amount, Paid, Discount, Deleted };
    QList<ListedMember> list;
    RowStream rows = connection.stream(BalanceItems::memberStatement(connection.dialect(), criteria),
                                       BalanceItems::params(criteria));
    while (rows.next())
        list.append({rows.text(Code), rows.text(Name), rows.money(Amount), rows.money(Paid),
                     rows.money(Discount),
                     rows.text(Deleted).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0});
    return list;
}

QString BalanceListing::rowText(const ListedMember& m)
{
    using namespace ReportText;
    // The figures start at column 39, which the summary's total line counts on.
    return fit(m.code, {5}) + blanks(2) + fit(m.name, {30}) + blanks(2) + amountIn(m.amount, 8) + blanks(2) +
           amountIn(m.paid, 8) + blanks(2) + amountIn(m.discount, 8) + blanks(2) + amountIn(m.balance(), 8);
}
