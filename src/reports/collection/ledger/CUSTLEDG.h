#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The member ledger window "Customer Ledger . . .": the receipt-date range and the member-code range;
// Preview writes each member's ledger in a section of its own.
class CUSTLEDG : public ReportForm
{
    Q_OBJECT
public:
    explicit CUSTLEDG(QWidget* parent = nullptr);
    ~CUSTLEDG() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    std::unique_ptr<MemberCodeRange> m_codes;
};
