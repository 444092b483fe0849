#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The home-delivery members window "Home Delivery Customers List . . .": From and To dates, the member
// range and the category list ("All" first, chosen at every activation); Preview writes the list.
class HOMEDELLIST : public ReportForm
{
    Q_OBJECT
public:
    explicit HOMEDELLIST(QWidget* parent = nullptr);
    ~HOMEDELLIST() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;

private:
    std::unique_ptr<MemberCodeRange> m_members;
};
