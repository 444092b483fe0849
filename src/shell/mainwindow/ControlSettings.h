#pragma once

#include "Connection.h"

// The control row's values the main window copies into the program-wide variables.
namespace ControlSettings
{

// The control row as the main window reads it.
inline constexpr const char* ControlQuery = "SELECT * FROM CONTROL";

// GridFontSize, LockedFieldColour and OpenFieldColour from the control row ("8", "&HFFFFFF" and
// "&HC0FFFF" for null columns); nothing changes when the table holds no row.
void readDisplaySettings(Connection& connection);
// The same from the control row read already (ControlQuery).
void applyDisplaySettings(const Recordset& control);

// Opens ControlRecordset on the control row and, when the row exists, sets ShopName, ShopAddress1 and
// ShopAddress2 (empty for null columns). True when the row exists.
bool readShopDetails(Connection& connection);
// The same from the control row read already (ControlQuery).
bool applyShopDetails(const Recordset& control);

} // namespace ControlSettings
