/*
 * Builds the two pick-list requests of the balance window as table, column and condition parts,
 * putting the SQL that varies by database through the Dialect passed in. Nothing is read here.
 */
#include "BalanceLists.h"

#include "Dialect.h"
#include "ReceiptLedger.h"

namespace BalanceLists
{

LookupRequest memberLookup(bool adding, const Dialect& dialect)
{
    return LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                             QStringLiteral("FCUSTNAME"),
                             adding ? SqlCondition{openItemMembersCondition(dialect), {}} : SqlCondition{});
}

LookupRequest receiptLookup(const Dialect& dialect)
{
    // COALESCE makes a member whose FSUSPEND is null count as 'F'; a bare <> 'T' would be unknown
    // for null and drop that member's receipts from the list.
    return LookupRequest{
        QStringLiteral("RECDETL, MASCUST"),
        {QStringLiteral("RECDETL.FRECNO"), QStringLiteral("FRECNO")},
        {dialect.concat({QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("' - ['"),
                         QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("']'")}),
         QStringLiteral("FCUSTNAME")},
        {QStringLiteral("MASCUST.FCUSTCODE = RECDETL.FCUSTCODE AND COALESCE(MASCUST.FSUSPEND, 'F') <> 'T' "
                        "AND RECDETL.FENTMODE = 'B'"),
         {}}};
}

} // namespace BalanceLists
