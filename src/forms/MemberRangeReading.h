#pragma once

#include "Exchange.h"

#include <QString>

// The order in which a report over a range of member codes reads the large tables (the loans and the
// ledger). A range that holds every member reads them in the order of their dates, the order in which their
// rows were written and lie on the disc, so that each page is read once and the rows a report looks up for
// each of them (a loan's ledger rows by its document) lie close together; the report then sorts its rows.
// A narrower range reads only the rows of its members, by member. The statements leave the embedded
// database's planner only the index of that order (Dialect::notIndexed on the other one); the server
// plans from its statistics.
enum class MemberRangeReading { ByMember, ByDate };

// ByDate when no member's code lies outside fromCode .. toCode (compared as the statements compare them:
// Dialect::textBetween).
MemberRangeReading memberRangeReading(Connection& connection, const QString& fromCode, const QString& toCode);
// The same read queued on an exchange, for a report that sends it with its other reads; once the exchange
// is sent, memberRangeReading(answer) tells the reading.
Exchange::Rows askMemberRangeReading(Exchange& exchange, const QString& fromCode, const QString& toCode);
MemberRangeReading memberRangeReading(const Exchange::Rows& answer);
