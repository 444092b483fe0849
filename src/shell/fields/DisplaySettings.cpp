#include "DisplaySettings.h"

#include "Connection.h"
#include "ThemeError.h"

namespace
{

void take(const Recordset& row, const char* column, QString& setting)
{
    if (!row.isNull(QLatin1String(column)))
        setting = row.text(QLatin1String(column));
}

} // namespace

DisplaySettings DisplaySettings::read(Connection& connection)
{
    return fromRow(connection.query(QLatin1String(Query)));
}

DisplaySettings DisplaySettings::fromRow(const Recordset& row)
{
    if (row.isEmpty())
        throw ThemeError(ThemeError::NoCurrentRecord);
    DisplaySettings settings;
    take(row, "FSCOL", settings.screenColour);
    take(row, "FFONT", settings.fontName);
    take(row, "FFONTSIZE", settings.fontSize);
    take(row, "FFONTCOL", settings.fontColour);
    take(row, "FLBFONTCOL", settings.labelFontColour);
    take(row, "FTOCOL", settings.fieldColour);
    take(row, "FTDCOL", settings.entryFieldColour);
    return settings;
}
