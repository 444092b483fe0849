/*
 * Collects a return-date range, a category and the home-delivery tick, and passes them as criteria
 * to ReturnedListReport, whose write is run through runReport.
 */
#include "RETURNDATEWISE.h"

#include "ProgramState.h"
#include "ReturnedListReport.h"
#include "fields/CodedComboItem.h"

#include <QCheckBox>
#include <QComboBox>

RETURNDATEWISE::RETURNDATEWISE(QWidget* parent)
    : ReportForm(QStringLiteral("RETURNDATEWISE"), QStringLiteral("Datewise Returned List . . ."), parent)
{
    addDateRange();
    addComboBox(0, QStringLiteral("DVD / VCD"));
    addCheckBox(0, QStringLiteral("&Home Delivery Only?"));
}

void RETURNDATEWISE::SetFieldLists()
{
    // The check box is not listed, because leaving it unticked is a valid choice: the list then
    // takes the returns of every kind.
    RequiredFields = QStringLiteral("M0,M1,C0");
    RequiredCount = 3;
    FocusOrder = QStringLiteral("M0,M1,C0");
    FocusCount = 3;
}

void RETURNDATEWISE::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void RETURNDATEWISE::Gen_Report_Data()
{
    const ReturnedListReport report(
        *DbConnection, {{reportDates(), CodedComboItem::currentCode(*cmb(0))}, chk(0)->isChecked()});
    runReport([&report](const QString& path) { return report.write(path); });
}
