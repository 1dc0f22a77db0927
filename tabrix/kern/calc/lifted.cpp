// Handlers of lifted functions whose kernels live in this library: text
// search and comparison, VALUE, case mapping, COMPLEX, the radix conversions,
// PERCENTRANK and REGEXEXTRACT.

#include <algorithm>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/handlers.hpp"
#include "tabrix/kern/calc/kernels.hpp"
#include "tabrix/kern/calc/lift.hpp"
#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/sort.hpp"
#include "tabrix/kern/calc/wildcard.hpp"

namespace tabrix_kern::handlers {

// FIND and SEARCH differ only in the flag they hand to the shared kernel. The lambda is passed as
// a reference that lasts for the call, which is enough because lift runs the kernel before
// returning.
Operand find(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return find_kernel(v, false); });
}
Operand search(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return find_kernel(v, true); });
}
Operand exact(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return exact_kernel(v); });
}
// An array argument makes the joining work position by position and give an array; it does not
// join the array's elements into one text.
Operand concatenate(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return concatenate_kernel(v); });
}
Operand value(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return value_kernel(v); });
}
// The case mapping runs on each element's display text, so errors in an array stay at their own
// positions.
Operand upper(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return text_unary_kernel(v, upper_full); });
}
Operand lower(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return text_unary_kernel(v, lower_full); });
}
Operand complex(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return complex_kernel(v); });
}

// The radixes are template arguments, so each conversion is a separate function with the common
// handler signature and the lambda needs no capture.
template <int From, int To>
Operand radix(EvalContext& ctx, std::span<const Node> args) {
  return lift(ctx, args, [](std::span<const Value> v) { return radix_kernel(v, From, To); });
}

template <bool Exclusive>
Operand percentrank(EvalContext& ctx, std::span<const Node> args) {
  // The data argument is not lifted: its numbers are collected once for the whole call, and an
  // error there is the whole result, before the other arguments are evaluated.
  auto data = collect_numbers(ctx, args.subspan(0, 1));
  if (!data) return Operand::error(data.error());
  std::vector<double> sorted = std::move(*data);
  // The kernel reads the smallest and largest values from the ends and scans upwards, so it
  // depends on this order.
  stable_sort(sorted, total_order_less);
  // Without the data, the value to rank is argument 0 and the significance argument 1, as the
  // kernel expects. An array of values to rank shares the one sorted vector.
  return lift(ctx, args.subspan(1),
              [&](std::span<const Value> v) { return percentrank_kernel(v, sorted, Exclusive); });
}

// The templates are defined in this source file, so other sources can link only to the instances
// listed here: each pair of different radixes among 2, 8, 10 and 16. A new pair needs its own
// line.
template Operand radix<2, 10>(EvalContext&, std::span<const Node>);
template Operand radix<2, 8>(EvalContext&, std::span<const Node>);
template Operand radix<2, 16>(EvalContext&, std::span<const Node>);
template Operand radix<8, 2>(EvalContext&, std::span<const Node>);
template Operand radix<8, 10>(EvalContext&, std::span<const Node>);
template Operand radix<8, 16>(EvalContext&, std::span<const Node>);
template Operand radix<10, 2>(EvalContext&, std::span<const Node>);
template Operand radix<10, 8>(EvalContext&, std::span<const Node>);
template Operand radix<10, 16>(EvalContext&, std::span<const Node>);
template Operand radix<16, 2>(EvalContext&, std::span<const Node>);
template Operand radix<16, 8>(EvalContext&, std::span<const Node>);
template Operand radix<16, 10>(EvalContext&, std::span<const Node>);
// False is the inclusive form and true the exclusive one.
template Operand percentrank<false>(EvalContext&, std::span<const Node>);
template Operand percentrank<true>(EvalContext&, std::span<const Node>);

}  // namespace tabrix_kern::handlers
