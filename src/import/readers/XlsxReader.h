#pragma once

#include "ImportTable.h"

// .xlsx workbooks (Office Open XML, as spreadsheets write them): the sheets the workbook lists, and a
// sheet's cells as stored, streamed from the archive: shared and inline texts (rich text joined), numbers
// as written, booleans, the stored value of a formula, a number shown as a date (by its cell format, in the
// workbook's 1900 or 1904 date system) as that date, an error value ("#DIV/0!") as its text.
namespace XlsxReader
{

QStringList sheetNames(const QString& path);
ImportTable read(const QString& path, int sheet, const ImportProgress& progress);

} // namespace XlsxReader
