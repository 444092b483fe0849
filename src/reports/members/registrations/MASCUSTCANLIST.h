#pragma once

#include "ReportForm.h"

#include <memory>

class ProfessionCodeRange;

// The registrations and cancellations window "Membership Cancelled List . . .": From and To dates, the
// profession range, "&New Membership" (the new registrations of the dates instead of the cancellations)
// and "&All" (every member of the profession range, whatever the dates); Preview writes the list.
class MASCUSTCANLIST : public ReportForm
{
    Q_OBJECT
public:
    explicit MASCUSTCANLIST(QWidget* parent = nullptr);
    ~MASCUSTCANLIST() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    std::unique_ptr<ProfessionCodeRange> m_professions;
};
