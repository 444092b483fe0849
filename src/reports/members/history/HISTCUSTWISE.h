#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The member history window "Customerwise History . . .": From and To dates, the member range, the
// category list ("All", "D", "V", fixed) and "&Pending Only"; Preview writes the history. No menu item
// opens it.
class HISTCUSTWISE : public ReportForm
{
    Q_OBJECT
public:
    explicit HISTCUSTWISE(QWidget* parent = nullptr);
    ~HISTCUSTWISE() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    void resetBoxes() override;

private:
    std::unique_ptr<MemberCodeRange> m_members;
};
