#pragma once

#include "ColumnChoice.h"
#include "ImportCheck.h"
#include "ImportTable.h"

#include <QString>

#include <functional>

class Connection;

// What storing a checked file came to.
struct ImportOutcome {
    // False when the shop changed since the rows were checked (another counter saved one of their codes,
    // took one of their discs ...): nothing was stored, and `check` holds the rows checked again.
    bool stored = false;
    ImportCheck check; // the check the rows were stored by; when not stored, the rows checked again
    QString discMark;  // discs: the mark of this import (ImportedDiscs)
};

// Told the records stored so far and how many there are; false stops the import: ImportCancelled is
// thrown, and nothing of it is kept.
using ImportWriteProgress = std::function<bool(qint64 done, qint64 total)>;

// Stores the rows a check accepted, in one transaction: all of them or nothing. On the server the tables
// the kind writes (and the members and discs it names) are locked against other counters' saves first;
// the records the check accepted are then held against the shop as it is inside the transaction
// (ImportChecks::stillHolds), and stored only when they still hold; otherwise every row is checked again.
// Codes are kept as the file gives them; code-table rows the clerk chose to add come first; the shop's
// running numbers (the media-code counters of the prefixes, the member code, the issue documents, the
// receipts) end past every code the import stores, so that no number drawn later meets one.
//
// Discs: one MASMEDIA row each, marked with the import's mark in FID (ImportedDiscs).
// Members: one MASCUST row each, with a MEMTYPE row for each category.
// What a member owes: an opening balance (ReceiptLedger): the disc of the opening balances (made at the
// shop's first), a returned loan of it on an issue document of its own dated the balance's day, charged
// the amount, and one "D" ledger row on a receipt of its own with the amount as charge, payable and
// balance, nothing paid or discounted; so the member's balance, the balance window and every balance
// report take it up as the charge of any returned disc.
// Discs out: open loans, one issue document for each member and issue date (numbers drawn from the
// document counter), taken at the counter (employee "D"), the disc's holder set to the member.
//
// Throws DbError (nothing stored) or ImportCancelled.
namespace ImportWriter
{

ImportOutcome write(Connection& connection, const ImportTable& table, const ColumnChoice& columns,
                    const ImportCheck& checked, const QString& user,
                    const ImportWriteProgress& progress = {});

} // namespace ImportWriter
