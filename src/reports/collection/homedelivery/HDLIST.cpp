/*
 * Turns the chosen dates, category and employee into the criteria of a HomeDeliveryReport built
 * for one run, the employee going in twice: as the code that filters and the name that is printed.
 */
#include "HDLIST.h"

#include "BlankText.h"
#include "HomeDeliveryReport.h"
#include "ProgramState.h"
#include "ReportLists.h"
#include "fields/CodedComboItem.h"

#include <QComboBox>

HDLIST::HDLIST(QWidget* parent)
    : ReportForm(QStringLiteral("HDLIST"), QStringLiteral("Home Delivery List (Received) . . ."), parent)
{
    addDateRange();
    addComboBox(0, QStringLiteral("DVD / VCD"));
    addComboBox(1, QStringLiteral("Delivered By"));
}

void HDLIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0,C1");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("M0,M1,C0,C1");
    FocusCount = 4;
}

void HDLIST::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void HDLIST::afterFieldLists()
{
    cmb(1)->clear();
    cmb(1)->addItems(ReportLists::employees(*DbConnection));
    // Adding items to an empty combo box makes Qt select the first one, so the choice is cleared
    // last.
    cmb(1)->setCurrentIndex(-1);
}

void HDLIST::Gen_Report_Data()
{
    QComboBox* employees = cmb(1);
    // With nothing chosen the name stays empty; otherwise it is at most 100 characters of the
    // shown text.
    const QString employeeName =
        employees->currentIndex() < 0 ? QString() : trimBlanks(employees->currentText().left(100));
    const HomeDeliveryReport report(*DbConnection, {reportDates(), CodedComboItem::currentCode(*cmb(0)),
                                                    CodedComboItem::currentCode(*employees), employeeName});
    runReport([&report](const QString& path) { return report.write(path); });
}
