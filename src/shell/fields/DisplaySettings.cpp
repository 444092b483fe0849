/*
 * Turns the control row into display settings and keeps one set, stored together with the
 * connection it was read from. Both read() and keep() go through fromRow, which starts from the
 * header's defaults and replaces those whose column is not null. ofSession queries again when
 * nothing is kept or another connection asks.
 */
#include "DisplaySettings.h"

#include "Connection.h"
#include "ThemeError.h"

#include <optional>

namespace
{

void take(const Recordset& row, const char* column, QString& setting)
{
    if (!row.isNull(QLatin1String(column)))
        setting = row.text(QLatin1String(column));
}

struct Kept {
    const Connection* connection = nullptr;
    DisplaySettings settings;
};

std::optional<Kept>& kept()
{
    static std::optional<Kept> settings;
    return settings;
}

} // namespace

DisplaySettings DisplaySettings::read(Connection& connection)
{
    return fromRow(connection.query(QLatin1String(Query)));
}

const DisplaySettings& DisplaySettings::ofSession(Connection& connection)
{
    // read() finishes before the assignment, so when it throws nothing new is stored. The returned
    // reference points into the kept value: a later keep(), forget() or change of connection
    // invalidates what it shows.
    if (!kept() || kept()->connection != &connection)
        kept() = Kept{&connection, read(connection)};
    return kept()->settings;
}

void DisplaySettings::keep(const Connection& connection, const Recordset& row)
{
    try {
        kept() = Kept{&connection, fromRow(row)};
    } catch (const ThemeError&) {
        // A row set without a control row also drops what was kept before, so the next ofSession
        // reads again and reports the error itself.
        kept().reset();
    }
}

void DisplaySettings::forget()
{
    kept().reset();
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
