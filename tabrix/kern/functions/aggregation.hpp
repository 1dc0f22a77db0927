#pragma once
// The numbered reductions of AGGREGATE, which the database functions share,
// and the exclusive percentile.

#include <span>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

// Position (n + 1) p over the numbers (any order); #NUM! outside 1 to n or
// for p outside the open interval 0 to 1.
NumberResult percentile_exclusive(std::span<const double> numbers, double p);

// Reduction 1 to 19 in AGGREGATE's numbering over a value list; k serves
// 14 to 19. #VALUE! for any other number.
NumberResult aggregate_values(int number, std::span<const Value> values, double k);

}  // namespace tabrix_kern::functions
