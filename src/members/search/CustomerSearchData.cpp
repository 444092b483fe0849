#include "CustomerSearchData.h"

#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "fields/BlankText.h"
#include "fields/CodedComboItem.h"

namespace
{

// The pattern columns and the category condition follow. The count of discs out is taken per member on
// IX_CIRCULATE_FCUSTCODE_FDOR, only for the members found among the holders of open loans (one set read
// once on IX_CIRCULATE_FDOR), so a search that lists most members counts for the few who hold discs.
const QString SearchSelect = QStringLiteral(
    "SELECT U.FCUSTCODE, U.FCUSTNAME, U.FPHONER, U.FPHONEO, U.FMOBILE, U.FSUSPEND, "
    "CASE WHEN U.FCUSTCODE IN (SELECT O.FCUSTCODE FROM CIRCULATE O WHERE O.FDOR IS NULL) "
    "THEN (SELECT COUNT(*) FROM CIRCULATE C WHERE C.FCUSTCODE = U.FCUSTCODE AND C.FDOR IS NULL) "
    "ELSE 0 END AS FPENDCNT "
    "FROM MASCUST U WHERE %1 AND %2 AND (%3 OR %4 OR %5) "
    "AND EXISTS (SELECT 1 FROM MEMTYPE T WHERE T.FCUSTCODE = U.FCUSTCODE%6) "
    "ORDER BY U.FCUSTNAME, U.FCUSTCODE");

// The type "All", in any case, asks for any MEMTYPE row.
bool memberTypeIsAll(const QString& code)
{
    return code.toUpper() == QLatin1String("ALL");
}

} // namespace

bool CustomerSearchCriteria::isEmpty() const
{
    return trimBlanks(name).isEmpty() && trimBlanks(code).isEmpty() && trimBlanks(contact).isEmpty();
}

namespace CustomerSearchData
{

QList<CustomerSearchRow> search(Connection& connection, const CustomerSearchCriteria& criteria)
{
    const Dialect& dialect = connection.dialect();
    const QString anyType =
        memberTypeIsAll(criteria.memberType) ? QString() : QStringLiteral(" AND T.FCATCODE = ?");
    const QString sql = SearchSelect.arg(
        dialect.like(QStringLiteral("U.FCUSTNAME")), dialect.like(QStringLiteral("U.FCUSTCODE")),
        dialect.like(QStringLiteral("U.FPHONER")), dialect.like(QStringLiteral("U.FPHONEO")),
        dialect.like(QStringLiteral("U.FMOBILE")), anyType);
    const QString contact = QLatin1Char('%') + criteria.contact + QLatin1Char('%');
    QVariantList params{QLatin1Char('%') + criteria.name + QLatin1Char('%'), criteria.code + QLatin1Char('%'),
                        contact, contact, contact};
    if (!anyType.isEmpty())
        params << criteria.memberType;

    Recordset rs = connection.query(sql, params);
    QList<CustomerSearchRow> rows;
    rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        CustomerSearchRow row;
        row.code = rs.text(QStringLiteral("FCUSTCODE"));
        row.name = rs.text(QStringLiteral("FCUSTNAME"));
        row.phoneR = rs.text(QStringLiteral("FPHONER"));
        row.phoneO = rs.text(QStringLiteral("FPHONEO"));
        row.mobile = rs.text(QStringLiteral("FMOBILE"));
        row.suspended = rs.text(QStringLiteral("FSUSPEND")) == QLatin1String("T");
        row.discsOut = int(rs.integer(QStringLiteral("FPENDCNT")));
        rows << row;
    }
    return rows;
}

QList<std::pair<QString, QString>> memberTypes(Connection& connection)
{
    QList<std::pair<QString, QString>> types{{CodedComboItem::AllCode, CodedComboItem::AllCode}};
    Recordset rs =
        connection.query(QStringLiteral("SELECT FCATCODE, FCATDESC FROM MASCAT ORDER BY FCATCODE"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        types.append({rs.text(QStringLiteral("FCATDESC")), rs.text(QStringLiteral("FCATCODE"))});
    return types;
}

} // namespace CustomerSearchData
