// Numeric, rounding and trigonometric functions: rules applied through the
// numeric drivers, the rounding to multiples, POWER, GCD and LCM, and the
// random numbers.
//
// [SECTION] one-number rules
// [SECTION] rounding to digits and multiples
// [SECTION] two-number rules
// [SECTION] whole-argument functions

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// Turns worksheet numeric functions into small rules on doubles that return a number or an error
// code, and publishes them as a table of names and handlers. The templates near the end wrap a
// rule as a handler that passes the arguments and the rule to the shared lifting drivers. GCD, LCM
// and RANDBETWEEN read their arguments themselves, because they fold a list or draw a number
// instead of mapping one value. Rules hold no state between calls, and the random number comes
// from the evaluation context.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};
constexpr std::unexpected<ErrorCode> kDiv0{ErrorCode::Div0};

// ---------------------------------------------------------------------------
// [SECTION] one-number rules
// ---------------------------------------------------------------------------

NumberResult r_abs(double x) { return std::fabs(x); }
NumberResult r_sign(double x) { return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0; }
// Rounds towards minus infinity, so -2.5 gives -3, where r_trunc with 0 digits gives -2.
NumberResult r_int(double x) { return std::floor(x); }
// Halves, rounds up and doubles the magnitude, then restores the sign: 1.5 gives ceil(0.75) * 2 =
// 2, and -3 gives -4.
NumberResult r_even(double x) {
  double s = x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0;
  return std::ceil(std::fabs(x) * 0.5) * s * 2;
}
// Zero rounds to 1: its magnitude is even, so one is added, and x >= 0 picks the positive sign. In
// the same way -2 goes to -3, away from zero.
NumberResult r_odd(double x) {
  double a = std::ceil(std::fabs(x));
  double m = std::fmod(a, 2.0) == 0 ? a + 1 : a;
  return x >= 0 ? m : -m;
}
// Zero passes here, while the logarithms below refuse it as well, since their result would be
// minus infinity.
NumberResult r_sqrt(double x) {
  if (x < 0) return kNum;
  return std::sqrt(x);
}
NumberResult r_exp(double x) { return std::exp(x); }
NumberResult r_ln(double x) {
  if (x <= 0) return kNum;
  return std::log(x);
}
NumberResult r_log10(double x) {
  if (x <= 0) return kNum;
  return std::log10(x);
}
NumberResult r_sin(double x) { return std::sin(x); }
NumberResult r_cos(double x) { return std::cos(x); }
NumberResult r_tan(double x) { return std::tan(x); }
NumberResult r_asin(double x) {
  if (std::fabs(x) > 1) return kNum;
  return std::asin(x);
}
NumberResult r_acos(double x) {
  if (std::fabs(x) > 1) return kNum;
  return std::acos(x);
}
NumberResult r_atan(double x) { return std::atan(x); }
NumberResult r_degrees(double x) { return x * 57.29577951308232; }
NumberResult r_radians(double x) { return x * 0.017453292519943295; }

// The product 1 × 2 × … × n in increasing order; 171! is no longer finite,
// so larger n stop at once.
NumberResult r_fact(double x) {
  // Tested before the conversion to an unsigned integer, so -0.5 is an error too. For 0 and 1 the
  // loop does not run and the product stays 1.
  if (x < 0) return kNum;
  std::uint64_t n = to_uint64(x);
  if (n > 170) return kNum;
  double product = 1;
  for (std::uint64_t i = 2; i <= n; ++i) product *= double(i);
  return product;
}

// ---------------------------------------------------------------------------
// [SECTION] rounding to digits and multiples
// ---------------------------------------------------------------------------

double sign_of(double y) { return y < 0 ? -1.0 : y > 0 ? 1.0 : 0.0; }

// From 2^52 on every double is whole: the tolerance would move it to another
// whole number instead of snapping it.
constexpr double kWhole = 4503599627370496.0;

// Directions go by magnitude, not by value: Down is towards zero, Up away from zero, and Nearest
// sends halves away from zero.
enum class Digits { Down, Nearest, Up };

// The scale 10^d; when it leaves the double range the number keeps every
// digit it has (large d) or rounds to zero (very negative d).
template <Digits Mode>
NumberResult round_digits(double x, double digits) {
  std::int32_t d = to_int32(digits);
  double s = std::pow(10.0, double(d));
  // This must come before the finiteness tests, which would hand a NaN back as if it were the
  // answer.
  if (std::isnan(x)) return kNum;
  if (!std::isfinite(s)) return x;  // more digits than a double holds
  double y = x * s;
  // The scale can be finite while the product is not: 1e300 with 20 digits overflows, and a number
  // that large has no decimals to round.
  if (!std::isfinite(y)) return x;
  // The scale underflows to 0 for d around -324 and below. Down and Nearest then give 0, but Up
  // would have to reach a multiple of 10^-d, which no double can hold, hence #NUM!.
  if (s == 0) {
    if (Mode == Digits::Up && x != 0) return kNum;
    return 0.0;
  }
  if (std::fabs(y) >= kWhole) return y / s;
  // The product may miss the exact decimal by a hair: 1.005 * 100 comes out as 100.49999999999999.
  // Down and Nearest therefore add the tolerance away from zero, while Up takes it off, so that a
  // tiny excess does not cost a whole step.
  double h = snap_tolerance(y);
  switch (Mode) {
    case Digits::Down: return std::trunc(y + sign_of(y) * h) / s;
    case Digits::Nearest: return std::round(y + sign_of(y) * h) / s;
    // Works on the magnitude and puts the sign back: -1.21 to one digit gives 12.1, then 13, then
    // -1.3.
    case Digits::Up: return std::copysign(std::ceil(std::fabs(y) - h), y) / s;
  }
  return kNum;
}

NumberResult r_trunc(double x, double d) { return round_digits<Digits::Down>(x, d); }
NumberResult r_round(double x, double d) { return round_digits<Digits::Nearest>(x, d); }
NumberResult r_roundup(double x, double d) { return round_digits<Digits::Up>(x, d); }

// The quotient of a rounding to multiples as other spreadsheets compare it,
// at 15 significant digits: 0.1 over 0.0999999999999996 is one step, not two,
// and 0.3 over 0.1 three, while 1.00000000000004 is more than one.
double quotient_at_15_digits(double q) {
  // A whole number from 2^52 on can need 16 or more digits, so printing it with 15 would change
  // it.
  if (!std::isfinite(q) || std::fabs(q) >= kWhole) return q;
  char digits[32];
  // The longest output, with sign, point and a three-digit exponent, is 22 characters and fits the
  // buffer with its terminator.
  std::snprintf(digits, sizeof digits, "%.15g", q);
  return std::strtod(digits, nullptr);
}
// Up and down mean by value here: a quotient of -2.5 goes up to -2 and down to -3. The callers
// choose the final direction through the sign of the multiple they divide by.
double round_up_quotient(double q) { return std::fabs(q) >= kWhole ? q : std::ceil(quotient_at_15_digits(q)); }
double round_down_quotient(double q) { return std::fabs(q) >= kWhole ? q : std::floor(quotient_at_15_digits(q)); }

// Number and multiple must have the same sign unless the number is 0. With -7 and -3 the quotient
// 2.33 rounds to 2 and gives -6. Halves go away from zero, so 7.5 to a multiple of 5 gives 10.
NumberResult r_mround(double n, double m) {
  if (m == 0) return 0.0;
  if (n * m < 0) return kNum;
  double q = n / m;
  if (std::fabs(q) >= kWhole) return q * m;
  return std::round(q + sign_of(q) * snap_tolerance(q)) * m;
}
// The sign of m steers negative numbers: -2.5 with 2 has the quotient -1.25 and gives -2, while
// -2.5 with -2 has 1.25 and gives -4. A zero multiple is answered first, as it would otherwise be
// a divisor.
NumberResult r_ceiling(double n, double m) {
  if (m == 0) return 0.0;
  if (n > 0 && m < 0) return kNum;
  return round_up_quotient(n / m) * m;
}
// Mirrors r_ceiling: -2.5 with 2 gives -4, and with -2 it gives -2.
NumberResult r_floor(double n, double m) {
  if (m == 0) return 0.0;
  if (n > 0 && m < 0) return kNum;
  return round_down_quotient(n / m) * m;
}
NumberResult r_ceiling_precise(double n, double m) {
  m = std::fabs(m);
  if (m == 0) return 0.0;
  return round_up_quotient(n / m) * m;
}
NumberResult r_floor_precise(double n, double m) {
  m = std::fabs(m);
  if (m == 0) return 0.0;
  return round_down_quotient(n / m) * m;
}

// CEILING.MATH and FLOOR.MATH over (number, [significance], [mode]).
template <bool Up>
KernelResult round_to_multiple_math(std::span<const Value> v) {
  // All three arguments are read before the zero test, so an error in the mode is reported even
  // when the significance is 0.
  auto n = read_number(v[0]);
  if (!n) return std::unexpected(n.error());
  auto sig = read_optional(v, 1, 1);
  if (!sig) return std::unexpected(sig.error());
  auto mode = read_optional(v, 2, 0);
  if (!mode) return std::unexpected(mode.error());
  if (*sig == 0) return Value::number(0);
  double s = std::fabs(*sig);
  bool up = Up;
  // A nonzero mode swaps the direction for negative numbers. CEILING.MATH(-5.5, 2) has the
  // quotient -2.75 and gives -4, while with mode 1 it rounds down to -3 and gives -6.
  if (*n < 0 && *mode != 0) up = !up;
  double q = *n / s;
  return finite_or_num(s * (up ? round_up_quotient(q) : round_down_quotient(q)));
}

// ---------------------------------------------------------------------------
// [SECTION] two-number rules
// ---------------------------------------------------------------------------

NumberResult r_mod(double x, double y) {
  if (y == 0) return kDiv0;
  // Floor gives the result the sign of y: -7 and 3 give 2, while 7 and -3 give -2. QUOTIENT
  // truncates instead, so the two do not recombine when the signs differ.
  return x - y * std::floor(x / y);
}
NumberResult r_quotient(double x, double y) {
  if (y == 0) return kDiv0;
  return std::trunc(x / y);
}
// Bases 10 and 2 take their own logarithm, so LOG(1000) is exactly 3.
NumberResult r_log(double x, double base) {
  if (x <= 0 || base <= 0) return kNum;
  // The logarithm of base 1 is 0 and would be the divisor. The range test comes first, so a
  // non-positive x with base 1 gives #NUM!.
  if (base == 1) return kDiv0;
  if (base == 10) return std::log10(x);
  if (base == 2) return std::log2(x);
  return std::log(x) / std::log(base);
}
NumberResult r_atan2(double x, double y) {
  if (x == 0 && y == 0) return kDiv0;
  // The worksheet order is x then y, the reverse of std::atan2.
  return std::atan2(y, x);
}

// C(n, k) by the multiplicative formula, stopping once it leaves the range.
NumberResult combin_value(double n, double k) {
  n = std::trunc(n);
  k = std::trunc(k);
  if (n < k || n < 0 || k < 0) return kNum;
  // C(n, k) equals C(n, n - k), so the smaller one gives the shorter loop.
  double d = std::min(k, n - k);
  double r = 1;
  for (double i = 0; i < d; ++i) {
    // Multiplying before dividing keeps r a whole binomial as long as doubles are exact: C(5, 3)
    // runs twice, 5 / 1 = 5, then 5 * 4 / 2 = 10.
    r = r * (n - i) / (i + 1);
    if (!std::isfinite(r)) return kNum;
  }
  return std::round(r);
}
NumberResult r_combin(double n, double k) { return combin_value(n, k); }
// Computes C(n, k) times k!: for 5 and 3 that is 10 * 6 = 60. The sign of k is tested before
// truncation, so -0.5 is refused.
NumberResult r_permut(double n, double k) {
  if (k < 0) return kNum;
  auto c = combin_value(n, k);
  if (!c) return c;
  double kk = std::trunc(k);
  double f = 1;
  for (double i = 2; i < kk; ++i) {
    f *= i;
    if (!std::isfinite(f)) return kNum;
  }
  if (kk >= 1) f *= kk;
  return *c * f;
}

KernelResult power_rule(std::span<const Value> v) {
  // Both arguments are checked for errors before either is converted, so an error in the exponent
  // wins over a base that cannot be read as a number.
  if (v[0].is_error()) return std::unexpected(v[0].as_error());
  if (v[1].is_error()) return std::unexpected(v[1].as_error());
  auto b = read_number(v[0]);
  if (!b) return std::unexpected(b.error());
  auto p = read_number(v[1]);
  if (!p) return std::unexpected(p.error());
  if (*b == 0) {
    if (*p == 0) return std::unexpected(ErrorCode::Num);
    if (*p < 0) return std::unexpected(ErrorCode::Div0);
  }
  return finite_or_num(std::pow(*b, *p));
}

// ---------------------------------------------------------------------------
// [SECTION] whole-argument functions
// ---------------------------------------------------------------------------

std::uint64_t gcd_u64(std::uint64_t a, std::uint64_t b) {
  // With a = 0 the first step just swaps b in, so gcd(0, b) is b. That is why the GCD fold can
  // start from 0.
  while (b != 0) {
    std::uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

template <bool Lcm>
Operand fn_gcd_lcm(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  // The starting values are neutral for their fold and are also the result for an empty list: 1
  // for LCM, 0 for GCD.
  std::uint64_t acc = Lcm ? 1 : 0;
  for (double x : *numbers)
    if (x < 0) return error_operand(ErrorCode::Num);
  for (double x : *numbers) {
    std::uint64_t b = to_uint64(x);
    if (!Lcm) {
      acc = gcd_u64(acc, b);
      continue;
    }
    // A zero makes the LCM 0 for good. Catching it here also keeps gcd(0, 0) = 0 from becoming a
    // divisor below.
    if (b == 0 || acc == 0) {
      acc = 0;
      continue;
    }
    // Dividing by the gcd before multiplying keeps the intermediate small: 4 and 6 give 6 * (4 /
    // 2) = 12.
    std::uint64_t next;
    // Past 2^64 the multiple cannot be represented: #NUM!, never a wrapped value.
    if (__builtin_mul_overflow(b, acc / gcd_u64(acc, b), &next)) return error_operand(ErrorCode::Num);
    acc = next;
  }
  return Value::number(double(acc));
}

Operand fn_randbetween(EvalContext& ctx, std::span<const Node> args) {
  auto bottom = eval_number(ctx, args[0]);
  // Failing to read a bound gives #VALUE!, whatever code the read returned.
  if (!bottom) return error_operand(ErrorCode::Value);
  auto top = eval_number(ctx, args[1]);
  if (!top) return error_operand(ErrorCode::Value);
  double lo = std::ceil(*bottom), hi = std::floor(*top);
  // Written as a negation so that a NaN bound fails as well. It also refuses bounds with no whole
  // number between them, such as 1.2 and 1.8.
  if (!(lo <= hi)) return error_operand(ErrorCode::Num);
  double u = ctx.next_random();
  // The + 1 counts both ends: bounds 2 and 3 with u = 0.5 give floor(2 * 0.5) + 2 = 3.
  return finite_or_num(std::floor((hi - lo + 1) * u) + lo);
}

Operand fn_pi(EvalContext&, std::span<const Node>) { return Value::number(std::numbers::pi); }

// Taking the rule as a template argument gives a plain function per rule, which the constant table
// can hold.
template <UnaryRule Rule>
Operand unary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_unary(ctx, args, Rule);
}
template <BinaryRule Rule, int Default>
Operand binary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_binary(ctx, args, Rule, Default);
}
template <bool Up>
Operand fn_round_math(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return round_to_multiple_math<Up>(v); });
}
Operand fn_power(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return power_rule(v); });
}

// The integer after a two-number rule is the default handed to the driver. TRUNC and ROUNDDOWN
// share one rule.
constexpr Binding kHandlers[] = {
    {"ABS", unary<r_abs>},
    {"SIGN", unary<r_sign>},
    {"INT", unary<r_int>},
    {"EVEN", unary<r_even>},
    {"ODD", unary<r_odd>},
    {"SQRT", unary<r_sqrt>},
    {"EXP", unary<r_exp>},
    {"LN", unary<r_ln>},
    {"LOG10", unary<r_log10>},
    {"SIN", unary<r_sin>},
    {"COS", unary<r_cos>},
    {"TAN", unary<r_tan>},
    {"ASIN", unary<r_asin>},
    {"ACOS", unary<r_acos>},
    {"ATAN", unary<r_atan>},
    {"DEGREES", unary<r_degrees>},
    {"RADIANS", unary<r_radians>},
    {"FACT", unary<r_fact>},
    {"LOG", binary<r_log, 10>},
    {"ATAN2", binary<r_atan2, 0>},
    {"COMBIN", binary<r_combin, 0>},
    {"PERMUT", binary<r_permut, 0>},
    {"TRUNC", binary<r_trunc, 0>},
    {"ROUNDDOWN", binary<r_trunc, 0>},
    {"ROUND", binary<r_round, 0>},
    {"ROUNDUP", binary<r_roundup, 0>},
    {"MROUND", binary<r_mround, 1>},
    {"CEILING", binary<r_ceiling, 1>},
    {"FLOOR", binary<r_floor, 1>},
    {"CEILING.PRECISE", binary<r_ceiling_precise, 1>},
    {"FLOOR.PRECISE", binary<r_floor_precise, 1>},
    {"MOD", binary<r_mod, 1>},
    {"QUOTIENT", binary<r_quotient, 1>},
    {"CEILING.MATH", fn_round_math<true>},
    {"FLOOR.MATH", fn_round_math<false>},
    {"POWER", fn_power},
    {"GCD", fn_gcd_lcm<false>},
    {"LCM", fn_gcd_lcm<true>},
    {"RANDBETWEEN", fn_randbetween},
    {"PI", fn_pi},
};

}  // namespace

std::span<const Binding> math_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
