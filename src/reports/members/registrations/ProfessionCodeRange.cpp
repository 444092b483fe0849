/*
 * Sets up a CodeRange for profession codes and overrides its step for leaving From, so that To
 * follows what was typed there.
 */
#include "ProfessionCodeRange.h"

#include <QLineEdit>

ProfessionCodeRange::ProfessionCodeRange(ReportForm& form)
    : CodeRange(form, Boxes{0,
                            1,
                            QStringLiteral("From Prof"),
                            QStringLiteral("From Prof"),
                            QStringLiteral("To Prof"),
                            15,
                            false,
                            true,
                            LookupRequest::of(QStringLiteral("MASPROF"), QStringLiteral("FPROFCODE"),
                                              QStringLiteral("FPROFDESC")),
                            {},
                            false})
{
}

void ProfessionCodeRange::fromLeft(const QString& fromText)
{
    // The text is compared as it comes: "0" puts "ZZZZZZZ" into To, while "00" is copied
    // unchanged.
    toBox()->setText(fromText == QLatin1String("0") ? RangeEnd : fromText);
}
