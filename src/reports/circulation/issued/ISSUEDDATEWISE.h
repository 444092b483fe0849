#pragma once

#include "CirculationCriteria.h"
#include "ReportForm.h"

// The issued-list window "Datewise Issued List . . .": From and To dates, the category list ("All"
// first), "&Pending Only" and "Pending &Summary". Preview writes the issued list, or with "Pending
// &Summary" ticked the pending summary, whatever "&Pending Only" says.
class ISSUEDDATEWISE : public ReportForm
{
    Q_OBJECT
public:
    explicit ISSUEDDATEWISE(QWidget* parent = nullptr);

    void Gen_Report_Data() override;
    void Gen_Report_Data_Sum();

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
    void generate() override;

private:
    CirculationCriteria criteria() const;
};
