/*
 * Turns the rows of one code table into either a paged text report or a protected spreadsheet. The
 * text path queries its own rows in code order and hands back their count, while the spreadsheet
 * path is given rows already read and uses the connection just for the title block. Both run from
 * start to finish in one call and keep no state between calls.
 */
#include "CodeTableLists.h"

#include "SpreadsheetExport.h"
#include "SpreadsheetFile.h"

#include <stdexcept>

namespace
{
const QString Title = QStringLiteral("Tax Details List");
const QString Heading1 = QStringLiteral("Tax   Tax                                     Percentage");
const QString Heading2 = QStringLiteral("Code  Desc.                                   ");
// The third line of the code-table lists' title block.
const QString TitleThirdLine = QStringLiteral("Quality Department");
} // namespace

namespace CodeTableLists
{

ReportLayout textListLayout()
{
    ReportLayout layout = ReportLayout::listing(80);
    layout.titles = {Title.toUpper()};
    layout.headings = {Heading1, Heading2};
    layout.headingRule = u'=';
    layout.columns = {
        {4, ReportText::Align::Left}, {35, ReportText::Align::Left}, {7, ReportText::Align::Right}};
    return layout;
}

int writeTextList(Connection& connection, const CodeTableDefinition& definition, const QString& path)
{
    TextReport report(path, textListLayout());
    const QList<CodeTableSql::Row> rows = CodeTableSql::listRowsByCode(connection, definition);
    for (const CodeTableSql::Row& row : rows)
        report.addRow({row.code, row.description, row.third});
    report.finish();
    // The count is the caller's sign of an empty table: listAsText in GridMasterForm shows a
    // message on 0 and opens no preview.
    return int(rows.size());
}

void writeSpreadsheet(Connection& connection, const CodeTableDefinition& definition,
                      const QList<CodeTableSql::Row>& rows, const QString& path)
{
    const SpreadsheetListSpec& spec = definition.spreadsheet;
    SpreadsheetFile sheet(path);
    sheet.writeText(1, 1, QStringLiteral("Sl.No."), true, true);
    sheet.writeText(1, 2, spec.codeHeading, true);
    sheet.writeText(1, 3, spec.descriptionHeading, true);
    int sheetRow = 2;
    for (const CodeTableSql::Row& row : rows) {
        // Headings take row 1, so the first record goes to sheet row 2 and is numbered 2 - 1 = 1,
        // the next 3 - 1 = 2.
        sheet.writeNumber(sheetRow, 1, sheetRow - 1);
        sheet.writeText(sheetRow, 2, row.code);
        sheet.writeText(sheetRow, 3, row.description);
        ++sheetRow;
    }
    sheet.setPageSetup(SpreadsheetExport::pageSetup(
        SpreadsheetExport::titleBlockFromControlRow(connection, TitleThirdLine, spec.lastTitleLine)));
    sheet.protect(SpreadsheetExport::sheetPassword());
    QString error;
    // save reports failure by its result; throwing the text here lets the caller's catch show it.
    if (!sheet.save(&error))
        throw std::runtime_error(error.toStdString());
}

} // namespace CodeTableLists
