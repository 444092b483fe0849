#include "BalanceItems.h"

#include "Dialect.h"

namespace
{

bool allCategories(const BalanceCriteria& c)
{
    return c.category.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

const QString Joins = QStringLiteral(
    " FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
    "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
    "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
    "JOIN RECDETL ON RECDETL.FDOCNO = CIRCULATE.FDOCNO AND RECDETL.FMEDIATYPE = CIRCULATE.FMEDIATYPE "
    "AND RECDETL.FMEDIACODE = CIRCULATE.FMEDIACODE AND RECDETL.FCUSTCODE = CIRCULATE.FCUSTCODE");

const QString Sums =
    QStringLiteral("COALESCE(RECDETL.FAMOUNT, 0) AS FAMOUNT, COALESCE(SUM(RECDETL.FPAID), 0) AS FPAID, "
                   "COALESCE(SUM(RECDETL.FDISCOUNT), 0) AS FDISCOUNT");

const QString StillOpen =
    QStringLiteral(" HAVING ROUND(COALESCE(RECDETL.FAMOUNT, 0) - SUM(COALESCE(RECDETL.FPAID, 0)) - "
                   "SUM(COALESCE(RECDETL.FDISCOUNT, 0)), 2) > 0");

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
           Sums + QStringLiteral(", MASCUST.FDELETED AS FDELETED") + Joins + filters(c, true) +
           QStringLiteral(
               " GROUP BY MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FMEDIACODE, RECDETL.FDOCNO, "
               "RECDETL.FAMOUNT, MASCUST.FDELETED") +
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
           Sums + Joins + filters(c, false) +
           QStringLiteral(" GROUP BY CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, "
                          "MASMEDIA.FMEDIACODE, CIRCULATE.FEMPCODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
                          "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
                          "CIRCULATE.FDOR, RECDETL.FAMOUNT") +
           StillOpen +
           QStringLiteral(") ITEMS LEFT JOIN MASEMP ON MASEMP.FEMPCODE = ITEMS.FEMPCODE ORDER BY ") +
           d.textOrderKey(QStringLiteral("ITEMS.FCUSTCODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FDOCNO")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FMEDIACODE"));
}

QVariantList BalanceItems::params(const BalanceCriteria& c)
{
    QVariantList params = c.dates.bounds();
    if (!allCategories(c))
        params << c.category;
    params << c.fromCode << c.toCode;
    return params;
}
