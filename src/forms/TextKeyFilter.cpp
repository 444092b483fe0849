/*
 * Turns one typed character into the one a text box receives, or into nothing.
 */
#include "TextKeyFilter.h"

std::optional<QChar> filterTypedCharacter(const KeyFilters& filters, int index, QChar typed)
{
    if (!typed.isPrint())
        return typed;
    QChar result = typed;
    if (filters.apostropheRule && result == QLatin1Char('\''))
        result = QLatin1Char('`');
    if (filters.upperCaseBoxes.contains(index))
        result = result.toUpper();
    // Tests the character already converted: in a numeric box "7" passes and "-" is dropped.
    if (filters.numericBoxes.contains(index) && !(result >= QLatin1Char('0') && result <= QLatin1Char('9')) &&
        result != QLatin1Char('.'))
        return std::nullopt;
    return result;
}
