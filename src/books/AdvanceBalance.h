#pragma once

#include "Exchange.h"
#include "Money.h"

#include <QString>

#include <optional>

class Connection;

// What is left of a member's advances: over his ledger rows dated on or after his first advance, the
// advances (entry mode "A") less the charges of his returned discs (entry mode "D"). A later payment row
// ("B") repeats its item's charge, so it is not counted again. No value for a member without an advance.
// One grouped statement on RECDETL; the code is taken without blanks at either end.
std::optional<Money> AdvanceBalance(Connection& connection, const QString& customerCode);
// The same statement sent with others (Exchange), and what is left once sent.
Exchange::Rows queueAdvanceBalance(Exchange& exchange, const QString& customerCode);
std::optional<Money> advanceBalanceOf(const Recordset& sums);
