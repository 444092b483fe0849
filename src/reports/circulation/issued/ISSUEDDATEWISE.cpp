/*
 * Offers two reports over the same dates and category. generate() picks one by the "Pending
 * &Summary" box, and both paths take their range from criteria(), so they cannot differ in how the
 * boxes are read. Each path builds a local report and passes its write() to runReport(), which
 * supplies the file path.
 */
#include "ISSUEDDATEWISE.h"

#include "Clock.h"
#include "IssuedListReport.h"
#include "PendingSummaryReport.h"
#include "ProgramState.h"
#include "fields/CodedComboItem.h"

#include <QCheckBox>
#include <QComboBox>

ISSUEDDATEWISE::ISSUEDDATEWISE(QWidget* parent)
    : ReportForm(QStringLiteral("ISSUEDDATEWISE"), QStringLiteral("Datewise Issued List . . ."), parent)
{
    addDateRange();
    addComboBox(0, QStringLiteral("DVD / VCD"));
    addCheckBox(0, QStringLiteral("&Pending Only"));
    addCheckBox(1, QStringLiteral("Pending &Summary"));
}

void ISSUEDDATEWISE::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0");
    RequiredCount = 3;
    FocusOrder = QStringLiteral("M0,M1,C0,H0");
    FocusCount = 4;
}

void ISSUEDDATEWISE::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void ISSUEDDATEWISE::generate()
{
    if (chk(1)->isChecked())
        Gen_Report_Data_Sum();
    else
        Gen_Report_Data();
}

CirculationCriteria ISSUEDDATEWISE::criteria() const
{
    return {reportDates(), CodedComboItem::currentCode(*cmb(0))};
}

void ISSUEDDATEWISE::Gen_Report_Data()
{
    const IssuedListReport report(*DbConnection, {criteria(), chk(0)->isChecked()});
    runReport([&report](const QString& path) { return report.write(path); });
}

void ISSUEDDATEWISE::Gen_Report_Data_Sum()
{
    // Check box 0 is not read, as PendingSummaryReport::statement() always asks for discs still
    // out. Today's date is taken once here, so every row counts its days to the same day.
    const PendingSummaryReport report(*DbConnection, {criteria(), Clock::today()});
    runReport([&report](const QString& path) { return report.write(path); });
}
