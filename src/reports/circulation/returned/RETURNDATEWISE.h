#pragma once

#include "ReportForm.h"

// The returned-list window "Datewise Returned List . . .": From and To dates, the category list ("All"
// first) and "&Home Delivery Only?"; Preview writes the returned list.
class RETURNDATEWISE : public ReportForm
{
    Q_OBJECT
public:
    explicit RETURNDATEWISE(QWidget* parent = nullptr);

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
};
