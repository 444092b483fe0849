#pragma once

#include "CodeRange.h"

// The profession-code pair "From Prof" and "To Prof" of the registrations list: 15 characters, typed in
// capitals (an apostrophe stays an apostrophe); F1 offers the professions. Leaving From forward with
// exactly "0" sets To to "ZZZZZZZ"; any other From text is copied into To.
class ProfessionCodeRange : public CodeRange
{
public:
    static inline const QString RangeEnd = QStringLiteral("ZZZZZZZ");

    explicit ProfessionCodeRange(ReportForm& form);

protected:
    void fromLeft(const QString& fromText) override;
};
