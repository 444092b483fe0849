#pragma once

#include "ReportForm.h"

// The home-delivery issue list window "Home Delivery List (Issued). . .": From and To dates, the category
// list ("All" first), the employee list ("Delivered By", refilled with nothing chosen at every activation)
// and "&Pending Only"; Preview writes the list of the chosen employee's issues.
class HDISSUELIST : public ReportForm
{
    Q_OBJECT
public:
    explicit HDISSUELIST(QWidget* parent = nullptr);

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
    void afterFieldLists() override;
    QList<ReportLists::List> listsFilled() const override
    {
        return {ReportLists::List::Categories, ReportLists::List::Employees};
    }
};
