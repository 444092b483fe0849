#pragma once

#include <QString>

class Dialect;

// The ledger side of the items that may still be owed, as a WITH clause naming the set LEDGER: the ledger
// rows of each charged disc (member, document, disc) that may be open, summed per item and charge to the
// paisa (FCUSTCODE, FDOCNO, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAID, FDISCOUNT). Only a disc with a row in
// IX_RECDETL_OPENCHARGE can be open, so the search starts from those few rows instead of joining every
// loan to the ledger; and only a disc one of whose items is open on the ledger alone (or holds an amount
// below nothing) can be open on a loan, since a loan adds its item's rows once or more: the discs that
// their rows settle are dropped here, before any loan is looked up. Each disc is kept whole, so the sums
// of its items are the sums of all their rows. Two values: the range of member codes.
QString openLedgerItems(const Dialect& dialect);
