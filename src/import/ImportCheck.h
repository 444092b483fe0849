#pragma once

#include "ColumnChoice.h"
#include "ImportKind.h"
#include "ImportTable.h"
#include "MemberData.h"
#include "Money.h"
#include "ShopCodeTable.h"
#include "media/MediaRegisterData.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ShopSnapshot;

// One refusal of a row: the row's number in the file, the field, the value as the file holds it, and why.
struct RowRefusal {
    int sourceRow = 0;
    QString field;
    QString value;
    QString reason;
};

// Values of a code table that the file names and the shop does not have, with the codes they are added
// under when the clerk asks for it.
struct MissingCodes {
    CodeTable table = CodeTable::None;
    QList<ShopCodeTable::Row> rows;
};

// The records of each kind, as they will be stored.
struct ImportedMember {
    MemberRecord record;
    QStringList categories; // MEMTYPE: the category codes
};
struct OpeningBalance {
    QString member; // as the shop stores the code
    Money amount;
    QDate date;
};
struct ImportedLoan {
    QString member;   // as the shop stores the code
    QString disc;     // as the shop stores the code
    QString category; // the disc's
    QDate issued;
    Money rent; // per day
};

// Every row of a file checked against the rules and against the shop, before anything is written. A row
// with any refusal is left out whole; the others are the records below, in the file's order.
struct ImportCheck {
    ImportKind kind = ImportKind::Discs;
    int rowCount = 0;           // rows of the file
    QList<int> acceptedRows;    // the numbers of the rows to be stored, in the file's order
    QList<RowRefusal> refusals; // by row, then by field
    int refusedRowCount = 0;
    QList<MissingCodes> missing; // by table; added (and their rows accepted) only with addMissingCodes
    bool missingAdded = false;

    QList<MediaDisc> discs;
    QList<ImportedMember> members;
    QList<OpeningBalance> balances;
    QList<ImportedLoan> loans;

    qsizetype recordCount() const { return acceptedRows.size(); }
    bool missingCodes() const { return !missing.isEmpty(); }
    // The rows refused because what they hold is in the shop already (ImportChecks::Reason::InTheShop).
    int rowsInTheShop() const;
};

namespace ImportChecks
{

// Reasons of refusals that compare a row with the shop or with the other rows.
namespace Reason
{
inline const QString InTheShop = QStringLiteral("is in the shop already");
inline const QString NoMember = QStringLiteral("is no member of the shop");
inline const QString NoDisc = QStringLiteral("is no disc of the shop");
inline const QString NothingOwed = QStringLiteral("is 0: nothing is owed");
inline const QString NoRate =
    QStringLiteral("is not given, and the shop has no rent for the disc's type and language");
inline const QString OpeningBalanceCode = QStringLiteral("is the code the shop keeps for opening balances");
// "is in the file more than once (rows 3, 9)"
QString repeated(const QList<int>& rows);
// "is out with member 0042 already"
QString discOut(const QString& holder);
// "names no language of the shop"
QString notInTable(CodeTable table);
} // namespace Reason

// Checks every row of the table with the columns chosen, against the shop as the snapshot holds it. With
// addMissingCodes the values of code tables the shop does not have are given new codes (and their rows
// pass); without, those rows are refused. Either way `missing` says what is or would be added. The rows
// are checked in one pass over the table and the snapshot's sets: no statement per row. `user` is the
// signed-in user, who registers the discs.
ImportCheck check(ImportKind kind, const ImportTable& table, const ColumnChoice& columns,
                  const ShopSnapshot& shop, bool addMissingCodes, const QString& user);

// Whether the records a check accepted may still be stored as they are in the shop as the snapshot holds it
// now (read again under the write lock): no record's code has come into the shop, every member and disc a
// record names is still there (a disc still in the shop, of the same category), every code of a code table
// a record names is still there or is one the check adds, and the shop still lacks every value the check
// adds. Cheap: the records against the snapshot's sets, no cell read again.
bool stillHolds(const ImportCheck& checked, const ShopSnapshot& shop);

} // namespace ImportChecks
