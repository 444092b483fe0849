#pragma once

#include "Exchange.h"
#include "Money.h"

#include <QString>

class Connection;
class Dialect;

// What a member owes the shop: the charges of his returned discs (the "D" rows of the ledger, through the
// view FEEBALV), less everything paid and discounted on any of his ledger rows (advances count as paid),
// plus the rent his discs still out have run up to the server's date (rent per day times the days since
// issue, a disc issued today counting one day). Negative when he has paid in advance.
Money OutstandingBalance(Connection& connection, const QString& customerCode);
// The same sums sent with others (Exchange), and the balance they give once sent.
Exchange::Rows queueOutstandingBalance(Exchange& exchange, const QString& customerCode);
Money outstandingBalanceOf(const Recordset& sums);

// The one statement of sums behind it (four bound parameters, each the member code), for checks of its
// query plan.
QString outstandingBalanceStatement(const Dialect& dialect);
