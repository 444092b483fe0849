#pragma once

#include "ImportTable.h"

// CSV files as RFC 4180 writes them, and as spreadsheets and older programs write them: fields separated by
// a comma, semicolon or tab, quoted where they hold the separator, a quote (doubled) or a line break;
// records ended by CR LF, LF or CR; UTF-8 with or without its byte order mark, or Windows-1252. Every
// field is kept as it stands, as text (Empty when empty); a line break CR LF inside a quoted field comes
// out as LF.
namespace CsvReader
{

CsvOptions guess(const QString& path);
ImportTable read(const QString& path, const CsvOptions& options, const ImportProgress& progress);

} // namespace CsvReader
