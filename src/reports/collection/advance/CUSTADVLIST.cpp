/*
 * Puts a date range and a member-code range on a report form and hands their values to an
 * AdvanceListReport, which writes the file.
 */
#include "CUSTADVLIST.h"

#include "AdvanceListReport.h"
#include "MemberCodeRange.h"
#include "ProgramState.h"

CUSTADVLIST::CUSTADVLIST(QWidget* parent)
    : ReportForm(QStringLiteral("CUSTADVLIST"), QStringLiteral("Customer Advance List . . ."), parent)
{
    addDateRange(QStringLiteral("Date"), QStringLiteral("-"), true);
    m_codes = std::make_unique<MemberCodeRange>(*this);
}

// Defined here because the unique_ptr's deleter needs MemberCodeRange complete, and the header
// only declares it.
CUSTADVLIST::~CUSTADVLIST() = default;

void CUSTADVLIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,T0,T1");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("M0,M1,T0,T1");
    FocusCount = 4;
}

void CUSTADVLIST::Gen_Report_Data()
{
    const AdvanceListReport report(*DbConnection, {reportDates(), m_codes->fromText(), m_codes->toText()});
    runReport([&report](const QString& path) { return report.write(path); },
              EmptyData{QStringLiteral("No records found"), Messages::Icon::Exclamation});
}
