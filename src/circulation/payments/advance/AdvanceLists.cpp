/*
 * Describes the advance window's pick-lists as lookup requests, without running a query itself.
 * The receipt list needs the dialect because joining name and code into one column is written
 * differently per database.
 */
#include "AdvanceLists.h"

#include "Dialect.h"

namespace AdvanceLists
{

LookupRequest receiptLookup(const Dialect& dialect)
{
    // FENTMODE 'A' keeps other ledger entries out of the list.
    return LookupRequest{
        QStringLiteral("RECDETL, MASCUST"),
        {QStringLiteral("RECDETL.FRECNO"), QStringLiteral("FNO")},
        {dialect.concat({QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("' - '"),
                         QStringLiteral("MASCUST.FCUSTCODE")}),
         QStringLiteral("FNAME")},
        {QStringLiteral("RECDETL.FCUSTCODE = MASCUST.FCUSTCODE AND RECDETL.FENTMODE = 'A'"), {}}};
}

LookupRequest memberLookup()
{
    return LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                             QStringLiteral("FCUSTNAME"));
}

} // namespace AdvanceLists
