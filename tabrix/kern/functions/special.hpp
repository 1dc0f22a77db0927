#pragma once
// The special functions behind the probability distributions, GAMMA,
// GAMMALN and the error functions: the logarithm of the gamma function, the
// regularized incomplete gamma and beta functions, and the quantiles found
// by bracketing and bisection.

#include <expected>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern::functions {

// ln |Gamma(x)|; infinite at 0 and the negative whole numbers.
double ln_gamma(double x);

struct GammaPair {
  double p;  // lower regularized
  double q;  // upper regularized
};
GammaPair regularized_gamma(double a, double x);
// The same with ln_gamma(a) computed once by the caller, for searches that
// evaluate one shape many times.
GammaPair regularized_gamma(double a, double x, double ln_gamma_a);

// I(x; a, b); y is 1 - x as the caller computed it.
double regularized_beta(double a, double b, double x, double y);

// The standard normal distribution function and density.
double normal_cdf(double z);
double normal_density(double z);
// The two-tailed Student t probability: P(|T| >= |t|).
double t_two_tailed(double t, double df);

using Quantile = std::expected<double, ErrorCode>;
Quantile normal_quantile(double p);
Quantile t_quantile(double p, double df);
Quantile chisq_quantile(double p, double df, bool right_tail);
Quantile f_quantile(double p, double df1, double df2, bool right_tail);
Quantile gamma_quantile(double p, double alpha, double beta);
Quantile beta_quantile(double p, double alpha, double beta, double lower, double upper);

// Where the monotone condition starts to hold for c >= 0: doubling, then
// bisection down to adjacent numbers; #NUM! when no bracket below 1e300.
template <class Holds>
Quantile inverse_search(Holds holds) {
  double lo = 0, step = 1, hi = 0;
  for (;;) {
    double c = lo + step;
    if (holds(c)) {
      hi = c;
      break;
    }
    if (c > 1e300) return std::unexpected(ErrorCode::Num);
    lo = c;
    step *= 2;
  }
  for (int i = 0; i < 2100; ++i) {
    double mid = lo + (hi - lo) * 0.5;
    if (mid <= lo || mid >= hi) break;
    if (holds(mid))
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

}  // namespace tabrix_kern::functions
