#include "CustomerSearchData.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Recordset.h"
#include "fields/CodedComboItem.h"

#include <algorithm>

namespace
{

// The pattern columns and the category condition follow. Both the category test and the count of discs
// out are a seek per member found (on IX_MEMTYPE_FCUSTCODE and on IX_CIRCULATE_OPEN_FCUSTCODE), so a search
// costs in proportion to the members it lists. The category test is a scalar subquery rather than EXISTS:
// the server would turn EXISTS into a join that hashes every MEMTYPE row by its case-insensitive code.
const QString SearchSelect = QStringLiteral(
    "SELECT U.FCUSTCODE, U.FCUSTNAME, U.FPHONER, U.FPHONEO, U.FMOBILE, U.FSUSPEND, "
    "(SELECT COUNT(*) FROM CIRCULATE C WHERE C.FCUSTCODE = U.FCUSTCODE AND C.FDOR IS NULL) AS FPENDCNT "
    "FROM MASCUST U WHERE %1 AND %2 AND (%3 OR %4 OR %5) "
    "AND (SELECT 1 FROM MEMTYPE T WHERE T.FCUSTCODE = U.FCUSTCODE%6%7) IS NOT NULL "
    "ORDER BY U.FCUSTNAME, U.FCUSTCODE");

// A condition that the column matches the pattern; its value, if any, is appended to the values. A pattern
// of nothing but "%" matches every value that is not null, and is said so: the server then makes no
// pattern match per member for the boxes left empty.
QString matching(const Dialect& dialect, const QString& column, const QString& pattern, QVariantList& values)
{
    if (std::all_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == u'%'; }))
        return column + QStringLiteral(" IS NOT NULL");
    values << pattern;
    return dialect.like(column);
}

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

Statement statement(const Dialect& dialect, const CustomerSearchCriteria& criteria)
{
    const QString anyType =
        memberTypeIsAll(criteria.memberType) ? QString() : QStringLiteral(" AND T.FCATCODE = ?");
    const QString contact = QLatin1Char('%') + criteria.contact + QLatin1Char('%');
    QVariantList params;
    const QString name = matching(dialect, QStringLiteral("U.FCUSTNAME"),
                                  QLatin1Char('%') + criteria.name + QLatin1Char('%'), params);
    const QString code =
        matching(dialect, QStringLiteral("U.FCUSTCODE"), criteria.code + QLatin1Char('%'), params);
    const QString phoneR = matching(dialect, QStringLiteral("U.FPHONER"), contact, params);
    const QString phoneO = matching(dialect, QStringLiteral("U.FPHONEO"), contact, params);
    const QString mobile = matching(dialect, QStringLiteral("U.FMOBILE"), contact, params);
    const QString sql = SearchSelect.arg(name, code, phoneR, phoneO, mobile, anyType, dialect.limit(1));
    if (!anyType.isEmpty())
        params << criteria.memberType;
    return {sql, params};
}

QList<CustomerSearchRow> search(Connection& connection, const CustomerSearchCriteria& criteria)
{
    const Statement s = statement(connection.dialect(), criteria);
    Recordset rs = connection.query(s.sql, s.values);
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
