#pragma once

class ReportFile;

// The first line of the address when the control table holds no row.
inline constexpr const char* DefaultShopAddress1 = "Mumbai";

// Writes the page header of a text report: an empty line, the shop name and the address line centred,
// and "Date :" with today's date and "Page No:" with the page number, which it raises by one first.
// Reads the control row anew each time and refreshes ShopName, ShopAddress1 and ShopAddress2 from it
// ("Zenthrope" and DefaultShopAddress1 when the table is empty). A failure stops the header where it
// happened and shows "Error Occurred : " number " . " text; the caller goes on writing.
void PrintReportHeader(int width, ReportFile& file, int& pageNumber);
