/*
 * Offers the choices for the media profit list and hands them to MediawiseProfitReport. The
 * constructor adds the controls, resetBoxes fills the category list, and Gen_Report_Data reads
 * them all into the report's criteria and lets runReport supply the path to write to.
 */
#include "MEDIAWISEPROF.h"

#include "MediaCodeRange.h"
#include "MediawiseProfitReport.h"
#include "ProgramState.h"
#include "fields/CodedComboItem.h"

#include <QCheckBox>
#include <QComboBox>

MEDIAWISEPROF::MEDIAWISEPROF(QWidget* parent)
    : ReportForm(QStringLiteral("MEDIAWISEPROF"), QStringLiteral("Mediawise Profit List . . ."), parent)
{
    addDateRange(QStringLiteral("Date Range"), QStringLiteral("-"), true);
    addComboBox(0, QStringLiteral("DVD / VCD"));
    m_codes = std::make_unique<MediaCodeRange>(*this);
    addCheckBox(0, QStringLiteral("&Summary"));
}

MEDIAWISEPROF::~MEDIAWISEPROF() = default;

void MEDIAWISEPROF::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0,T0,T1");
    RequiredCount = 5;
    FocusOrder = QStringLiteral("M0,M1,C0,T0,T1,H0");
    FocusCount = 6;
}

void MEDIAWISEPROF::resetBoxes()
{
    fillCategoryList(cmb(0), false);
}

void MEDIAWISEPROF::Gen_Report_Data()
{
    // The values stand in the order of the fields of Criteria: dates, category, first code, last
    // code, summary.
    const MediawiseProfitReport report(*DbConnection,
                                       {reportDates(), CodedComboItem::currentCode(*cmb(0)),
                                        m_codes->fromText(), m_codes->toText(), chk(0)->isChecked()});
    runReport([&report](const QString& path) { return report.write(path); });
}
