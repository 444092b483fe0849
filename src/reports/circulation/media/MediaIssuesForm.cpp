/*
 * Builds and runs the two windows that report the issues of a range of discs. The shared base
 * creates the fields, names the required ones and fills the category list; its preview step turns
 * the field contents into criteria for MediaHistoryReport. The two classes at the end only choose
 * the name, the caption and whether users are printed.
 */
#include "MediaIssuesForm.h"

#include "MediaCodeRange.h"
#include "ProgramState.h"
#include "fields/CodedComboItem.h"

#include <QComboBox>

MediaIssuesForm::MediaIssuesForm(const QString& formName, const QString& caption,
                                 MediaHistoryReport::Columns columns, QWidget* parent)
    : ReportForm(formName, caption, parent), m_columns(columns)
{
    addDateRange(QStringLiteral("Date Range"), QStringLiteral("-"), true);
    addComboBox(0, QStringLiteral("DVD / VCD"));
    m_codes = std::make_unique<MediaCodeRange>(*this);
}

// Defined here, where MediaCodeRange is a complete type: the header only declares it, and the
// unique_ptr cannot delete an incomplete type.
MediaIssuesForm::~MediaIssuesForm() = default;

void MediaIssuesForm::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,C0,T0,T1");
    RequiredCount = 5;
    FocusOrder = QStringLiteral("M0,M1,C0,T0,T1");
    FocusCount = 5;
}

void MediaIssuesForm::resetBoxes()
{
    fillCategoryList(cmb(0), true);
}

void MediaIssuesForm::Gen_Report_Data()
{
    const MediaHistoryReport report(*DbConnection, {{reportDates(), CodedComboItem::currentCode(*cmb(0))},
                                                    m_codes->fromText(),
                                                    m_codes->toText(),
                                                    m_columns});
    runReport([&report](const QString& path) { return report.write(path); });
}

MEDIAHIST::MEDIAHIST(QWidget* parent)
    : MediaIssuesForm(QStringLiteral("MEDIAHIST"), QStringLiteral("Mediawise History . . ."),
                      MediaHistoryReport::Columns::WithUsers, parent)
{
}

MEDIAWISELIST::MEDIAWISELIST(QWidget* parent)
    : MediaIssuesForm(QStringLiteral("MEDIAWISELIST"), QStringLiteral("Mediawise List . . ."),
                      MediaHistoryReport::Columns::WithoutUsers, parent)
{
}
