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

// The number at the start of the price box's text, as the classic Val read it: leading blanks skipped,
// then digits with at most one point ("12.5.3" is 12.5); an empty or non-numeric text is 0. Rounded to
// the paisa.
Money priceOf(const QString& text);
bool priceFits(Money price);
// The trimmed location fits its column.
bool locationFits(const QString& text);

} // namespace MediaValues
