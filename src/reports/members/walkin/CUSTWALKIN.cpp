/*
 * Offers a member range as the only input and hands its two codes to a WalkInHistoryReport, which
 * runReport calls with a path when the report is generated.
 */
#include "CUSTWALKIN.h"

#include "MemberCodeRange.h"
#include "ProgramState.h"
#include "WalkInHistoryReport.h"

#include <QLineEdit>

CUSTWALKIN::CUSTWALKIN(QWidget* parent)
    : ReportForm(QStringLiteral("CUSTWALKIN"), QStringLiteral("Customerwise Walk In Details . . ."), parent)
{
    m_members = std::make_unique<MemberCodeRange>(*this);
    setActivationFocus(m_members->fromBox());
}

// Defined here because unique_ptr needs the complete MemberCodeRange to delete it, and the header
// only declares that class.
CUSTWALKIN::~CUSTWALKIN() = default;

void CUSTWALKIN::SetFieldLists()
{
    RequiredFields = QStringLiteral("T0,T1");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("T0,T1");
    FocusCount = 2;
}

void CUSTWALKIN::Gen_Report_Data()
{
    const WalkInHistoryReport report(*DbConnection, {m_members->fromText(), m_members->toText()});
    runReport([&report](const QString& path) { return report.write(path); },
              QStringLiteral("No Customer Details found for the given Details"), Messages::Icon::Exclamation);
}
