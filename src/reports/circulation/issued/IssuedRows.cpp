/*
 * Holds the query shared by the issued list and the pending summary. statement() writes the SQL
 * and params() the values for its placeholders; both test allCategories(), and they fit together
 * only when given the same criteria. The select list follows the order of the Column enum, by
 * which the reports read the rows.
 */
#include "IssuedRows.h"

#include "Dialect.h"

namespace IssuedRows
{

QString statement(const Dialect& dialect, const CirculationCriteria& criteria, bool pendingOnly,
                  const QStringList& orderBy)
{
    QString sql = QStringLiteral(
        "SELECT CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, MASMEDIA.FMEDIACODE, "
        "MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FMEDIATYPE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
        "CIRCULATE.FDOR, CIRCULATE.FUSERISS, CIRCULATE.FUSERREC "
        "FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
        "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
        "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
        "WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ?");
    if (!criteria.allCategories())
        sql += QStringLiteral(" AND CIRCULATE.FMEDIATYPE = ?");
    // A fixed condition without a placeholder, so params() need not know about it.
    if (pendingOnly)
        sql += QStringLiteral(" AND CIRCULATE.FDOR IS NULL");
    QStringList keys;
    // Each name is looked up in CIRCULATE, so other tables' columns cannot be passed. FDOI is
    // sorted as it is; the others go through the dialect's text key first.
    for (const QString& column : orderBy) {
        const QString qualified = QStringLiteral("CIRCULATE.") + column;
        keys << dialect.orderNullsFirst(
            column == QLatin1String("FDOI") ? qualified : dialect.textOrderKey(qualified), false);
    }
    return sql + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QVariantList params(const CirculationCriteria& criteria)
{
    // The two date bounds come first and the category last, as the placeholders do.
    QVariantList params = criteria.dates.bounds();
    if (!criteria.allCategories())
        params << criteria.category;
    return params;
}

} // namespace IssuedRows
