/*
 * Prints the rows a check refused as a fixed-width text table: the layout is filled first, since
 * the TextReport is built from it, then each refusal becomes one row in the check's order.
 */
#include "RefusalReport.h"

#include "printing/TextReport.h"

namespace RefusalReport
{

void write(const QString& path, const ImportCheck& check, const QString& fileName)
{
    using ReportText::Align;
    ReportLayout layout;
    layout.width = Width;
    layout.titles = {QStringLiteral("Import of ") + ImportKinds::caption(check.kind) +
                     QStringLiteral(": Rows Refused")};
    layout.linesAfterTitles = {QStringLiteral("File: ") + fileName,
                               QStringLiteral("Rows: %1, to be imported: %2, refused: %3")
                                   .arg(check.rowCount)
                                   .arg(check.recordCount())
                                   .arg(check.refusedRowCount)};
    layout.headings = {QStringLiteral("   Row  Field                 Value                           Why")};
    layout.headingRule = u'-';
    // The widths add up to 126, and three gaps of two blanks, as the headings are spaced, make the
    // 132 of Width; change a width and the headings string must follow.
    layout.columns = {{6, Align::Right}, {20, Align::Left}, {30, Align::Left}, {70, Align::Left}};
    TextReport report(path, layout);
    for (const RowRefusal& refusal : check.refusals)
        report.addRow({QString::number(refusal.sourceRow), refusal.field, refusal.value, refusal.reason});
    report.finish();
}

} // namespace RefusalReport
