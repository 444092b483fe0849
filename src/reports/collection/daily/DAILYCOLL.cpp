/*
 * Passes the chosen dates and category to a DailyCollectionReport built for one run, which reads
 * the rows and writes the file at the path runReport supplies.
 */
#include "DAILYCOLL.h"

#include "DailyCollectionReport.h"
#include "ProgramState.h"
#include "fields/CodedComboItem.h"

#include <QComboBox>

DAILYCOLL::DAILYCOLL(QWidget* parent)
    : ReportForm(QStringLiteral("DAILYCOLL"), QStringLiteral("Daily Collection . . ."), parent)
{
    addDateRange();
    addComboBox(0, QStringLiteral("DVD / VCD"));
}

void DAILYCOLL::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0");
    RequiredCount = 3;
    FocusOrder = QStringLiteral("M0,M1,C0");
    FocusCount = 3;
}

void DAILYCOLL::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void DAILYCOLL::Gen_Report_Data()
{
    const DailyCollectionReport report(*DbConnection, {reportDates(), CodedComboItem::currentCode(*cmb(0))});
    // The lambda borrows the local report, so it must not be called after this method returns.
    runReport([&report](const QString& path) { return report.write(path); });
}
