#pragma once

#include "MediaHistoryReport.h"
#include "ReportForm.h"

#include <memory>

class MediaCodeRange;

// The two windows of a disc range's issues: the "Date Range" pair, the category list ("All" first) and the
// "Movie Id. Range" pair, all five required; Preview writes the media history, with or without the users
// of each issue.
class MediaIssuesForm : public ReportForm
{
    Q_OBJECT
public:
    MediaIssuesForm(const QString& formName, const QString& caption, MediaHistoryReport::Columns columns,
                    QWidget* parent = nullptr);
    ~MediaIssuesForm() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;

private:
    MediaHistoryReport::Columns m_columns;
    std::unique_ptr<MediaCodeRange> m_codes;
};

// "Mediawise History . . .": each issue with the users who issued and received the disc.
class MEDIAHIST : public MediaIssuesForm
{
    Q_OBJECT
public:
    explicit MEDIAHIST(QWidget* parent = nullptr);
};

// "Mediawise List . . .": each issue without its users.
class MEDIAWISELIST : public MediaIssuesForm
{
    Q_OBJECT
public:
    explicit MEDIAWISELIST(QWidget* parent = nullptr);
};
