/*
 * Turns the choices made in the window into the criteria of a HomeDeliveryIssueReport and runs it.
 * The overridden hooks name the required boxes and fill the two lists. Gen_Report_Data() then
 * reads the boxes once, so the report works on a fixed copy of the choices.
 */
#include "HDISSUELIST.h"

#include "BlankText.h"
#include "HomeDeliveryIssueReport.h"
#include "ProgramState.h"
#include "ReportLists.h"
#include "fields/CodedComboItem.h"

#include <QCheckBox>
#include <QComboBox>

HDISSUELIST::HDISSUELIST(QWidget* parent)
    : ReportForm(QStringLiteral("HDISSUELIST"), QStringLiteral("Home Delivery List (Issued). . ."), parent)
{
    addDateRange();
    addComboBox(0, QStringLiteral("DVD / VCD"));
    addComboBox(1, QStringLiteral("Delivered By"));
    addCheckBox(0, QStringLiteral("&Pending Only"));
}

void HDISSUELIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0,C1");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("M0,M1,C0,C1,H0");
    FocusCount = 5;
}

void HDISSUELIST::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void HDISSUELIST::afterFieldLists()
{
    // Clearing first keeps the names from piling up over repeated calls. Index -1 is set last
    // because Qt selects the first entry when an empty combo box is filled.
    cmb(1)->clear();
    cmb(1)->addItems(ReportLists::employees(*DbConnection));
    cmb(1)->setCurrentIndex(-1);
}

void HDISSUELIST::Gen_Report_Data()
{
    QComboBox* employees = cmb(1);
    // The text is cut to 100 characters before its blanks are trimmed; with no entry chosen the
    // title gets an empty name.
    const QString employeeName =
        employees->currentIndex() < 0 ? QString() : trimBlanks(employees->currentText().left(100));
    const HomeDeliveryIssueReport report(*DbConnection,
                                         {{reportDates(), CodedComboItem::currentCode(*cmb(0))},
                                          CodedComboItem::currentCode(*employees),
                                          employeeName,
                                          chk(0)->isChecked()});
    // The lambda refers to the local report, so it may run only while this call lasts.
    runReport([&report](const QString& path) { return report.write(path); });
}
