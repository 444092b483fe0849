#pragma once

#include <QColor>
#include <QString>

#include <optional>

class Connection;

// The seven display columns of the control row as the display settings window shows and writes them,
// in the order of its value boxes text(0) to text(6): FFONT, FFONTSIZE, FFONTCOL, FTDCOL, FTOCOL, FSCOL,
// FLBFONTCOL. A null column shows this window's default.
struct DisplayColumns {
    QString values[7];

    // The designed values "&Default" writes (and null columns show).
    static DisplayColumns defaults();
};

namespace DisplaySettingsStore
{

// The control row's columns, or nothing when the table is empty.
std::optional<DisplayColumns> read(Connection& connection);
// Writes the values (trimmed) into every control row; nothing happens when there is none.
void write(Connection& connection, const DisplayColumns& columns);
// The Windows colour value of a colour, as decimal text (red in the low byte): white "16777215".
QString decimalColour(const QColor& colour);
// The text a font size in points is stored as: rounded to whole points; nothing above 99 or below 1.
std::optional<QString> fontSizeText(double points);
// Sets LockedFieldColour and OpenFieldColour from the columns (FTDCOL, FTOCOL).
void refreshFieldColours(const DisplayColumns& columns);

} // namespace DisplaySettingsStore
