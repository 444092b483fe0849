#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The walk-in history window "Customerwise Walk In Details . . .": the member range alone, the focus in
// its From box at every activation; Preview writes the walk-in history of the range.
class CUSTWALKIN : public ReportForm
{
    Q_OBJECT
public:
    explicit CUSTWALKIN(QWidget* parent = nullptr);
    ~CUSTWALKIN() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    std::unique_ptr<MemberCodeRange> m_members;
};
