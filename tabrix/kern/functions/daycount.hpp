#pragma once
// Day counts shared by YEARFRAC, the depreciations and the securities.

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

// The fraction of a year between two serials under a basis: 0 US 30/360,
// 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360. #NUM! for
// another basis or a negative date; the order of the dates does not matter.
NumberResult year_fraction(double start, double end, double basis);

// Whether the serial is the last day of its month.
bool is_month_end(double serial);

}  // namespace tabrix_kern::functions
