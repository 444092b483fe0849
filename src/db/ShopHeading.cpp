/*
 * Reads the shop's name and address in steps that can be used apart: one gives the query, one
 * picks the heading out of its answer, and one does both over a connection.
 */
#include "ShopHeading.h"

#include "Connection.h"
#include "Recordset.h"

QString ShopHeading::statement()
{
    return QStringLiteral("SELECT FUNIVNAME, FUNIVADD1, FUNIVADD2 FROM CONTROL");
}

std::optional<ShopHeading> ShopHeading::from(const Recordset& control)
{
    if (control.isEmpty())
        return std::nullopt;
    return ShopHeading{control.text(QStringLiteral("FUNIVNAME")), control.text(QStringLiteral("FUNIVADD1")),
                       control.text(QStringLiteral("FUNIVADD2"))};
}

ShopHeading ShopHeading::read(Connection& connection)
{
    // The defaults replace a missing row only; a row with empty fields is returned as it is.
    if (const std::optional<ShopHeading> heading = from(connection.query(statement())))
        return *heading;
    return ShopHeading{QString::fromLatin1(DefaultName), QString::fromLatin1(DefaultAddress1), QString()};
}

QString ShopHeading::addressLine() const
{
    QString address = address1;
    // A second line of blanks alone is dropped together with its comma.
    if (!address2.trimmed().isEmpty())
        address += QStringLiteral(", ") + address2;
    return address.trimmed();
}
