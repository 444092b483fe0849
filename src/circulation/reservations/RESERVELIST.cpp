/*
 * Takes a range of two required dates and hands it, with today's date, to the reservations report,
 * which runReport has written to a path.
 */
#include "RESERVELIST.h"

#include "Clock.h"
#include "ProgramState.h"
#include "ReservationReport.h"

RESERVELIST::RESERVELIST(QWidget* parent)
    : ReportForm(QStringLiteral("RESERVELIST"), QStringLiteral("Reservations Report . . ."), parent)
{
    addDateRange();
}

void RESERVELIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("M0,M1");
    FocusCount = 2;
}

void RESERVELIST::Gen_Report_Data()
{
    // The lambda refers to this local report, so it must not be called after the method returns.
    const ReservationReport report(*DbConnection, {reportDates(), Clock::today()});
    runReport([&report](const QString& path) { return report.write(path); },
              EmptyData{QStringLiteral("No records found"), Messages::Icon::Exclamation});
}
