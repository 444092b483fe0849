#pragma once

#include "CodeRange.h"

// The media-code pair "Movie Id. Range" of the amounts-per-media report and the media reports: "From
// Movie ID." and "To Movie ID.", 7 characters, typed in capitals (an apostrophe stays an apostrophe);
// F1 offers every disc of MASMEDIA. Leaving From forward with exactly "0" or "0000000" sets the whole
// range, From "0000000" and To "ZZZZZZZ"; any other From is copied into To.
// The options make the same pair of other bounded ranges (names, languages, movie types): their own
// labels, hints, lengths, bounds ("0" or the start bound widens to start and end), typing case and
// pick-list, a filter read when F1 is pressed, and boxes that receive the chosen name.
class MediaCodeRange : public CodeRange
{
public:
    static inline const QString RangeStart = QStringLiteral("0000000");
    static inline const QString RangeEnd = QStringLiteral("ZZZZZZZ");

    struct Options {
        int fromIndex = 0;
        int toIndex = 1;
        int maxLength = 7;
        QString label = QStringLiteral("Movie Id. Range");
        QString fromToolTip = QStringLiteral("From Movie ID.");
        QString toToolTip = QStringLiteral("To Movie ID.");
        QString rangeStart = RangeStart;
        QString rangeEnd = RangeEnd;
        bool upperCase = true;
        LookupRequest lookup = everyDisc();
        std::function<SqlCondition()> lookupFilter;
        bool receivesName = false;
    };

    explicit MediaCodeRange(ReportForm& form) : MediaCodeRange(form, Options{}) {}
    MediaCodeRange(ReportForm& form, Options options);

    static LookupRequest everyDisc();

protected:
    void fromLeft(const QString& fromText) override;

private:
    QString m_rangeStart;
    QString m_rangeEnd;
};
