#pragma once

#include "CodeRange.h"
#include "ReportTextBoxes.h"

class QLineEdit;
class ReportForm;

// The membership-category box text(0) "Media Type" of the member list: 7 characters typed in capitals;
// F1 offers the categories and the box takes the chosen code (nothing after Esc).
class MemberCategoryBox : public ReportTextBoxes
{
public:
    static inline const QString ToolTip = QStringLiteral("Membership Category Code");

    explicit MemberCategoryBox(ReportForm& form);

    QLineEdit* box() const { return m_box; }

    bool owns(int textIndex) const override;
    KeyFilters keyFilters() const override;
    void lookup(int textIndex) override;
    void leftForward(int) override {}

private:
    QLineEdit* m_box = nullptr;
};

// The member range text(2) and text(3) "Customer Range" of the member list: 100 characters each, typed in
// capitals (an apostrophe stays one); F1 offers every member. Leaving From forward with exactly "0" or
// "0000000" gives the whole range "0000000" to "ZZZZZZZ"; any other From text is copied into To.
class MemberListRange : public CodeRange
{
public:
    static inline const QString RangeStart = QStringLiteral("0000000");
    static inline const QString RangeEnd = QStringLiteral("ZZZZZZZ");

    explicit MemberListRange(ReportForm& form);

protected:
    void fromLeft(const QString& fromText) override;
};
