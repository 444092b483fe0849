/*
 * Splits a field list at its commas and reads a single entry into its kind letter and index.
 */
#include "FieldReference.h"

#include <QStringList>

std::optional<FieldRef> FieldRef::parse(const QString& reference)
{
    if (reference.isEmpty())
        return std::nullopt;
    FieldRef ref{reference.at(0), 0};
    // "T12" gives 1, then 1 * 10 + 2 = 12; reading stops at the first non-digit, and a letter
    // alone has index 0.
    for (qsizetype i = 1; i < reference.size() && reference.at(i).isDigit(); ++i)
        ref.index = ref.index * 10 + reference.at(i).digitValue();
    return ref;
}

QStringList fieldListEntries(const QString& list)
{
    return list.split(QLatin1Char(','));
}
