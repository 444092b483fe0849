#include "OpenLedgerItems.h"

#include "Dialect.h"
#include "SchemaList.h"
#include "StoredValues.h"

namespace
{

// How the items of one charged disc (K) are told apart from another's while they are summed. Where codes
// group faster by a number, each disc is numbered once, in the order of the ledger's item index, so that
// its rows are found next to the last disc's; its items are grouped by that number, and its codes are
// those its rows hold (equal in the collation in every row of the disc). Elsewhere by the codes themselves.
struct DiscIdentity {
    QString charged; // the SELECT of CHARGEDDISC, from the rows that may leave a charge open
    QString codes;   // the item's member, document, type and disc
    QString disc;    // the disc an item belongs to
    QString item;    // the item but for its charge
};

DiscIdentity discIdentity(const Dialect& d, const QString& openCharges)
{
    const QString distinct = QStringLiteral("SELECT DISTINCT FCUSTCODE, FDOCNO, FMEDIACODE ") + openCharges;
    if (d.groupsCodesByNumber())
        return {QStringLiteral("SELECT FCUSTCODE, FDOCNO, FMEDIACODE, ROW_NUMBER() OVER () AS FDISC FROM (") +
                    distinct + QStringLiteral(" ORDER BY FCUSTCODE, FDOCNO, FMEDIACODE) D"),
                QStringLiteral("MIN(L.FCUSTCODE) AS FCUSTCODE, MIN(L.FDOCNO) AS FDOCNO, "
                               "L.FMEDIATYPE AS FMEDIATYPE, MIN(L.FMEDIACODE) AS FMEDIACODE"),
                QStringLiteral("K.FDISC"), QStringLiteral("K.FDISC, L.FMEDIATYPE")};
    return {distinct,
            QStringLiteral("L.FCUSTCODE AS FCUSTCODE, L.FDOCNO AS FDOCNO, L.FMEDIATYPE AS FMEDIATYPE, "
                           "L.FMEDIACODE AS FMEDIACODE"),
            QStringLiteral("L.FCUSTCODE, L.FDOCNO, L.FMEDIACODE"),
            QStringLiteral("L.FCUSTCODE, L.FDOCNO, L.FMEDIATYPE, L.FMEDIACODE")};
}

} // namespace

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
    const DiscIdentity disc =
        discIdentity(d, QStringLiteral("FROM RECDETL WHERE (") + openChargeCondition() +
                            QStringLiteral(") AND ") + d.textBetween(QStringLiteral("FCUSTCODE")));
    return QStringLiteral("WITH CHARGEDDISC AS (") + disc.charged +
           QStringLiteral("), DISCITEM AS (SELECT ") + disc.codes + QStringLiteral(", ") + charge +
           QStringLiteral(" AS FAMOUNT, ") + paid + QStringLiteral(" AS FPAID, ") + discount +
           QStringLiteral(" AS FDISCOUNT, MAX(") + itemOpen + QStringLiteral(") OVER (PARTITION BY ") +
           disc.disc + QStringLiteral(") AS FDISCOPEN FROM CHARGEDDISC K") + discRows +
           QStringLiteral(" GROUP BY ") + disc.item + QStringLiteral(", ") + charge +
           QStringLiteral("), LEDGER AS (SELECT FCUSTCODE, FDOCNO, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAID, "
                          "FDISCOUNT FROM DISCITEM WHERE FDISCOPEN = 1) ");
}
