#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCategoryBox;
class MemberListRange;

// The member list window "Customers List . . .": the membership category, the member range and "&All";
// Preview writes the member list spreadsheet, opens it and says "Generated Successfully".
class MASCUSTLIST : public ReportForm
{
    Q_OBJECT
public:
    static inline const QString FileName = QStringLiteral("MASCUSTLIST.xlsx");

    explicit MASCUSTLIST(QWidget* parent = nullptr);
    ~MASCUSTLIST() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    std::unique_ptr<MemberCategoryBox> m_category;
    std::unique_ptr<MemberListRange> m_members;
};
