/*
 * Collects the criteria of the member history and hands them to MemberHistoryReport, which does
 * the reading and writing. The constructor creates the boxes, and the other methods reach them by
 * number, so cmb(0) and chk(0) depend on it.
 */
#include "HISTCUSTWISE.h"

#include "MemberCodeRange.h"
#include "MemberHistoryReport.h"
#include "ProgramState.h"

#include <QCheckBox>
#include <QComboBox>

HISTCUSTWISE::HISTCUSTWISE(QWidget* parent)
    : ReportForm(QStringLiteral("HISTCUSTWISE"), QStringLiteral("Customerwise History . . ."), parent)
{
    addDateRange(QStringLiteral("Date"), QStringLiteral("-"), true);
    m_members = std::make_unique<MemberCodeRange>(*this);
    QComboBox* categories = addComboBox(0, QStringLiteral("DVD / VCD"));
    categories->setToolTip(QStringLiteral("Select DVD / VCD"));
    // These texts go to the report as they stand: "D" or "V" is compared with the category column,
    // "All" drops that condition.
    categories->addItems({QStringLiteral("All"), QStringLiteral("D"), QStringLiteral("V")});
    addCheckBox(0, QStringLiteral("&Pending Only"));
}

HISTCUSTWISE::~HISTCUSTWISE() = default;

void HISTCUSTWISE::SetFieldLists()
{
    // Each count has to equal the number of names in its list.
    RequiredFields = QStringLiteral("M0,M1,T0,T1,C0");
    RequiredCount = 5;
    FocusOrder = QStringLiteral("M0,M1,T0,T1,C0,H0");
    FocusCount = 6;
}

void HISTCUSTWISE::resetBoxes()
{
    cmb(0)->setCurrentIndex(0);
}

void HISTCUSTWISE::Gen_Report_Data()
{
    const MemberHistoryReport report(*DbConnection,
                                     {reportDates(), m_members->fromText(), m_members->toText(),
                                      cmb(0)->currentText(), chk(0)->isChecked()});
    // The lambda borrows the local report, which lives only until this method returns.
    runReport([&report](const QString& path) { return report.write(path); });
}
