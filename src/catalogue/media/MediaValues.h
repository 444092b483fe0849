#pragma once

#include "Money.h"

#include <QString>

// The values of a disc as its boxes hold them.
namespace MediaValues
{

// The number at the start of the price box's text, as the classic Val read it: leading blanks skipped,
// then digits with at most one point ("12.5.3" is 12.5); an empty or non-numeric text is 0. Rounded to
// the paisa.
Money priceOf(const QString& text);

} // namespace MediaValues
