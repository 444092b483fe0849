#include "OpenLedgerItems.h"

#include "Dialect.h"
#include "StoredValues.h"
#include "startup/SchemaList.h"

QString openLedgerItems(const Dialect& d)
{
    // Whether a disc has an open item is a window over its items, not a join of the items to themselves:
    // the server estimates a set like this at a row or two and would read it once for every disc it holds.
    // The server expects the charged discs to be many and would join the whole ledger to them.
    const QString discRows = d.lookupJoin(
        QStringLiteral("RECDETL"), QStringLiteral("L"),
        {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOCNO"), QStringLiteral("FMEDIATYPE"),
         QStringLiteral("FMEDIACODE"), QStringLiteral("FAMOUNT"), QStringLiteral("FPAID"),
         QStringLiteral("FDISCOUNT")},
        QStringLiteral("L.FCUSTCODE = K.FCUSTCODE AND L.FDOCNO = K.FDOCNO AND L.FMEDIACODE = K.FMEDIACODE"));
    // An item is its charge taken to the paisa: rows written unrounded by older data meet their repeats.
    const QString charge = StoredValues::moneyToPaisa(QStringLiteral("COALESCE(L.FAMOUNT, 0)"));
    const QString paid = QStringLiteral("SUM(COALESCE(L.FPAID, 0))");
    const QString discount = QStringLiteral("SUM(COALESCE(L.FDISCOUNT, 0))");
    const QString itemOpen =
        QStringLiteral("CASE WHEN ") +
        StoredValues::moneyToPaisa(charge + QStringLiteral(" - ") + paid + QStringLiteral(" - ") + discount) +
        QStringLiteral(" > 0 OR MIN(COALESCE(L.FPAID, 0)) < 0 OR MIN(COALESCE(L.FDISCOUNT, "
                       "0)) < 0 THEN 1 ELSE 0 END");
    return QStringLiteral(
               "WITH CHARGEDDISC AS (SELECT DISTINCT FCUSTCODE, FDOCNO, FMEDIACODE FROM RECDETL WHERE (") +
           openChargeCondition() + QStringLiteral(") AND ") + d.textBetween(QStringLiteral("FCUSTCODE")) +
           QStringLiteral("), DISCITEM AS (SELECT L.FCUSTCODE AS FCUSTCODE, "
                          "L.FDOCNO AS FDOCNO, L.FMEDIATYPE AS FMEDIATYPE, L.FMEDIACODE AS FMEDIACODE, ") +
           charge + QStringLiteral(" AS FAMOUNT, ") + paid + QStringLiteral(" AS FPAID, ") + discount +
           QStringLiteral(" AS FDISCOUNT, MAX(") + itemOpen +
           QStringLiteral(") OVER (PARTITION BY L.FCUSTCODE, L.FDOCNO, L.FMEDIACODE) AS FDISCOPEN "
                          "FROM CHARGEDDISC K") +
           discRows + QStringLiteral(" GROUP BY L.FCUSTCODE, L.FDOCNO, L.FMEDIATYPE, L.FMEDIACODE, ") +
           charge +
           QStringLiteral("), LEDGER AS (SELECT FCUSTCODE, FDOCNO, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAID, "
                          "FDISCOUNT FROM DISCITEM WHERE FDISCOPEN = 1) ");
}
