#pragma once

#include "ImportTable.h"

// .ods spreadsheets (OpenDocument): the tables of content.xml, streamed from the archive, each cell by its
// value type: numbers, percentages and amounts as their stored value, dates as dates, booleans, texts as
// their paragraphs joined by line breaks (spaces, tabs and line breaks as written). Rows and cells the file
// gives repeated count as that many; a repeated empty row or cell costs nothing. The cells a merged cell
// covers are empty.
namespace OdsReader
{

QStringList sheetNames(const QString& path);
ImportTable read(const QString& path, int sheet, const ImportProgress& progress);

} // namespace OdsReader
