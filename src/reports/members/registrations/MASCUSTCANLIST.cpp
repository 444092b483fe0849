/*
 * Builds the window's input boxes and, when the report is generated, turns the two check boxes
 * into one report mode, which goes with the dates and the profession range to a
 * RegistrationsReport that runReport calls with a path.
 */
#include "MASCUSTCANLIST.h"

#include "ProfessionCodeRange.h"
#include "ProgramState.h"
#include "RegistrationsReport.h"

#include <QCheckBox>

MASCUSTCANLIST::MASCUSTCANLIST(QWidget* parent)
    : ReportForm(QStringLiteral("MASCUSTCANLIST"), QStringLiteral("Membership Cancelled List . . ."), parent)
{
    addDateRange();
    m_professions = std::make_unique<ProfessionCodeRange>(*this);
    addCheckBox(0, QStringLiteral("&New Membership"));
    addCheckBox(1, QStringLiteral("&All"));
}

MASCUSTCANLIST::~MASCUSTCANLIST() = default;

void MASCUSTCANLIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,T0,T1");
    RequiredCount = 4;
    FocusOrder = QStringLiteral("M0,M1,T0,T1,H0,H1");
    FocusCount = 6;
}

void MASCUSTCANLIST::Gen_Report_Data()
{
    using Mode = RegistrationsReport::Mode;
    const bool newMembers = chk(0)->isChecked();
    // "&All" outranks "&New Membership": with both ticked every member of the range is listed, yet
    // newMembers still goes along and picks the title.
    const Mode mode = chk(1)->isChecked() ? Mode::All : newMembers ? Mode::NewMembers : Mode::Cancellations;
    const RegistrationsReport report(
        *DbConnection, {reportDates(), m_professions->fromText(), m_professions->toText(), mode, newMembers});
    runReport([&report](const QString& path) { return report.write(path); },
              QStringLiteral("No details found for the given Range"));
}
