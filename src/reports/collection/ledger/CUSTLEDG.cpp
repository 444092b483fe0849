/*
 * Combines the date range with the member codes held by a MemberCodeRange, and hands both to a
 * MemberLedgerReport made for one run.
 */
#include "CUSTLEDG.h"

#include "MemberCodeRange.h"
#include "MemberLedgerReport.h"
#include "ProgramState.h"

CUSTLEDG::CUSTLEDG(QWidget* parent)
    : ReportForm(QStringLiteral("CUSTLEDG"), QStringLiteral("Customer Ledger . . ."), parent)
{
    addDateRange(QStringLiteral("Date"), QStringLiteral("-"), true);
    m_codes = std::make_unique<MemberCodeRange>(*this);
}

// Defined here because unique_ptr needs the complete MemberCodeRange to delete it, and the header
// only declares that class.
CUSTLEDG::~CUSTLEDG() = default;

void CUSTLEDG::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,T0,T1");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("M0,M1,T0,T1");
    FocusCount = 4;
}

void CUSTLEDG::Gen_Report_Data()
{
    const MemberLedgerReport report(*DbConnection, {reportDates(), m_codes->fromText(), m_codes->toText()});
    runReport([&report](const QString& path) { return report.write(path); },
              EmptyData{QStringLiteral("No records found"), Messages::Icon::Exclamation});
}
