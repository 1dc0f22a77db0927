/*
 * Evaluates the gamma and beta integrals by series and continued fractions and turns them into
 * probabilities and quantiles. ln_gamma gives the log scale factor of the incomplete functions,
 * and those return both tails or take the complement as an argument, so that a small tail is not
 * lost by subtracting from 1. The quantile functions check their arguments first, then look for
 * the point where a tail condition starts to hold: beta_quantile bisects 0 to 1 itself, the others
 * go through inverse_search. The one piece of shared state is the value ln_gamma_half keeps from
 * its first call.
 */
#include "tabrix/kern/functions/special.hpp"

#include <cmath>

namespace tabrix_kern::functions {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiny = 1e-300;
constexpr double kHuge = 1e300;

// Lanczos coefficients for g = 7, nine terms.
constexpr double kLanczos[9] = {0.99999999999980993,  676.5203681218851,     -1259.1392167224028,
                                771.32342877765313,   -176.61502916214059,   12.507343278686905,
                                -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7};

// The continued fraction of the incomplete beta function (modified Lentz);
// its value is 1 / result.
double beta_fraction(double a, double b, double x) {
  double f = 1, c = 1, d = 0;
  for (int i = 1; i <= 9999; ++i) {
    double m = double(i / 2);
    double coef = (i % 2 == 1) ? -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))
                               : m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
    d = 1 + coef * d;
    d = std::fabs(d) < kTiny ? kHuge : 1 / d;
    c = 1 + coef / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    f *= c * d;
    // The doubles next to 1 lie at least 1.1e-16 away, so this stops only once c * d rounds to
    // exactly 1; otherwise the cap of 9999 terms ends the loop.
    if (std::fabs(c * d - 1) < 1e-16) break;
  }
  return f;
}

}  // namespace

double ln_gamma(double x) {
  // Reflection recurses once at most, since 1 - x is then above 0.5. It keeps y at -0.5 or more
  // below, so no y + k in the sum is zero.
  if (x < 0.5) return std::log(kPi / std::fabs(std::sin(kPi * x))) - ln_gamma(1 - x);
  double y = x - 1;
  double t = y + 7.5;
  double s = kLanczos[0];
  for (int k = 1; k < 9; ++k) s += kLanczos[k] / (y + k);
  return 0.9189385332046727 + (y + 0.5) * std::log(t) - t + std::log(s);
}

GammaPair regularized_gamma(double a, double x) {
  if (x <= 0) return {0, 1};
  return regularized_gamma(a, x, ln_gamma(a));
}

GammaPair regularized_gamma(double a, double x, double ln_gamma_a) {
  if (x <= 0) return {0, 1};
  if (std::isinf(x)) return {1, 0};  // the limit every caller expects
  const double prefactor = std::exp(a * std::log(x) - x - ln_gamma_a);
  // The series converges fast here because x / ap is below 1 from the first step. With a = 1 and x
  // = 1 the terms 1, 1/2, 1/6 and so on sum to 1.718, and times exp(-1) that gives p = 0.632.
  if (x < a + 1) {
    double term = 1 / a, sum = term, ap = a;
    while (ap < a + 100000 && term > sum * 1e-17) {
      ap += 1;
      term = term * x / ap;
      sum += term;
    }
    double p = std::fmin(prefactor * sum, 1.0);
    return {p, 1 - p};
  }
  double b = x + 1 - a;
  double c = std::fabs(b) < kTiny ? kTiny : b;
  double d = 0, h = c;
  for (int i = 1; i <= 9999; ++i) {
    // With a = 1 the first an is 0, so h stays at x: for x = 3, q = 3 * exp(-3) / 3 = 0.0498.
    double an = -i * (i - a);
    double bn = x + 1 - a + 2.0 * i;
    d = an * d + bn;
    d = std::fabs(d) < kTiny ? kHuge : 1 / d;
    c = bn + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    h = h * c * d;
    if (std::fabs(c * d - 1) < 1e-16) break;
  }
  double q = std::fmin(prefactor / h, 1.0);
  return {1 - q, q};
}

double regularized_beta(double a, double b, double x, double y) {
  if (x <= 0) return 0;
  if (y <= 0) return 1;
  const double prefactor = std::exp(a * std::log(x) + b * std::log(y) - (ln_gamma(a) + ln_gamma(b) - ln_gamma(a + b)));
  // The fraction converges quickly below this bound; past it the mirrored form 1 - I(y; b, a) is
  // used. With a = b = 1 and x = 0.25 the fraction is 0.75 and the prefactor 0.1875, which gives
  // 0.25.
  if (x < (a + 1) / (a + b + 2)) return prefactor / (a * beta_fraction(a, b, x));
  return 1 - prefactor / (b * beta_fraction(b, a, y));
}

namespace {

// ln_gamma(1/2), as the Lanczos sum gives it.
double ln_gamma_half() {
  static const double value = ln_gamma(0.5);
  return value;
}

}  // namespace

double normal_cdf(double z) {
  double c = z / -1.4142135623730951;
  double e = regularized_gamma(0.5, c * c, ln_gamma_half()).q;
  // c has the opposite sign of z and e holds both tails together. For negative z the small tail is
  // returned directly and keeps its digits.
  return c >= 0 ? e / 2 : (2 - e) / 2;
}

double normal_density(double z) { return std::exp(-z * z / 2) / 2.5066282746310002; }

double t_two_tailed(double t, double df) {
  double t2 = t * t;
  return regularized_beta(df / 2, 0.5, df / (df + t2), t2 / (df + t2));
}

Quantile normal_quantile(double p) {
  if (!(p > 0 && p < 1)) return std::unexpected(ErrorCode::Num);
  double a = std::fmin(p, 1 - p);
  // Only p = 0.5 gets here. The search returns a number above 0, so the exact 0 needs its own
  // exit.
  if (a >= 0.5) return 0.0;
  const double lg = ln_gamma_half();
  // Searches the upper half with the smaller tail and restores the sign afterwards: p = 0.025 and
  // p = 0.975 both find 1.96, and the first is negated.
  auto hi = inverse_search([a, lg](double c) { return regularized_gamma(0.5, c * c / 2, lg).q / 2 <= a; });
  if (hi && p < 0.5) return -*hi;
  return hi;
}

Quantile t_quantile(double p, double df) {
  if (!(df >= 1 && p > 0 && p < 1)) return std::unexpected(ErrorCode::Num);
  if (p == 0.5) return 0.0;
  double a = std::fmin(p, 1 - p);
  auto hi = inverse_search([a, df](double c) { return t_two_tailed(c, df) / 2 <= a; });
  if (hi && p < 0.5) return -*hi;
  return hi;
}

Quantile chisq_quantile(double p, double df, bool right_tail) {
  if (!(p >= 0 && p <= 1 && df >= 1)) return std::unexpected(ErrorCode::Num);
  const double a = df / 2, lg = ln_gamma(a);
  Quantile hi;
  if (right_tail) {
    if (p >= 1) return 0.0;
    hi = inverse_search([a, p, lg](double c) { return regularized_gamma(a, c, lg).q <= p; });
  } else {
    if (p <= 0) return 0.0;
    hi = inverse_search([a, p, lg](double c) { return regularized_gamma(a, c, lg).p >= p; });
  }
  if (!hi) return hi;
  // The search ran on half the chi-square value, the argument regularized_gamma takes.
  return 2 * *hi;
}

Quantile f_quantile(double p, double df1, double df2, bool right_tail) {
  if (!(p >= 0 && p <= 1 && df1 >= 1 && df2 >= 1)) return std::unexpected(ErrorCode::Num);
  auto right = [df1, df2](double c) {
    // With df1 = df2 = 2 the right tail is 1 / (1 + c), so p = 0.05 gives c = 19.
    double s = df2 + df1 * c;
    return regularized_beta(df2 / 2, df1 / 2, df2 / s, df1 * c / s);
  };
  if (right_tail) {
    if (p >= 1) return 0.0;
    return inverse_search([&](double c) { return right(c) <= p; });
  }
  if (p <= 0) return 0.0;
  return inverse_search([&](double c) { return 1 - right(c) >= p; });
}

Quantile gamma_quantile(double p, double alpha, double beta) {
  if (!(p >= 0 && p < 1 && alpha > 0 && beta > 0)) return std::unexpected(ErrorCode::Num);
  if (p <= 0) return 0.0;
  const double lg = ln_gamma(alpha);
  auto hi = inverse_search([alpha, p, lg](double c) { return regularized_gamma(alpha, c, lg).p >= p; });
  if (!hi) return hi;
  return beta * *hi;
}

Quantile beta_quantile(double p, double alpha, double beta, double lower, double upper) {
  if (!(p > 0 && p <= 1)) return std::unexpected(ErrorCode::Num);
  if (!(alpha > 0) || !(beta > 0) || !(lower < upper)) return std::unexpected(ErrorCode::Num);
  // The condition fails at lo and holds at hi throughout, so hi is the answer once the two are
  // adjacent numbers.
  double lo = 0, hi = 1;
  for (int i = 0; i < 2100; ++i) {
    double mid = lo + (hi - lo) * 0.5;
    if (mid <= lo || mid >= hi) break;
    if (regularized_beta(alpha, beta, mid, 1 - mid) >= p)
      hi = mid;
    else
      lo = mid;
  }
  return lower + (upper - lower) * hi;
}

}  // namespace tabrix_kern::functions
