#pragma once

#include "lookup/LookupRequest.h"

#include <QString>

class Dialect;

// The pick-lists of the return windows, RETURN1 and RETURNS (F1 in their boxes).
namespace ReturnLists
{

// F1 in the member-code box: members who are not suspended with a disc out (adding), or with a disc
// returned (changing and calling up).
LookupRequest memberLookup(bool adding);
// F1 in the receipt-number box: receipts of discs returned by members who are not suspended, with the
// member's name and code "NAME - [CODE]".
LookupRequest receiptLookup(const Dialect& dialect);
// F1 in the movie-id box: discs out on an open loan, with their titles.
LookupRequest discOutLookup();
// F1 in Movie Id.: the discs of the category with a loan now open (out) or closed (returned), each named
// "title [member code]" after the member of that loan.
LookupRequest discLookup(const Dialect& dialect, const QString& mediaType, bool out);

} // namespace ReturnLists
