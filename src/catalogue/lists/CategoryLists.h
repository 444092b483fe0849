#pragma once

#include <QString>

class Connection;

// The lists of one media category that the rental-rates and prefix windows print: its rents per language,
// and its language prefixes with their category prefix and last number. Each is a listing of 80 columns:
// the page header, the title, the category's description, the column headings, then one row and one empty
// line per entry, 23 rows a page, serial numbers running on across pages, and the trailer.
namespace CategoryLists
{

enum class Outcome {
    Written,    // the list was written
    NoCategory, // the category box holds only blanks
    NoRows,     // the category has no entries to list
};

// Writes the list of the category typed in the window's category box to path; without a category or
// without entries the file is left empty. Throws DbError or ReportError.
Outcome writeRentList(Connection& connection, const QString& categoryBox, const QString& path);
Outcome writePrefixList(Connection& connection, const QString& categoryBox, const QString& path);

} // namespace CategoryLists
