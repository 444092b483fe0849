#include "ReportLists.h"

#include "Connection.h"
#include "fields/CodedComboItem.h"

namespace ReportLists
{

QStringList categories(Connection& connection, WithoutCategories without)
{
    QStringList items;
    Recordset rows = connection.query(QStringLiteral("SELECT FCATDESC, FCATCODE FROM MASCAT ORDER BY ") +
                                      connection.dialect().textOrderKey(QStringLiteral("FCATCODE")));
    if (!rows.isEmpty() || without == WithoutCategories::AllAlone)
        items << CodedComboItem::make(CodedComboItem::AllCode, CodedComboItem::AllCode);
    for (; !rows.eof(); rows.moveNext())
        items << CodedComboItem::make(rows.text(QStringLiteral("FCATDESC")),
                                      rows.text(QStringLiteral("FCATCODE")));
    return items;
}

QStringList employees(Connection& connection)
{
    QStringList items;
    const Dialect& d = connection.dialect();
    Recordset rows = connection.query(QStringLiteral("SELECT FEMPNAME, FEMPCODE FROM MASEMP ORDER BY ") +
                                      d.textKeyNullsFirst(QStringLiteral("FEMPNAME")) + QStringLiteral(", ") +
                                      d.textOrderKey(QStringLiteral("FEMPCODE")));
    for (; !rows.eof(); rows.moveNext())
        items << CodedComboItem::make(rows.text(QStringLiteral("FEMPNAME")),
                                      rows.text(QStringLiteral("FEMPCODE")));
    return items;
}

} // namespace ReportLists
