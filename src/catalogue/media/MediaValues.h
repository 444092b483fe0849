#pragma once

#include "Money.h"

#include <QString>

// The values of a disc as its boxes hold them, and the limits of the columns that store them.
namespace MediaValues
{

// FLOCATION holds 10 characters, the box takes 20.
constexpr int LocationWidth = 10;
// FPRICE is DECIMAL(10,2): at most eight digits before the point.
constexpr Money PriceLimit = Money::fromPaise(10'000'000'000); // 100000000.00, not storable

// The price box is read with Money::leadingNumber.
bool priceFits(Money price);
// The trimmed location fits its column.
bool locationFits(const QString& text);

} // namespace MediaValues
