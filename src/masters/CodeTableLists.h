#pragma once

#include "CodeTableDefinition.h"
#include "CodeTableSql.h"
#include "printing/TextReport.h"

#include <QList>
#include <QString>

class Connection;

// The two lists of a code table, written without any window: the text list (code, description and third
// value in code order, 45 rows a page) and the spreadsheet list (numbered codes and descriptions in
// description order, under the shop's title block, protected).
namespace CodeTableLists
{

// The layout of the text list: 80 columns, the title "TAX DETAILS LIST", the two heading lines, detail
// lines of the code (4), the description (35) and the third value (7, right-aligned).
ReportLayout textListLayout();

// Writes the text list of the table to path and returns the number of rows listed. An empty table leaves
// an empty file. Throws DbError or ReportError.
int writeTextList(Connection& connection, const CodeTableDefinition& definition, const QString& path);

// Writes the spreadsheet list of the given rows (at least one) to path. Throws DbError when the control
// row cannot be read and std::runtime_error when the file cannot be written.
void writeSpreadsheet(Connection& connection, const CodeTableDefinition& definition,
                      const QList<CodeTableSql::Row>& rows, const QString& path);

} // namespace CodeTableLists
