#pragma once

#include "Money.h"

// The figures of a return receipt over the discs it takes back: what the totals boxes show after a save
// and what the return message tells the member.
struct ReturnTotals {
    int discs = 0;
    Money amount;
    Money paid;
    Money discount;
    Money balance;
};
