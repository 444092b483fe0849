#pragma once

#include "lookup/LookupRequest.h"

class Dialect;

// The pick-lists of the balance collection window COLLECTBAL (F1 in its boxes).
namespace BalanceLists
{

// F1 in the member-code box: while adding, the members with an open item; otherwise every member.
LookupRequest memberLookup(bool adding, const Dialect& dialect);
// F1 in the receipt-number box: the balance receipts of members not suspended, "name - [code]" beside.
LookupRequest receiptLookup(const Dialect& dialect);

} // namespace BalanceLists
