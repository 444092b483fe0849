#include "BalanceItems.h"

#include "Dialect.h"
#include "OpenLedgerItems.h"
#include "StoredValues.h"

namespace
{

bool allCategories(const BalanceCriteria& c)
{
    return c.category.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

// The items joined to their loans, discs, languages and members, in that order (the cross joins keep the
// embedded database's planner from leading with every member of the code range). Each loan's item rows
// are summed again, so a loan recorded twice counts its rows twice, as a join of the rows themselves
// would. A loan is looked up by its document (two loans to a document), not among every loan of the disc
// or of the member: one lookup for each item, whatever number of items the server expects.
QString tables(const Dialect& d)
{
    const QString loans = d.lookupJoin(
        QStringLiteral("CIRCULATE"), QStringLiteral("CIRCULATE"),
        {QStringLiteral("FDOCNO"), QStringLiteral("FCUSTCODE"), QStringLiteral("FMEDIATYPE"),
         QStringLiteral("FMEDIACODE"), QStringLiteral("FDOI"), QStringLiteral("FDOR"),
         QStringLiteral("FEMPCODE")},
        QStringLiteral("CIRCULATE.FDOCNO = LEDGER.FDOCNO AND CIRCULATE.FMEDIATYPE = LEDGER.FMEDIATYPE "
                       "AND %1 = LEDGER.FMEDIACODE AND %2 = LEDGER.FCUSTCODE")
            .arg(d.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE")),
                 d.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE"))));
    return QStringLiteral(" FROM LEDGER") + loans +
           QStringLiteral(" CROSS JOIN MASMEDIA CROSS JOIN MASCUST CROSS JOIN MASLANG");
}

const QString JoinConditions = QStringLiteral(
    " AND MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE AND MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
    "AND MASLANG.FLANGCODE = MASMEDIA.FLANGCODE");

const QString Sums = QStringLiteral("LEDGER.FAMOUNT AS FAMOUNT, SUM(LEDGER.FPAID) AS FPAID, "
                                    "SUM(LEDGER.FDISCOUNT) AS FDISCOUNT");

QString stillOpen()
{
    return QStringLiteral(" HAVING ") +
           StoredValues::moneyToPaisa(
               QStringLiteral("LEDGER.FAMOUNT - SUM(LEDGER.FPAID) - SUM(LEDGER.FDISCOUNT)")) +
           QStringLiteral(" > 0");
}

QString filters(const Dialect& d, const BalanceCriteria& c, bool withType)
{
    QString sql = QStringLiteral(" WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!allCategories(c))
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    sql += QStringLiteral(" AND ") + d.textBetween(QStringLiteral("CIRCULATE.FCUSTCODE")) +
           QStringLiteral(" AND CIRCULATE.FDOR IS NOT NULL");
    if (c.homeDeliveryOnly)
        sql += QStringLiteral(" AND COALESCE(CIRCULATE.FEMPCODE, '') <> 'D'");
    if (withType && c.type == BalanceCriteria::Type::Blacklisted)
        sql += QStringLiteral(" AND MASCUST.FDELETED = 'B'");
    else if (withType && c.type == BalanceCriteria::Type::Regular)
        sql += QStringLiteral(" AND COALESCE(MASCUST.FDELETED, '') <> 'B'");
    return sql;
}

} // namespace

QString BalanceItems::memberStatement(const Dialect& d, const BalanceCriteria& c)
{
    return openLedgerItems(d) +
           QStringLiteral(
               "SELECT FCUSTCODE, FCUSTNAME, SUM(FAMOUNT) AS FAMOUNT, SUM(FPAID) AS FPAID, "
               "SUM(FDISCOUNT) AS FDISCOUNT, FDELETED FROM (SELECT MASCUST.FCUSTCODE AS FCUSTCODE, "
               "MASCUST.FCUSTNAME AS FCUSTNAME, ") +
           Sums + QStringLiteral(", MASCUST.FDELETED AS FDELETED") + tables(d) + filters(d, c, true) +
           JoinConditions +
           QStringLiteral(" GROUP BY MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, LEDGER.FMEDIACODE, LEDGER.FDOCNO, "
                          "LEDGER.FAMOUNT, MASCUST.FDELETED") +
           stillOpen() + QStringLiteral(") ITEMS GROUP BY FCUSTCODE, FCUSTNAME, FDELETED ORDER BY ") +
           d.textOrderKey(QStringLiteral("FCUSTCODE"));
}

QString BalanceItems::detailStatement(const Dialect& d, const BalanceCriteria& c)
{
    // The items are grouped first and the employee joined to the grouped rows: with the outer join inside
    // the grouping, the embedded database's planner led with the ledger and probed every loan of each disc.
    return openLedgerItems(d) +
           QStringLiteral(
               "SELECT ITEMS.FDOCNO, ITEMS.FCUSTCODE, ITEMS.FCUSTNAME, ITEMS.FMEDIACODE, ITEMS.FMEDIANAME, "
               "ITEMS.FMEDIATYPE, MASEMP.FEMPNAME, ITEMS.FLANGDESC, ITEMS.FDOI, ITEMS.FDOR, ITEMS.FAMOUNT, "
               "ITEMS.FPAID, ITEMS.FDISCOUNT FROM (SELECT CIRCULATE.FDOCNO AS FDOCNO, "
               "MASCUST.FCUSTCODE AS FCUSTCODE, MASCUST.FCUSTNAME AS FCUSTNAME, "
               "MASMEDIA.FMEDIACODE AS FMEDIACODE, MASMEDIA.FMEDIANAME AS FMEDIANAME, "
               "MASMEDIA.FMEDIATYPE AS FMEDIATYPE, CIRCULATE.FEMPCODE AS FEMPCODE, "
               "MASLANG.FLANGDESC AS FLANGDESC, CIRCULATE.FDOI AS FDOI, CIRCULATE.FDOR AS FDOR, ") +
           Sums + tables(d) + filters(d, c, false) + JoinConditions +
           QStringLiteral(" GROUP BY CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, "
                          "MASMEDIA.FMEDIACODE, CIRCULATE.FEMPCODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
                          "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
                          "CIRCULATE.FDOR, LEDGER.FAMOUNT") +
           stillOpen() +
           QStringLiteral(") ITEMS LEFT JOIN MASEMP ON MASEMP.FEMPCODE = ITEMS.FEMPCODE ORDER BY ") +
           d.textOrderKey(QStringLiteral("ITEMS.FCUSTCODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FDOCNO")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FMEDIACODE"));
}

QVariantList BalanceItems::params(const BalanceCriteria& c)
{
    QVariantList params{c.fromCode, c.toCode};
    params << c.dates.bounds();
    if (!allCategories(c))
        params << c.category;
    params << c.fromCode << c.toCode;
    return params;
}
