#pragma once

#include <QString>

class Connection;
class Recordset;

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
    // The statement read() runs, for a caller that reads the row with others (in one exchange).
    static constexpr const char* Query = "SELECT * FROM CONTROL ORDER BY FSCOL";
    // The settings of the rows Query read. Throws ThemeError (no control row).
    static DisplaySettings fromRow(const Recordset& row);

    // The settings the session's windows are painted with: read from the connection's control row once
    // and kept for the connection, so that opening a window costs no exchange for them. The main window's
    // load keeps the row it reads (keep); this counter's display settings window forgets them when it
    // writes, and a new connection starts without them. A missing control row is not kept: it is read (and
    // refused) again at the next window. Throws ThemeError or DbError.
    static const DisplaySettings& ofSession(Connection& connection);
    static void keep(const Connection& connection, const Recordset& row);
    static void forget();
};
