#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The advance list window "Customer Advance List . . .": the date range and the member-code range;
// Preview writes the advances received per member.
class CUSTADVLIST : public ReportForm
{
    Q_OBJECT
public:
    explicit CUSTADVLIST(QWidget* parent = nullptr);
    ~CUSTADVLIST() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    std::unique_ptr<MemberCodeRange> m_codes;
};
