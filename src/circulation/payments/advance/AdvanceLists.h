#pragma once

#include "lookup/LookupRequest.h"

class Dialect;

// The pick-lists of the advance window CUSTADV (F1 in its boxes).
namespace AdvanceLists
{

// F1 in the receipt-number box: every advance receipt, with the member's name, " - " and code beside it.
LookupRequest receiptLookup(const Dialect& dialect);
// F1 in the member-code box: every member.
LookupRequest memberLookup();

} // namespace AdvanceLists
