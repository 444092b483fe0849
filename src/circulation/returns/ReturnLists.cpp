/*
 * Builds the lookup requests behind the pick-lists and runs none of them. Each request names its
 * tables, the code column and the name column with their result names, and a condition with its
 * bound values. CIRCULATE.FDOR tells the two sides apart throughout: NULL is a loan still open, a
 * date is a disc that came back.
 */
#include "ReturnLists.h"

#include "BlankText.h"
#include "Dialect.h"

namespace ReturnLists
{

// The flag only switches the FDOR test between open and closed loans. A member whose FSUSPEND is
// NULL counts as not suspended, through COALESCE.
LookupRequest memberLookup(bool adding)
{
    const QString returned = adding ? QStringLiteral("FDOR IS NULL") : QStringLiteral("FDOR IS NOT NULL");
    return LookupRequest{QStringLiteral("MASCUST, CIRCULATE"),
                         {QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("FCUSTCODE")},
                         {QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("FCUSTNAME")},
                         {QStringLiteral("MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE AND ") + returned +
                              QStringLiteral(" AND COALESCE(MASCUST.FSUSPEND, 'F') <> 'T' "
                                             "AND CIRCULATE.FDOCNO IS NOT NULL"),
                          {}}};
}

// The loan is matched on document, member, category and media code together, so a receipt row is
// listed by its own loan and not by another loan of the same disc. The dialect builds the joined
// text, since databases differ in how they concatenate strings.
LookupRequest receiptLookup(const Dialect& dialect)
{
    return LookupRequest{
        QStringLiteral("RECDETL, MASCUST, CIRCULATE"),
        {QStringLiteral("RECDETL.FRECNO"), QStringLiteral("FRECNO")},
        {dialect.concat({QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("' - ['"),
                         QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("']'")}),
         QStringLiteral("FCUSTNAME")},
        {QStringLiteral("MASCUST.FCUSTCODE = RECDETL.FCUSTCODE AND CIRCULATE.FDOR IS NOT NULL "
                        "AND COALESCE(MASCUST.FSUSPEND, 'F') <> 'T' AND CIRCULATE.FDOCNO = RECDETL.FDOCNO "
                        "AND CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
                        "AND CIRCULATE.FMEDIATYPE = RECDETL.FMEDIATYPE "
                        "AND CIRCULATE.FMEDIACODE = RECDETL.FMEDIACODE"),
         {}}};
}

LookupRequest discOutLookup()
{
    return LookupRequest{
        QStringLiteral("MASMEDIA, CIRCULATE"),
        {QStringLiteral("MASMEDIA.FMEDIACODE"), QStringLiteral("FMEDIACODE")},
        {QStringLiteral("MASMEDIA.FMEDIANAME"), QStringLiteral("FMEDIANAME")},
        {QStringLiteral("MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE AND CIRCULATE.FDOR IS NULL"), {}}};
}

// Category and code are both joined, because two categories may use the same media code. The
// category is bound as a value, not written into the text, and loses its outer blanks first. A
// disc "Title" on loan to member 12 is listed as "Title [12]".
LookupRequest discLookup(const Dialect& dialect, const QString& mediaType, bool out)
{
    return LookupRequest{
        QStringLiteral("CIRCULATE, MASMEDIA"),
        {QStringLiteral("MASMEDIA.FMEDIACODE"), QStringLiteral("FMEDIACODE")},
        {dialect.concat({QStringLiteral("MASMEDIA.FMEDIANAME"), QStringLiteral("' ['"),
                         QStringLiteral("CIRCULATE.FCUSTCODE"), QStringLiteral("']'")}),
         QStringLiteral("FMEDIANAME")},
        {QStringLiteral(
             "CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE AND CIRCULATE.FMEDIATYPE = MASMEDIA.FMEDIATYPE "
             "AND CIRCULATE.FMEDIATYPE = ? AND ") +
             (out ? QStringLiteral("CIRCULATE.FDOR IS NULL") : QStringLiteral("CIRCULATE.FDOR IS NOT NULL")),
         {trimBlanks(mediaType)}}};
}

} // namespace ReturnLists
