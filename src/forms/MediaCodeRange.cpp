/*
 * Passes the options on to the CodeRange base and adds the rule for leaving From, which either
 * widens the pair to its stored bounds or mirrors From into To.
 */
#include "MediaCodeRange.h"

#include <QLineEdit>

MediaCodeRange::MediaCodeRange(ReportForm& form, Options options)
    : CodeRange(form, Boxes{options.fromIndex, options.toIndex, options.label, options.fromToolTip,
                            options.toToolTip, options.maxLength, false, options.upperCase, options.lookup,
                            options.lookupFilter, options.receivesName}),
      m_rangeStart(options.rangeStart), m_rangeEnd(options.rangeEnd)
{
}

LookupRequest MediaCodeRange::everyDisc()
{
    return LookupRequest::of(QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"),
                             QStringLiteral("FMEDIANAME"));
}

void MediaCodeRange::fromLeft(const QString& fromText)
{
    // The match is on the exact text: "00" is copied into To.
    if (fromText == QLatin1String("0") || fromText == m_rangeStart) {
        fromBox()->setText(m_rangeStart);
        toBox()->setText(m_rangeEnd);
        return;
    }
    toBox()->setText(fromText);
}
