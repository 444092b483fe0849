#pragma once

#include <QString>

// A cell's text as a spreadsheet file stores it, as the clerk typed it.
namespace SpreadsheetText
{

// A line break CR LF as LF; every other character as it stands.
QString withLineFeeds(QString text);

// An .xlsx text: the characters XML cannot hold, written "_x000D_" (an underscore written "_x005F_"),
// as themselves, then line breaks as above.
QString fromOfficeXml(const QString& text);

} // namespace SpreadsheetText
