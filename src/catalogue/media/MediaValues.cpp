#include "MediaValues.h"

#include <QRegularExpression>

#include <limits>

namespace MediaValues
{

Money priceOf(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?)([0-9]*)(?:\\.([0-9]*))?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Past fifteen digits the amount is far beyond any column; keep it beyond the limit without overflow.
    if (whole.size() > 15)
        return Money::fromPaise(std::numeric_limits<qint64>::max() / 2);
    qint64 paise =
        whole.toLongLong() * 100 + fraction.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 2 && fraction[2] >= QLatin1Char('5'))
        ++paise; // rounded half away from zero, as the database rounds to the column's two places
    return Money::fromPaise(match.captured(1) == QLatin1String("-") ? -paise : paise);
}

} // namespace MediaValues
