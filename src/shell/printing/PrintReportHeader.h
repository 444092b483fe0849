#pragma once

#include "ShopHeading.h"

#include <QString>

class ReportFile;
class Recordset;

// The first line of the address when the control table holds no row.
inline constexpr const char* DefaultShopAddress1 = ShopHeading::DefaultAddress1;

// Where a page header takes the shop's name and address from.
enum class HeaderShop {
    FromControl, // the control row, read anew
    AsRead,      // ShopName, ShopAddress1 and ShopAddress2 as an earlier header of the same report read them
};

// The statement a page header reads the shop's name and address from the control row with.
QString shopStatement();
// ShopName, ShopAddress1 and ShopAddress2 taken from the answer of shopStatement(), read with a report's
// rows, as a FromControl header takes them.
void takeShop(const Recordset& control);

// Writes the page header of a text report: an empty line, the shop name and the address line centred,
// and "Date :" with today's date and "Page No:" with the page number, which it raises by one first.
// FromControl reads the control row anew and refreshes ShopName, ShopAddress1 and ShopAddress2 from it
// ("Zenthrope" and DefaultShopAddress1 when the table is empty); a report reads it for its first page and
// keeps it for the rest (AsRead), so a report of thousands of pages sends no statement per page. A
// failure stops the header where it happened and shows "Error Occurred : " number " . " text; the caller
// goes on writing.
void PrintReportHeader(int width, ReportFile& file, int& pageNumber,
                       HeaderShop shop = HeaderShop::FromControl);
