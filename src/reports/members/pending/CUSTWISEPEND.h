#pragma once

#include "ReportForm.h"

#include <memory>

class MemberCodeRange;

// The pending list window "Customerwise Pending List . . .": From and To issue dates, the member range,
// the category list ("All" and the media categories), "&Pending Only" and "&Address Label". Preview
// writes the pending list of the range, or, with "&Address Label" ticked, makes the address-label document
// of the queued members whose positions lie in the range typed into the member boxes and opens it.
class CUSTWISEPEND : public ReportForm
{
    Q_OBJECT
public:
    static inline const QString LabelFileName = QStringLiteral("AddressLabels.odt");

    explicit CUSTWISEPEND(QWidget* parent = nullptr);
    ~CUSTWISEPEND() override;

    void Gen_Report_Data() override;
    void Gen_Report_Data_Address();

protected:
    void SetFieldLists() override;
    void resetBoxes() override;
    void generate() override;

private:
    std::unique_ptr<MemberCodeRange> m_members;
};
