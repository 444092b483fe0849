#include "MediaValues.h"

#include "fields/BlankText.h"

namespace MediaValues
{

bool priceFits(Money price)
{
    return price < PriceLimit && -price < PriceLimit;
}

bool locationFits(const QString& text)
{
    return trimBlanks(text).size() <= LocationWidth;
}

} // namespace MediaValues
