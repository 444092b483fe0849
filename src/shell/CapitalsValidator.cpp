/*
 * Capitalises in place; the cursor moves on by the growth, one for "ß".
 */
#include "CapitalsValidator.h"

QValidator::State CapitalsValidator::validate(QString& input, int& position) const
{
    const qsizetype before = input.size();
    input = input.toUpper();
    position += int(input.size() - before);
    return Acceptable;
}
