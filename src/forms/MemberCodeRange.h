#pragma once

#include "CodeRange.h"

// The member-code pair "Cust. Code" of the balance list, advance list, member ledger and member reports:
// "From Customer Code" and "To Customer Code", 15 characters, typed in capitals with an apostrophe as a
// backquote; F1 offers the members who have borrowed (MASCUST with a CIRCULATE row). Leaving From
// forward with a text whose number is 0 ("0", "0000", "A12", "0A") sets To to the end of the member
// codes, "ZZZZZZZZ"; any other From leaves To as it is.
class MemberCodeRange : public CodeRange
{
public:
    static inline const QString RangeEnd = QStringLiteral("ZZZZZZZZ");

    struct Options {
        int fromIndex = 0;
        int toIndex = 1;
        int maxLength = 15;
        QString label = QStringLiteral("Cust. Code");
        QString rangeEnd = RangeEnd;
        LookupRequest lookup = membersWhoBorrowed();
    };

    explicit MemberCodeRange(ReportForm& form) : MemberCodeRange(form, Options{}) {}
    MemberCodeRange(ReportForm& form, Options options);

    // Each member with at least one CIRCULATE row, once, by name.
    static LookupRequest membersWhoBorrowed();

protected:
    void fromLeft(const QString& fromText) override;

private:
    QString m_rangeEnd;
};
