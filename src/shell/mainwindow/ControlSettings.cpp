/*
 * Copies columns of the control row into program-wide variables. The read functions run the query
 * and hand the row to the apply functions, which also accept a row fetched earlier.
 */
#include "ControlSettings.h"

#include "ProgramState.h"

namespace ControlSettings
{

namespace
{
QString textOr(const Recordset& rs, const QString& field, const QString& whenNull)
{
    // The fallback covers null only; an empty text is returned as it is.
    return rs.isNull(field) ? whenNull : rs.text(field);
}
} // namespace

void readDisplaySettings(Connection& connection)
{
    applyDisplaySettings(connection.query(QLatin1String(ControlQuery)));
}

void applyDisplaySettings(const Recordset& rs)
{
    if (rs.isEmpty())
        return;
    GridFontSize = textOr(rs, QStringLiteral("FFONTSIZE"), QStringLiteral("8")).trimmed().toInt();
    LockedFieldColour = textOr(rs, QStringLiteral("FTDCOL"), QStringLiteral("&HFFFFFF"));
    OpenFieldColour = textOr(rs, QStringLiteral("FTOCOL"), QStringLiteral("&HC0FFFF"));
}

bool readShopDetails(Connection& connection)
{
    return applyShopDetails(connection.query(QLatin1String(ControlQuery)));
}

bool applyShopDetails(const Recordset& control)
{
    // Replaced even when there is no row, while the shop variables then keep their former values.
    ControlRecordset = control;
    if (ControlRecordset.isEmpty())
        return false;
    ShopName = ControlRecordset.text(QStringLiteral("FUNIVNAME"));
    ShopAddress1 = ControlRecordset.text(QStringLiteral("FUNIVADD1"));
    ShopAddress2 = ControlRecordset.text(QStringLiteral("FUNIVADD2"));
    return true;
}

} // namespace ControlSettings
