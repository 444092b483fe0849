#include "ControlSettings.h"

#include "ProgramState.h"

namespace ControlSettings
{

namespace
{
QString textOr(const Recordset& rs, const QString& field, const QString& whenNull)
{
    return rs.isNull(field) ? whenNull : rs.text(field);
}
} // namespace

void readDisplaySettings(Connection& connection)
{
    const Recordset rs = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (rs.isEmpty())
        return;
    GridFontSize = textOr(rs, QStringLiteral("FFONTSIZE"), QStringLiteral("8")).trimmed().toInt();
    LockedFieldColour = textOr(rs, QStringLiteral("FTDCOL"), QStringLiteral("&HFFFFFF"));
    OpenFieldColour = textOr(rs, QStringLiteral("FTOCOL"), QStringLiteral("&HC0FFFF"));
}

bool readShopDetails(Connection& connection)
{
    ControlRecordset = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (ControlRecordset.isEmpty())
        return false;
    ShopName = ControlRecordset.text(QStringLiteral("FUNIVNAME"));
    ShopAddress1 = ControlRecordset.text(QStringLiteral("FUNIVADD1"));
    ShopAddress2 = ControlRecordset.text(QStringLiteral("FUNIVADD2"));
    return true;
}

} // namespace ControlSettings
