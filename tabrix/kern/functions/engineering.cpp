// Bit functions on 48-bit integers and the Bessel functions. (The radix
// conversions live with the evaluator's kernels.) Every Bessel element's work
// is bounded by the argument limits: |x| at most 100000, order at most 10000.

#include <cmath>
#include <vector>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// Computes bitwise operations, bit shifts and Bessel functions for single elements, and binds them
// by name in a table. The rules take values, give a number or an error, and reach the evaluator
// through lifted. Bit rules read their operands with read_bits, so they work on whole numbers that
// a double holds exactly. The Bessel kernels run behind bessel_rule, which checks the limits
// first; bessel_j and bessel_y share one list built by backward recurrence, while bessel_i and
// bessel_k sum their own terms. Nothing is kept between calls.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};
constexpr double kBitLimit = 281474976710656.0;  // 2^48

// A whole number from 0 below 2^48.
std::expected<std::uint64_t, ErrorCode> read_bits(const Value& v) {
  auto x = read_number(v);
  if (!x) return std::unexpected(x.error());
  // NaN passes the two range tests but is unequal to its own truncation, so it also ends here and
  // the cast below stays in range.
  if (*x < 0 || *x >= kBitLimit || *x != std::trunc(*x)) return kNum;
  return std::uint64_t(*x);
}

enum class BitOp { And, Or, Xor };

template <BitOp Op>
KernelResult bitwise_rule(std::span<const Value> v) {
  // The operands are read in order, so an error in the first one decides. For 6 and 3 the results
  // are 2 (And), 7 (Or) and 5 (Xor).
  auto a = read_bits(v[0]);
  if (!a) return std::unexpected(a.error());
  auto b = read_bits(v[1]);
  if (!b) return std::unexpected(b.error());
  std::uint64_t r = Op == BitOp::And ? (*a & *b) : Op == BitOp::Or ? (*a | *b) : (*a ^ *b);
  return Value::number(double(r));
}

template <bool Left>
KernelResult shift_rule(std::span<const Value> v) {
  // A negative amount turns the shift round. With 8 and -2, the Left rule computes 8 >> 2 = 2 and
  // the other rule 8 << 2 = 32.
  auto a = read_bits(v[0]);
  if (!a) return std::unexpected(a.error());
  auto s = read_optional(v, 1, 0);
  if (!s) return std::unexpected(s.error());
  double k = std::trunc(*s);
  // Written as a negated comparison so that NaN fails too. The limit also keeps the right shift
  // below the 64-bit width, past which a shift is undefined.
  if (!(std::fabs(k) <= 53)) return kNum;
  int shift = int(k);
  bool left = Left ? shift >= 0 : shift <= 0;
  int by = std::abs(shift);
  if (!left) return Value::number(double(*a >> by));
  // A 48-bit value moved by up to 53 places needs at most 101 bits, so nothing is lost before the
  // range check: 1 << 47 passes and 1 << 48 gives Num.
  unsigned __int128 r = (unsigned __int128)(*a) << by;
  if (r >= (unsigned __int128)(1) << 48) return kNum;
  return Value::number(double(std::uint64_t(r)));
}

// ---------------------------------------------------------------------------
// Bessel functions

using BesselRule = NumberResult (*)(double, std::uint32_t);

// Sums the power series. The first loop builds (x/2)^n / n! factor by factor, without a separate
// power or factorial that could overflow; each later term follows from the one before. For x = 2
// and n = 0 the terms are 1, 1, 1/4, 1/36.
NumberResult bessel_i(double x, std::uint32_t n) {
  double y = x / 2;
  double term = 1;
  for (std::uint32_t j = 1; j <= n; ++j) term = term * y / j;
  double sum = term;
  for (int k = 1; k <= 99999; ++k) {
    term = term * y * y / ((double(n) + k) * k);
    sum += term;
    // Terms share one sign, so nothing cancels and a relatively tiny term means the sum has
    // settled. A zero term also stops the loop, and an infinite sum is left to bessel_rule.
    if (std::fabs(term) <= 1e-17 * std::fabs(sum) || !std::isfinite(sum)) break;
  }
  return sum;
}

// Miller's backward recurrence: entry k is J_k(x) for x > 0. When an entry
// passes 1e250, it and every entry above it are scaled by 1e-250; the
// recurrence reads only the two newest entries, so the older ones take their
// factors at the end, which keeps the work linear in the list's length.
std::vector<double> bessel_j_list(double x, std::uint32_t n) {
  // The recurrence has to start well above both the order and x to be accurate on the way down.
  // For x = 1 and n = 0, m is 1 and h goes from 33 to the even 32. Since h exceeds n, callers can
  // index entry n.
  double m = std::max(double(n), std::trunc(x));
  auto h = std::size_t(std::trunc(std::sqrt(160 * x * m) + m + 20));
  h -= h % 2;
  std::vector<double> j(h + 2, 0.0);
  std::vector<std::size_t> deferred;  // entries from here on take one more factor
  // The seed's size is arbitrary, because the final division by w removes any common factor. Entry
  // h + 1 stays zero as the second seed.
  j[h] = 1;
  for (std::size_t i = h; i >= 1; --i) {
    j[i - 1] = (2.0 * double(i) / x) * j[i] - j[i + 1];
    if (!std::isfinite(j[i - 1])) return std::vector<double>(h + 2, std::nan(""));  // beyond rescue: #NUM!
    if (std::fabs(j[i - 1]) > 1e250) {
      j[i - 1] *= 1e-250;
      j[i] *= 1e-250;
      if (i + 1 < j.size()) deferred.push_back(i + 1);
    }
  }
  // If scaling happened at i = 50 and then at i = 20, the thresholds are 51 and 21: entries up to
  // 20 take no factor here, 21 to 50 take one, and those from 51 take two.
  std::size_t pending = deferred.size();  // thresholds in descending order
  std::size_t factors = 0;
  for (std::size_t k = 0; k < j.size(); ++k) {
    while (pending > 0 && deferred[pending - 1] <= k) {
      ++factors;
      --pending;
    }
    for (std::size_t f = 0; f < factors && j[k] != 0; ++f) j[k] *= 1e-250;
  }
  // Uses the identity J_0 + 2(J_2 + J_4 + ...) = 1 to find the true scale.
  double w = j[0];
  for (std::size_t k = 2; k <= h; k += 2) w += 2 * j[k];
  for (double& e : j) e /= w;
  return j;
}

NumberResult bessel_j(double x, std::uint32_t n) {
  // Zero is answered directly because the recurrence divides by x.
  if (x == 0) return n == 0 ? 1.0 : 0.0;
  std::vector<double> j = bessel_j_list(std::fabs(x), n);
  double r = j[n];
  return x < 0 && n % 2 == 1 ? -r : r;
}

// Gets orders 0 and 1 from series over the J entries, then climbs to order n by forward
// recurrence, which is stable for Y though not for J. For n = 2 the climb takes one step: (2/x) *
// y1 - y0.
NumberResult bessel_y(double x, std::uint32_t n) {
  if (x <= 0) return kNum;
  std::vector<double> j = bessel_j_list(x, n);
  std::size_t h = j.size() - 2;
  double l = std::log(x / 2) + 0.5772156649015329, c = 0.6366197723675814;
  double s0 = 0, s1 = 0;
  for (std::size_t k = 1; k <= h / 2; ++k) {
    double sign = k % 2 ? -1.0 : 1.0;
    s0 += sign * j[2 * k] / double(k);
    if (2 * k + 1 < j.size()) s1 += sign * double(2 * k + 1) * j[2 * k + 1] / (double(k) * double(k + 1));
  }
  double y0 = c * (l * j[0] - 2 * s0);
  double y1 = c * ((l - 1) * j[1] - j[0] / x - s1);
  if (n == 0) return y0;
  for (std::uint32_t k = 1; k < n; ++k) {
    double next = (2.0 * k / x) * y1 - y0;
    y0 = y1;
    y1 = next;
  }
  return y1;
}

// Applies the trapezoid rule to the integral of exp(-x cosh t) cosh(nt) from t = 0. The starting
// sum is the half-weighted first point, and the step shrinks for large arguments: x = 10000 with n
// = 0 gives 0.005 instead of 0.1.
NumberResult bessel_k(double x, std::uint32_t n) {
  if (x <= 0) return kNum;
  double dn = n;
  double h = std::min(0.5 / std::pow(dn * dn + x * x, 0.25), 0.1);
  double sum = std::exp(-x) / 2, previous = INFINITY;
  for (int i = 1; i <= 999999; ++i) {
    double t = i * h, c = std::cosh(t);
    // The cosh factor is merged into the exponents, so it cannot overflow alone while the product
    // is still moderate.
    double term = (std::exp(dn * t - x * c) + std::exp(-dn * t - x * c)) / 2;
    sum += term;
    if (term <= 1e-17 * sum && term < previous) break;
    previous = term;
  }
  return h * sum;
}

template <BesselRule Rule>
KernelResult bessel_rule(std::span<const Value> v) {
  auto x = read_number(v[0]);
  if (!x) return std::unexpected(x.error());
  auto n = read_number(v[1]);
  if (!n) return std::unexpected(n.error());
  // Truncation comes before the sign test, so 2.9 means order 2 and -0.5 means order 0.
  double order = std::trunc(*n);
  if (order < 0) return kNum;
  if (std::fabs(*x) > 100000 || order > 10000) return kNum;
  auto r = Rule(*x, std::uint32_t(order));
  if (!r) return std::unexpected(r.error());
  return finite_or_num(*r);
}

template <KernelResult (*Rule)(std::span<const Value>)>
Operand lifted(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return Rule(v); });
}

constexpr Binding kHandlers[] = {
    {"BITAND", lifted<bitwise_rule<BitOp::And>>},
    {"BITOR", lifted<bitwise_rule<BitOp::Or>>},
    {"BITXOR", lifted<bitwise_rule<BitOp::Xor>>},
    {"BITLSHIFT", lifted<shift_rule<true>>},
    {"BITRSHIFT", lifted<shift_rule<false>>},
    {"BESSELI", lifted<bessel_rule<bessel_i>>},
    {"BESSELJ", lifted<bessel_rule<bessel_j>>},
    {"BESSELK", lifted<bessel_rule<bessel_k>>},
    {"BESSELY", lifted<bessel_rule<bessel_y>>},
};

}  // namespace

std::span<const Binding> engineering_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
