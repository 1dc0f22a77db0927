// Discrete distributions: Poisson, binomial (masses, cumulative values,
// ranges of outcomes and the critical value), negative binomial and
// hypergeometric, on the special functions.

#include <cmath>
#include <limits>

#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/special.hpp"

namespace tabrix_kern::functions {
namespace {

using Args = std::span<const double>;

NumberResult num_error() { return std::unexpected(ErrorCode::Num); }
// Gives exactly 0 when the count is 0, so that 0 times ln 0 does not turn a mass into NaN at p = 0
// or p = 1.
double times(double a, double b) { return a == 0 ? 0 : a * b; }

// ln C(n, k): an exact product up to 1000 trials, the gamma function beyond.
double ln_choose(double n, double k) {
  if (n <= 1000 && k >= 0 && k <= n) {
    // Uses the symmetry of the coefficient to shorten the product: C(5, 3) runs 2 steps, 5 and
    // then 5 * 4 / 2 = 10.
    double m = std::fmin(k, n - k);
    double f = 1;
    for (double i = 0; i < m; ++i) f = f * (n - i) / (i + 1);
    return std::log(std::round(f));
  }
  return ln_gamma(n + 1) - ln_gamma(k + 1) - ln_gamma(n - k + 1);
}

// Adds logarithms and exponentiates once, so large coefficients and tiny powers do not overflow or
// underflow separately.
double binomial_mass(double k, double n, double p) {
  return std::exp(ln_choose(n, k) + times(k, std::log(p)) + times(n - k, std::log1p(-p)));
}

// The cumulative binomial for checked arguments.
double binomial_cumulative(double s, double n, double p) {
  // With s = n the first beta parameter would be 0, so the certain case is answered directly.
  if (s == n) return 1;
  return regularized_beta(n - s, s + 1, 1 - p, p);
}

NumberResult r_poisson(Args v) {
  double k = std::trunc(v[0]), mean = v[1];
  if (k < 0 || mean < 0) return num_error();
  // The chance of at most k events equals the upper incomplete gamma function at k + 1.
  if (v[2] != 0) return regularized_gamma(k + 1, mean).q;
  return std::exp(times(k, std::log(mean)) - mean - ln_gamma(k + 1));
}

NumberResult r_binom_dist(Args v) {
  double s = std::trunc(v[0]), n = std::trunc(v[1]), p = v[2];
  if (s < 0 || s > n) return num_error();
  if (p < 0 || p > 1) return num_error();
  if (v[3] != 0) return binomial_cumulative(s, n, p);
  return binomial_mass(s, n, p);
}

NumberResult r_binom_dist_range(Args v) {
  double n = std::trunc(v[0]), p = v[1], s = std::trunc(v[2]);
  // NaN marks an omitted upper bound, which then means the single outcome s.
  double s2 = std::isnan(v[3]) ? s : std::trunc(v[3]);
  if (s2 > n || p < 0 || p > 1 || s < 0 || s > s2) return num_error();
  // Wide ranges take the difference of two cumulative values instead of summing more than 100000
  // masses.
  if (s2 - s > 100000) {
    double below = s - 1 < 0 ? 0 : binomial_cumulative(s - 1, n, p);
    return binomial_cumulative(s2, n, p) - below;
  }
  double sum = -0.0;
  for (double k = s; k <= s2; ++k) sum += binomial_mass(k, n, p);
  return sum;
}

// Finds the smallest count whose cumulative probability reaches alpha.
NumberResult r_binom_inv(Args v) {
  double n = std::trunc(v[0]), p = v[1], alpha = v[2];
  if (n < 0) return num_error();
  if (p < 0 || p > 1) return num_error();
  if (alpha < 0 || alpha > 1) return num_error();
  // Lowers the target slightly, so a cumulative value that misses alpha only by rounding still
  // counts as reaching it.
  double a = alpha * 0.999999999999;
  if (binomial_cumulative(0, n, p) >= a) return 0.0;
  if (n <= 1) return n;
  double lo = 0, hi = n;
  // Bisection: the cumulative value is below the target at lo and reaches it at hi, which holds at
  // first because it is 1 at n.
  while (hi - lo > 1) {
    double mid = std::floor((lo + hi) / 2);
    if (binomial_cumulative(mid, n, p) < a)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

template <bool AlwaysMass>
NumberResult r_negbinom(Args v) {
  double f = std::trunc(v[0]), s = std::trunc(v[1]), p = v[2];
  if (f < 0 || s < 1) return num_error();
  if (p < 0 || p > 1) return num_error();
  if (!AlwaysMass && v[3] != 0) return regularized_beta(s, f + 1, p, 1 - p);
  return std::exp(s * std::log(p) + ln_choose(f + s - 1, s - 1) + times(f, std::log1p(-p)));
}

template <bool AlwaysMass>
NumberResult r_hypgeom(Args v) {
  double k = std::trunc(v[0]), n = std::trunc(v[1]), big_k = std::trunc(v[2]), big_n = std::trunc(v[3]);
  // Fewest successes a sample can hold: drawing 5 of 10 with 8 successes leaves room for only 2
  // failures, so at least 3.
  double lower = std::fmax(0, n - big_n + big_k);
  if (k < lower || n <= 0 || k > std::fmin(n, big_k) || big_k <= 0 || n > big_n || big_k > big_n ||
      k - lower > 10000000)
    return num_error();
  auto mass = [&](double i) {
    return std::exp(ln_choose(big_k, i) + ln_choose(big_n - big_k, n - i) - ln_choose(big_n, n));
  };
  if (AlwaysMass || v[4] == 0) return mass(k);
  double sum = -0.0;
  for (double i = lower; i < k; ++i) sum += mass(i);
  return sum + mass(k);
}

constexpr double kZeros[9] = {};
// Zero is a valid upper bound, so the omitted fourth argument needs NaN as its marker.
constexpr double kRange[4] = {0, 0, 0, std::numeric_limits<double>::quiet_NaN()};

template <NaryRule Rule, const auto& Defaults = kZeros>
Operand lifted(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, Defaults, Rule);
}

constexpr Binding kHandlers[] = {
    {"POISSON.DIST", lifted<r_poisson>},
    {"POISSON", lifted<r_poisson>},
    {"BINOM.DIST", lifted<r_binom_dist>},
    {"BINOMDIST", lifted<r_binom_dist>},
    {"BINOM.DIST.RANGE", lifted<r_binom_dist_range, kRange>},
    {"BINOM.INV", lifted<r_binom_inv>},
    {"CRITBINOM", lifted<r_binom_inv>},
    {"NEGBINOM.DIST", lifted<r_negbinom<false>>},
    {"NEGBINOMDIST", lifted<r_negbinom<true>>},
    {"HYPGEOM.DIST", lifted<r_hypgeom<false>>},
    {"HYPGEOMDIST", lifted<r_hypgeom<true>>},
};

}  // namespace

std::span<const Binding> discrete_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
