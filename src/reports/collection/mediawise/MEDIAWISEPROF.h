#pragma once

#include "ReportForm.h"

#include <memory>

class MediaCodeRange;

// The amounts-per-media window "Mediawise Profit List . . .": the date range, the category list (refilled
// with nothing chosen at every activation), the media-code range and the Summary box; Preview writes the
// detail or, with Summary ticked, the summary.
class MEDIAWISEPROF : public ReportForm
{
    Q_OBJECT
public:
    explicit MEDIAWISEPROF(QWidget* parent = nullptr);
    ~MEDIAWISEPROF() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;

private:
    std::unique_ptr<MediaCodeRange> m_codes;
};
