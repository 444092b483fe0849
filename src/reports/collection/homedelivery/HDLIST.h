#pragma once

#include "ReportForm.h"

// The home-delivery collections window "Home Delivery List (Received) . . .": From and To dates, the
// category list ("All" first) and the employee list ("Delivered By", refilled with nothing chosen at
// every activation); Preview writes the home-delivery collections report of the chosen employee.
class HDLIST : public ReportForm
{
    Q_OBJECT
public:
    explicit HDLIST(QWidget* parent = nullptr);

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
