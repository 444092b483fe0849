#pragma once

#include "SpreadsheetFile.h"

#include <QString>
#include <QVariant>

#include <optional>

class Connection;

// The spreadsheet lists of the program: the shop's title block in the centre header, the page set-up
// every list prints with (A4, margins, gridlines, centred) and the sheet's protection password.
namespace SpreadsheetExport
{

// The settings-file key that holds the protection password (section APATH), and its value when the key is
// missing or empty.
inline constexpr const char* PasswordKey = "SHEETPASSWORD";
inline constexpr const char* DefaultPassword = "mardune274";

QString sheetPassword();

// The shop's lines of the first control row, a null value read as an empty text.
struct ShopLines {
    QString name;
    QString address1;
    QString address2;
};
// Nothing when the control table holds no row.
std::optional<ShopLines> shopLines(Connection& connection);

// The four-line title block: the shop's name, its address lines joined by ", ", the list's third line
// and its last line, each behind its font code.
QString titleBlock(const ShopLines& shop, const QString& thirdLine, const QString& lastTitleLine);
// The title block from the first control row; nothing when the table holds no row.
std::optional<QString> titleBlockFromControlRow(Connection& connection, const QString& thirdLine,
                                                const QString& lastTitleLine);

// The page set-up: date left, time right, the title block (and portrait) when there is one, margins of
// 0.25, 0.25, 1.36 and 0.5 inch (header 0.25, footer 0.5), gridlines printed, centred across, paper A4.
SpreadsheetFile::PageSetup pageSetup(const std::optional<QString>& titleBlock);

} // namespace SpreadsheetExport
