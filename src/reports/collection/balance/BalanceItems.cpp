#include "BalanceItems.h"

#include "Dialect.h"
#include "startup/SchemaList.h"

namespace
{

bool allCategories(const BalanceCriteria& c)
{
    return c.category.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

// The ledger side of the open items: every ledger row of each charged disc (member, document, disc) that
// has a row in IX_RECDETL_OPENCHARGE, summed per item and charge to the paisa. An item none of whose rows
// is there is never open (each of its rows paid at least the charge, and nothing is negative), so the
// balance starts from those few rows instead of joining every loan to the ledger; the items are kept
// whole, so their sums are the sums of all their rows.
QString ledgerItems()
{
    return QStringLiteral("(SELECT L.FCUSTCODE AS FCUSTCODE, L.FDOCNO AS FDOCNO, L.FMEDIATYPE AS FMEDIATYPE, "
                          "L.FMEDIACODE AS FMEDIACODE, ROUND(COALESCE(L.FAMOUNT, 0), 2) AS FAMOUNT, "
                          "SUM(COALESCE(L.FPAID, 0)) AS FPAID, SUM(COALESCE(L.FDISCOUNT, 0)) AS FDISCOUNT "
                          "FROM (SELECT DISTINCT FCUSTCODE, FDOCNO, FMEDIACODE FROM RECDETL WHERE (") +
           openChargeCondition() +
           QStringLiteral(
               ") AND FCUSTCODE BETWEEN ? AND ?) K JOIN RECDETL L ON L.FCUSTCODE = K.FCUSTCODE "
               "AND L.FDOCNO = K.FDOCNO AND L.FMEDIACODE = K.FMEDIACODE GROUP BY L.FCUSTCODE, L.FDOCNO, "
               "L.FMEDIATYPE, L.FMEDIACODE, ROUND(COALESCE(L.FAMOUNT, 0), 2)) LEDGER");
}

// The items joined to their loans, discs, languages and members. Each loan's item rows are summed again,
// so a loan recorded twice counts its rows twice, as a join of the rows themselves would. A loan is found
// by its document (two loans to a document), not among every loan of the disc or of the member.
QString joins(const Dialect& d)
{
    return QStringLiteral(" FROM ") + ledgerItems() +
           QStringLiteral(" JOIN CIRCULATE ON CIRCULATE.FDOCNO = LEDGER.FDOCNO "
                          "AND CIRCULATE.FMEDIATYPE = LEDGER.FMEDIATYPE AND %1 = LEDGER.FMEDIACODE "
                          "AND %2 = LEDGER.FCUSTCODE "
                          "JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
                          "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
                          "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE")
               .arg(d.notIndexed(QStringLiteral("CIRCULATE.FMEDIACODE")),
                    d.notIndexed(QStringLiteral("CIRCULATE.FCUSTCODE")));
}

const QString Sums = QStringLiteral("LEDGER.FAMOUNT AS FAMOUNT, SUM(LEDGER.FPAID) AS FPAID, "
                                    "SUM(LEDGER.FDISCOUNT) AS FDISCOUNT");

const QString StillOpen =
    QStringLiteral(" HAVING ROUND(LEDGER.FAMOUNT - SUM(LEDGER.FPAID) - SUM(LEDGER.FDISCOUNT), 2) > 0");

QString filters(const BalanceCriteria& c, bool withType)
{
    QString sql = QStringLiteral(" WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!allCategories(c))
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    sql += QStringLiteral(" AND CIRCULATE.FCUSTCODE BETWEEN ? AND ? AND CIRCULATE.FDOR IS NOT NULL");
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
    return QStringLiteral(
               "SELECT FCUSTCODE, FCUSTNAME, SUM(FAMOUNT) AS FAMOUNT, SUM(FPAID) AS FPAID, "
               "SUM(FDISCOUNT) AS FDISCOUNT, FDELETED FROM (SELECT MASCUST.FCUSTCODE AS FCUSTCODE, "
               "MASCUST.FCUSTNAME AS FCUSTNAME, ") +
           Sums + QStringLiteral(", MASCUST.FDELETED AS FDELETED") + joins(d) + filters(c, true) +
           QStringLiteral(" GROUP BY MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, LEDGER.FMEDIACODE, LEDGER.FDOCNO, "
                          "LEDGER.FAMOUNT, MASCUST.FDELETED") +
           StillOpen + QStringLiteral(") ITEMS GROUP BY FCUSTCODE, FCUSTNAME, FDELETED ORDER BY ") +
           d.textOrderKey(QStringLiteral("FCUSTCODE"));
}

QString BalanceItems::detailStatement(const Dialect& d, const BalanceCriteria& c)
{
    // The items are grouped first and the employee joined to the grouped rows: with the outer join inside
    // the grouping, the embedded database's planner led with the ledger and probed every loan of each disc.
    return QStringLiteral(
               "SELECT ITEMS.FDOCNO, ITEMS.FCUSTCODE, ITEMS.FCUSTNAME, ITEMS.FMEDIACODE, ITEMS.FMEDIANAME, "
               "ITEMS.FMEDIATYPE, MASEMP.FEMPNAME, ITEMS.FLANGDESC, ITEMS.FDOI, ITEMS.FDOR, ITEMS.FAMOUNT, "
               "ITEMS.FPAID, ITEMS.FDISCOUNT FROM (SELECT CIRCULATE.FDOCNO AS FDOCNO, "
               "MASCUST.FCUSTCODE AS FCUSTCODE, MASCUST.FCUSTNAME AS FCUSTNAME, "
               "MASMEDIA.FMEDIACODE AS FMEDIACODE, MASMEDIA.FMEDIANAME AS FMEDIANAME, "
               "MASMEDIA.FMEDIATYPE AS FMEDIATYPE, CIRCULATE.FEMPCODE AS FEMPCODE, "
               "MASLANG.FLANGDESC AS FLANGDESC, CIRCULATE.FDOI AS FDOI, CIRCULATE.FDOR AS FDOR, ") +
           Sums + joins(d) + filters(c, false) +
           QStringLiteral(" GROUP BY CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, "
                          "MASMEDIA.FMEDIACODE, CIRCULATE.FEMPCODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
                          "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
                          "CIRCULATE.FDOR, LEDGER.FAMOUNT") +
           StillOpen +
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
