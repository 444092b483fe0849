#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;
class QLabel;
class QListWidget;
class QPushButton;
struct BalanceCriteria;

// The balance list window "Customerwise Balance List . . .": the date range, the member-code range, the
// category and Type lists, "&Home Delivery Only" and "&Summary". Preview writes the detail list or, with
// Summary ticked, the summary. "&Listing" shows the members with open items in a check-list, ticked when
// blacklisted, and Save stores the ticks as blacklist marks.
class BALLIST : public ReportForm
{
    Q_OBJECT
public:
    static inline const QString NoRowsMessage = QStringLiteral("No Records found for the given Range");
    static inline const QString ChangedElsewhereMessage =
        QStringLiteral("The blacklist mark of these customers was changed elsewhere and was not saved: ");

    explicit BALLIST(QWidget* parent = nullptr);
    ~BALLIST() override;

    void Gen_Report_Data() override;
    void Gen_Report_Data_Sum();
    void CmdSave_Click() override;

    QListWidget* list(int index) const { return index == 0 ? m_list : nullptr; }
    QLabel* lblhdr() const { return m_heading; }
    QPushButton* cmd(int index) const { return index == 0 ? m_listing : nullptr; }

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
    void generate() override;

private:
    void listingClicked();
    void setListFont();
    BalanceCriteria criteria() const;

    std::unique_ptr<MemberCodeRange> m_codes;
    QListWidget* m_list = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_listing = nullptr;
};
