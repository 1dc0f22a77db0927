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

// A rule over ascending numbers and one k (LARGE, PERCENTILE, TRIMMEAN, …).
using KRule = NumberResult (*)(std::span<const double>, double);

// The list comes from the first argument only and is sorted once for every
// k of the lifted second argument.
template <KRule Rule>
Operand lift_array_k(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args.subspan(0, 1));
  if (!numbers) return error_operand(numbers.error());
  std::vector<double> sorted = sorted_copy(*numbers);
  return lift_values(ctx, args.subspan(1), [&](std::span<const Value> v) -> KernelResult {
    auto k = read_number(v[0]);
    if (!k) return std::unexpected(k.error());
    auto r = Rule(sorted, *k);
    if (!r) return std::unexpected(r.error());
    return finite_or_num(*r);
  });
}

}  // namespace tabrix_kern::functions
