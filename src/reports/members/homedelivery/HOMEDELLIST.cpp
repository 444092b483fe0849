/*
 * Gathers the dates, member range and category of the home-delivery list and passes them to
 * HomeDeliveryMembersReport. The category travels twice, as the code that filters the rows and as
 * the name printed in the title. resetBoxes() fills the list that Gen_Report_Data() later reads.
 */
#include "HOMEDELLIST.h"

#include "BlankText.h"
#include "HomeDeliveryMembersReport.h"
#include "MemberCodeRange.h"
#include "ProgramState.h"
#include "fields/CodedComboItem.h"

#include <QComboBox>

HOMEDELLIST::HOMEDELLIST(QWidget* parent)
    : ReportForm(QStringLiteral("HOMEDELLIST"), QStringLiteral("Home Delivery Customers List . . ."), parent)
{
    addDateRange();
    m_members = std::make_unique<MemberCodeRange>(*this);
    addComboBox(0, QStringLiteral("DVD / VCD"));
}

// Defined here, where MemberCodeRange is complete: the header only declares it, and unique_ptr
// needs the whole type to delete it.
HOMEDELLIST::~HOMEDELLIST() = default;

void HOMEDELLIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,T0,T1,C0");
    RequiredCount = 5;
    FocusOrder = QStringLiteral("M0,M1,T0,T1,C0");
    FocusCount = 5;
}

void HOMEDELLIST::resetBoxes()
{
    QComboBox* categories = cmb(0);
    fillCategoryList(categories, true);
    // "All" is offered even when there is no category at all.
    if (categories->count() == 0) {
        // The same constant serves as code and text, so the report recognises the entry as every
        // category.
        categories->addItem(CodedComboItem::make(CodedComboItem::AllCode, CodedComboItem::AllCode));
        categories->setCurrentIndex(0);
    }
}

void HOMEDELLIST::Gen_Report_Data()
{
    QComboBox* categories = cmb(0);
    // With nothing selected the name is empty, and the title shows "[]".
    const QString categoryName =
        categories->currentIndex() < 0 ? QString() : trimBlanks(categories->currentText().left(50));
    const HomeDeliveryMembersReport report(*DbConnection,
                                           {reportDates(), m_members->fromText(), m_members->toText(),
                                            CodedComboItem::currentCode(*categories), categoryName});
    runReport([&report](const QString& path) { return report.write(path); },
              QStringLiteral("No Records Found"));
}
