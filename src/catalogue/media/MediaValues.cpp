#include "MediaValues.h"

#include "fields/BlankText.h"

#include <QRegularExpression>

namespace MediaValues
{

Money priceOf(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?[0-9]*(\\.[0-9]*)?)"));
    const QString number = leadingNumber.match(text).captured(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? Money::fromRupees(value) : Money();
}

bool priceFits(Money price)
{
    return price < PriceLimit && -price < PriceLimit;
}

bool locationFits(const QString& text)
{
    return trimBlanks(text).size() <= LocationWidth;
}

QString priceText(Money price)
{
    QString text = price.toString();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace MediaValues
