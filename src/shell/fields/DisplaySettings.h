#pragma once

#include <QString>

class Connection;

// The display settings of the control row, as texts; a null column reads as its default.
struct DisplaySettings {
    QString screenColour = QStringLiteral("&H808000");     // FSCOL: windows, frames, labels' background
    QString fontName = QStringLiteral("MS Sans Serif");    // FFONT
    QString fontSize = QStringLiteral("8");                // FFONTSIZE, points
    QString fontColour = QStringLiteral("&H808000");       // FFONTCOL: text of input boxes, grid headers
    QString labelFontColour = QStringLiteral("&HFFFFFF");  // FLBFONTCOL: text of labels, check boxes
    QString fieldColour = QStringLiteral("&HC0FFFF");      // FTOCOL: background of input boxes
    QString entryFieldColour = QStringLiteral("&HFFFFFF"); // FTDCOL: boxes being typed into (not themed here)

    // Reads the control row. Throws ThemeError (no control row) or DbError.
    static DisplaySettings read(Connection& connection);
};
