/*
 * Reads and writes the display columns of the CONTROL table and converts colours and font sizes to
 * the text stored there. The position in DisplayColumns::values ties everything together: the
 * column names, the defaults and the UPDATE's parameters all follow the same order, so a change to
 * one has to be made in the others.
 */
#include "DisplayColumns.h"

#include "BlankText.h"
#include "Connection.h"
#include "ProgramState.h"
#include "fields/DisplaySettings.h"

#include <cmath>

namespace
{
const char* const Columns[7] = {"FFONT", "FFONTSIZE", "FFONTCOL", "FTDCOL", "FTOCOL", "FSCOL", "FLBFONTCOL"};
}

DisplayColumns DisplayColumns::defaults()
{
    return {{QStringLiteral("Tahoma"), QStringLiteral("8"), QStringLiteral("&H80000008"),
             QStringLiteral("&HFFFFFF"), QStringLiteral("&HC0FFFF"), QStringLiteral("&H808000"),
             QStringLiteral("&HFFFFFF")}};
}

namespace DisplaySettingsStore
{

std::optional<DisplayColumns> read(Connection& connection)
{
    const Recordset row = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (row.isEmpty())
        return std::nullopt;
    // Starting from the defaults means that a null column simply keeps its default, while an empty
    // text that is not null is taken over as it is.
    DisplayColumns columns = DisplayColumns::defaults();
    for (int i = 0; i < 7; ++i) {
        const QString column = QLatin1String(Columns[i]);
        if (!row.isNull(column))
            columns.values[i] = row.text(column);
    }
    return columns;
}

void write(Connection& connection, const DisplayColumns& columns)
{
    QVariantList params;
    for (const QString& value : columns.values)
        params << trimBlanks(value);
    connection.execute(
        QStringLiteral("UPDATE CONTROL SET FFONT = ?, FFONTSIZE = ?, FFONTCOL = ?, FTDCOL = ?, "
                       "FTOCOL = ?, FSCOL = ?, FLBFONTCOL = ?"),
        params);
    // The windows opened from here on are painted as written.
    DisplaySettings::forget();
}

QString decimalColour(const QColor& colour)
{
    // Each part takes one byte, red lowest: red 255, green 128, blue 0 gives 255 + 128 * 256 =
    // 33023.
    const qint64 value = qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
    return QString::number(value);
}

std::optional<QString> fontSizeText(double points)
{
    // Halves round away from zero and the range is tested afterwards: 8.5 becomes "9", 0.5 becomes
    // "1", and 99.5 becomes 100 and is refused.
    const long rounded = std::lround(points);
    if (rounded < 1 || rounded > 99)
        return std::nullopt;
    return QString::number(rounded);
}

void refreshFieldColours(const DisplayColumns& columns)
{
    LockedFieldColour = columns.values[3];
    OpenFieldColour = columns.values[4];
}

} // namespace DisplaySettingsStore
