#pragma once
// The drivers through which the function library applies scalar rules to
// single values, ranges and arrays, and the readings of a value that the
// rules share.
//
// [SECTION] value readings
// [SECTION] value lifting
// [SECTION] numeric drivers
// [SECTION] handler bindings

#include <cmath>
#include <cstdint>
#include <expected>
#include <span>

#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/kernels.hpp"
#include "tabrix/kern/calc/lift.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern::functions {

using NumberResult = std::expected<double, ErrorCode>;

// ---------------------------------------------------------------------------
// [SECTION] value readings
// ---------------------------------------------------------------------------

// A number as it is, a number text read, TRUE 1 and FALSE 0, empty the
// default, an error value its code.
inline NumberResult read_number(const Value& value, double empty_default = 0) {
  return number_arg(value, empty_default);
}
// The optional argument i of an element list: absent or empty give the default.
inline NumberResult read_optional(std::span<const Value> v, std::size_t i, double fallback) {
  if (i >= v.size() || v[i].is_empty()) return fallback;
  return read_number(v[i]);
}
inline Value finite_or_num(double x) { return std::isfinite(x) ? Value::number(x) : Value::error(ErrorCode::Num); }
inline Operand error_operand(ErrorCode code) { return Operand::error(code); }

// Truncation toward zero into 64 bits without undefined behaviour: NaN 0,
// beyond the range the nearest end.
inline std::int64_t to_int64(double x) { return saturating_integer(x); }
// The same into 32 bits.
inline std::int32_t to_int32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return std::int32_t(x);
}
// Into the unsigned 64-bit range: negative and NaN 0, beyond the top saturated.
inline std::uint64_t to_uint64(double x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return std::uint64_t(x);
}

// The snap tolerance of the rounding rules: four units of 2^-52 relative to q.
inline double snap_tolerance(double q) { return std::fabs(q) * (4 * 2.220446049250313e-16); }

// ---------------------------------------------------------------------------
// [SECTION] value lifting
// ---------------------------------------------------------------------------

// Evaluates every argument; when all are single values the rule runs once
// on their values (no array is built), else at every position of the
// broadcast shape. The rule's value is stored as it comes.
Operand lift_values(EvalContext& ctx, std::span<const Node> args, Kernel rule);

// ---------------------------------------------------------------------------
// [SECTION] numeric drivers
// ---------------------------------------------------------------------------

using UnaryRule = NumberResult (*)(double);
using BinaryRule = NumberResult (*)(double, double);
using NaryRule = NumberResult (*)(std::span<const double>);

// One number (empty 0); a non-finite result is #NUM!.
Operand lift_numeric_unary(EvalContext& ctx, std::span<const Node> args, UnaryRule rule);
// Two numbers; the second is `fallback` when absent or empty.
Operand lift_numeric_binary(EvalContext& ctx, std::span<const Node> args, BinaryRule rule, double fallback);
// One number per default (at most 9); empty and absent positions take their
// default; arguments past the defaults shape the result but are not read.
Operand lift_numeric_n(EvalContext& ctx, std::span<const Node> args, std::span<const double> defaults, NaryRule rule);

// ---------------------------------------------------------------------------
// [SECTION] handler bindings
// ---------------------------------------------------------------------------

using Binding = detail::HandlerBinding;

// Each family of functions lists its handlers.
std::span<const Binding> aggregate_handlers();
std::span<const Binding> statistics_handlers();
std::span<const Binding> logical_handlers();
std::span<const Binding> information_handlers();
std::span<const Binding> text_handlers();
std::span<const Binding> math_handlers();
std::span<const Binding> date_handlers();
std::span<const Binding> finance_handlers();
std::span<const Binding> lookup_handlers();
std::span<const Binding> array_handlers();
std::span<const Binding> complex_handlers();
std::span<const Binding> engineering_handlers();
std::span<const Binding> lambda_handlers();
std::span<const Binding> shaping_handlers();
std::span<const Binding> regex_handlers();
std::span<const Binding> grouping_handlers();
std::span<const Binding> conversion_handlers();
std::span<const Binding> daycount_handlers();
std::span<const Binding> depreciation_handlers();
std::span<const Binding> securities_handlers();

}  // namespace tabrix_kern::functions
