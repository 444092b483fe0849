#pragma once

#include "ReportForm.h"

// The daily collection window "Daily Collection . . .": From and To dates and the category list
// ("DVD / VCD", "All" first); Preview writes the daily collection report.
class DAILYCOLL : public ReportForm
{
    Q_OBJECT
public:
    explicit DAILYCOLL(QWidget* parent = nullptr);

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
};
