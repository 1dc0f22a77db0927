#pragma once
// The statistics routines that several families share: variances, the
// inclusive percentile, the k-th value, the mode and the pairing of two
// number arrays.

#include <span>
#include <vector>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

NumberResult sum_of(std::span<const double> xs);  // from -0, in order
NumberResult average_of(std::span<const double> xs);
NumberResult max_of(std::span<const double> xs);
NumberResult min_of(std::span<const double> xs);
NumberResult product_of(std::span<const double> xs);

// Two passes; #DIV/0! when the count is at most ddof.
NumberResult variance(std::span<const double> xs, int ddof);
NumberResult standard_deviation(std::span<const double> xs, int ddof);
// A sorted copy in IEEE total order.
std::vector<double> sorted_copy(std::span<const double> xs);
// Over ascending numbers: #NUM! for none or p outside 0 to 1.
NumberResult percentile_inclusive(std::span<const double> sorted, double p);
// Over ascending numbers: k rounded up; #NUM! outside 1 to n.
NumberResult kth_value(std::span<const double> sorted, double k, bool largest);
// The most frequent number (at least twice; the earliest wins a tie), #N/A.
NumberResult mode_of(std::span<const double> xs);

// The numbers paired at equal positions of two arguments (row order);
// #N/A when their element counts differ.
struct NumberPairs {
  std::vector<double> x;
  std::vector<double> y;
};
std::expected<NumberPairs, ErrorCode> eval_array_pair(EvalContext& ctx, const Node& first, const Node* second);

}  // namespace tabrix_kern::functions
