// Continuous distributions: normal, log-normal, Student t, chi-squared, F,
// gamma, beta, exponential and Weibull with their inverses, the confidence
// half-widths, and the tests CHISQ.TEST, F.TEST, T.TEST and Z.TEST.
//
// [SECTION] rules
// [SECTION] tests over ranges
// [SECTION] handlers

#include <cmath>

#include "tabrix/kern/functions/special.hpp"
#include "tabrix/kern/functions/statistics.hpp"

namespace tabrix_kern::functions {
namespace {

// Evaluates continuous distributions, their inverses and four significance tests. The lifted rules
// check their parameters, then pass standardised arguments to shared functions for the normal,
// gamma, beta and Student t cases; most densities with gamma terms are summed as logarithms and
// exponentiated once. A nonzero flag selects the cumulative value over the density, and template
// switches cover names that lack the flag or want the other tail. The tests read whole ranges,
// reduce them to a statistic with its degrees of freedom, and use the same tail functions.
constexpr double kPi = 3.141592653589793;
using Args = std::span<const double>;

NumberResult num_error() { return std::unexpected(ErrorCode::Num); }
// Passes a quantile's value or its error code on as a rule result.
NumberResult from(Quantile q) {
  if (!q) return std::unexpected(q.error());
  return *q;
}
// a x b, exactly 0 when a is 0 (so 0 x ln 0 does not spoil a density at 0).
double times(double a, double b) { return a == 0 ? 0 : a * b; }

// ---------------------------------------------------------------------------
// [SECTION] rules
// ---------------------------------------------------------------------------

NumberResult r_norm_dist(Args v) {
  double x = v[0], mean = v[1], sd = v[2];
  if (sd <= 0) return num_error();
  double z = (x - mean) / sd;
  // The density is divided by sd because z is measured in units of sd; the cumulative value needs
  // no such factor.
  return v[3] != 0 ? normal_cdf(z) : normal_density(z) / sd;
}
NumberResult r_norm_s_dist(Args v) { return v[1] != 0 ? normal_cdf(v[0]) : normal_density(v[0]); }
NumberResult r_normsdist(Args v) { return normal_cdf(v[0]); }
NumberResult r_phi(Args v) { return normal_density(v[0]); }
NumberResult r_gauss(Args v) {
  // Computes the area between 0 and z directly, which keeps digits near 0 that subtracting 0.5
  // from the cumulative value would lose. The square drops the sign, so the next line restores it.
  double half = regularized_gamma(0.5, v[0] * v[0] / 2).p / 2;
  return v[0] < 0 ? -half : half;
}
NumberResult r_norm_inv(Args v) {
  if (v[2] <= 0) return num_error();
  auto q = normal_quantile(v[0]);
  if (!q) return std::unexpected(q.error());
  // Scales the standard quantile: probability 0.5 has quantile 0 and returns the mean.
  return v[1] + v[2] * *q;
}
NumberResult r_norm_s_inv(Args v) { return from(normal_quantile(v[0])); }

// A log-normal value is a normal one after taking the logarithm, so x must be positive. The
// density divides by x as well as sd because of that change of variable.
template <bool AlwaysCumulative>
NumberResult r_lognorm_dist(Args v) {
  double x = v[0], mean = v[1], sd = v[2];
  if (x <= 0 || sd <= 0) return num_error();
  double w = (std::log(x) - mean) / sd;
  if (AlwaysCumulative || v[3] != 0) return normal_cdf(w);
  return normal_density(w) / (x * sd);
}
NumberResult r_lognorm_inv(Args v) {
  if (v[2] <= 0) return num_error();
  auto q = normal_quantile(v[0]);
  if (!q) return std::unexpected(q.error());
  // The normal inverse on the log scale, taken back by the exponential, so the result is positive.
  return std::exp(v[1] + v[2] * *q);
}

// Half-width of a confidence interval for a mean, from the Student t or the normal quantile.
template <bool Student>
NumberResult r_confidence(Args v) {
  double alpha = v[0], sd = v[1], n = std::trunc(v[2]);
  if (!(alpha > 0 && alpha < 1 && sd > 0 && n >= 1)) return num_error();
  Quantile q;
  if (Student) {
    // One observation leaves 0 degrees of freedom, which has its own error, #DIV/0!, only in the
    // Student case.
    if (n == 1) return std::unexpected(ErrorCode::Div0);
    q = t_quantile(alpha / 2, n - 1);
  } else {
    q = normal_quantile(alpha / 2);
  }
  if (!q) return std::unexpected(q.error());
  // The quantile at alpha / 2 is negative, hence the minus. Alpha 0.05, sd 2 and n 16 give about 2
  // * 1.96 / 4 = 0.98.
  return sd * -*q / std::sqrt(n);
}

// Half the two-tailed probability lies on each side, so a positive x takes the complement and any
// other x takes the half itself.
double t_cumulative(double x, double df) {
  double a = t_two_tailed(x, df);
  return x > 0 ? 1 - a / 2 : a / 2;
}
NumberResult r_t_dist(Args v) {
  double x = v[0], df = std::trunc(v[1]);
  if (df < 1) return num_error();
  if (v[2] != 0) return t_cumulative(x, df);
  return std::exp(ln_gamma((df + 1) / 2) - ln_gamma(df / 2) - std::log(kPi * df) / 2 -
                  std::log1p(x * x / df) * (df + 1) / 2);
}
NumberResult r_t_dist_2t(Args v) {
  double x = v[0], df = std::trunc(v[1]);
  if (x < 0 || df < 1) return num_error();
  return t_two_tailed(x, df);
}
NumberResult r_t_dist_rt(Args v) {
  double df = std::trunc(v[1]);
  if (df < 1) return num_error();
  // By symmetry the right tail at x is the left tail at -x, which avoids subtracting a value close
  // to 1.
  return t_cumulative(-v[0], df);
}
NumberResult r_tdist(Args v) {
  double x = v[0], df = std::trunc(v[1]), tails = std::trunc(v[2]);
  if (x < 0 || df < 1 || (tails != 1 && tails != 2)) return num_error();
  // One tail is half the two-tailed probability, two tails the whole of it.
  return tails * t_two_tailed(x, df) / 2;
}
NumberResult r_t_inv(Args v) { return from(t_quantile(v[0], std::trunc(v[1]))); }
// Looks up the lower quantile at half the probability and negates it, since the two cut-off points
// are symmetric about 0.
NumberResult r_t_inv_2t(Args v) {
  if (!(v[0] > 0 && v[0] <= 1)) return num_error();
  auto q = t_quantile(v[0] / 2, std::trunc(v[1]));
  if (!q) return std::unexpected(q.error());
  // At probability 1 the quantile is 0, and negating it would return -0.0.
  return *q == 0 ? 0.0 : -*q;
}

NumberResult r_chisq_dist(Args v) {
  double x = v[0], df = std::trunc(v[1]);
  if (df < 1 || x < 0) return num_error();
  if (v[2] != 0) return regularized_gamma(df / 2, x / 2).p;
  // With df = 2 the power of x is 0, and times keeps that term at 0 even at x = 0, where the
  // density is 0.5.
  return std::exp(-(df / 2) * 0.6931471805599453 - x / 2 + times(df / 2 - 1, std::log(x)) - ln_gamma(df / 2));
}
NumberResult r_chisq_dist_rt(Args v) {
  double x = v[0], df = std::trunc(v[1]);
  if (x < 0 || df < 1) return num_error();
  // Takes the upper tail directly rather than as 1 minus the lower one, so very small
  // probabilities keep their digits.
  return regularized_gamma(df / 2, x / 2).q;
}
// The flag says whether the given probability is a right tail, so one rule serves the left-tail
// and right-tail names.
template <bool Right>
NumberResult r_chisq_inv(Args v) {
  return from(chisq_quantile(v[0], std::trunc(v[1]), Right));
}

NumberResult r_f_dist(Args v) {
  double x = v[0], d1 = std::trunc(v[1]), d2 = std::trunc(v[2]);
  if (x < 0 || d1 < 1 || d2 < 1) return num_error();
  if (v[3] != 0) {
    // The two fractions over s add up to 1. Both are passed, so the beta function need not form a
    // complement by subtraction.
    double s = d1 * x + d2;
    return regularized_beta(d1 / 2, d2 / 2, d1 * x / s, d2 / s);
  }
  return std::exp((d1 / 2) * std::log(d1 / d2) + times(d1 / 2 - 1, std::log(x)) -
                  std::log1p(d1 * x / d2) * (d1 + d2) / 2 -
                  (ln_gamma(d2 / 2) + ln_gamma(d1 / 2) - ln_gamma(d1 / 2 + d2 / 2)));
}
NumberResult r_f_dist_rt(Args v) {
  double x = v[0], d1 = std::trunc(v[1]), d2 = std::trunc(v[2]);
  if (x < 0 || d1 < 1 || d2 < 1) return num_error();
  double s = d1 * x + d2;
  // The right tail swaps the parameters and the two fractions of the cumulative case in r_f_dist.
  return regularized_beta(d2 / 2, d1 / 2, d2 / s, d1 * x / s);
}
template <bool Right>
NumberResult r_f_inv(Args v) {
  return from(f_quantile(v[0], std::trunc(v[1]), std::trunc(v[2]), Right));
}

NumberResult r_gamma_dist(Args v) {
  double x = v[0], alpha = v[1], beta = v[2];
  if (x < 0 || alpha <= 0 || beta <= 0) return num_error();
  if (v[3] != 0) return regularized_gamma(alpha, x / beta).p;
  // With alpha = 1 the power term is 0 even at x = 0, so the density there is 1 / beta.
  return std::exp(times(alpha - 1, std::log(x)) - x / beta - alpha * std::log(beta) - ln_gamma(alpha));
}
NumberResult r_gamma_inv(Args v) { return from(gamma_quantile(v[0], v[1], v[2])); }

// Shared by the names with and without a cumulative flag. It maps x from [lo, hi] to [0, 1] and
// rejects values outside.
NumberResult beta_rule(double x, double alpha, double beta, bool cumulative, double lo, double hi) {
  if (lo >= hi || alpha <= 0 || beta <= 0 || x < lo || x > hi) return num_error();
  // w is the complement of u but comes from hi - x, which stays accurate close to the upper bound.
  // For x = 3 on [2, 6], u is 0.25 and w is 0.75.
  double u = (x - lo) / (hi - lo), w = (hi - x) / (hi - lo);
  if (cumulative) return regularized_beta(alpha, beta, u, w);
  return std::exp(times(alpha - 1, std::log(u)) + times(beta - 1, std::log(w)) -
                  (ln_gamma(beta) + ln_gamma(alpha) - ln_gamma(alpha + beta))) /
         (hi - lo);
}
NumberResult r_beta_dist(Args v) { return beta_rule(v[0], v[1], v[2], v[3] != 0, v[4], v[5]); }
// This form has no cumulative flag, so its bounds sit one place earlier than in BETA.DIST.
NumberResult r_betadist(Args v) { return beta_rule(v[0], v[1], v[2], true, v[3], v[4]); }
NumberResult r_beta_inv(Args v) { return from(beta_quantile(v[0], v[1], v[2], v[3], v[4])); }

NumberResult r_expon_dist(Args v) {
  double x = v[0], lambda = v[1];
  if (x < 0 || lambda <= 0) return num_error();
  // expm1 keeps the digits of small probabilities, where 1 - exp would cancel.
  if (v[2] != 0) return -std::expm1(-lambda * x);
  return lambda * std::exp(-lambda * x);
}
NumberResult r_weibull_dist(Args v) {
  double x = v[0], alpha = v[1], beta = v[2];
  if (x < 0 || alpha <= 0 || beta <= 0) return num_error();
  // The cumulative value and the density share this exponent. With alpha = 1 it is x / beta, the
  // exponential case.
  double c = std::pow(x / beta, alpha);
  if (v[3] != 0) return -std::expm1(-c);
  return (alpha / beta) * std::exp(times(alpha - 1, std::log(x / beta)) - c);
}

// ---------------------------------------------------------------------------
// [SECTION] tests over ranges
// ---------------------------------------------------------------------------

Operand result_operand(NumberResult r) {
  if (!r) return error_operand(r.error());
  return finite_or_num(*r);
}

// Sums (actual - expected) squared over expected and returns the upper chi-squared tail. The two
// ranges must agree in rows and in columns, not just in cell count.
Operand fn_chisq_test(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr actual = to_array(ctx, evaluate(ctx, args[0]));
  ArrayPtr expected = to_array(ctx, evaluate(ctx, args[1]));
  if (actual->rows != expected->rows || actual->cols != expected->cols) return error_operand(ErrorCode::NA);
  double statistic = -0.0;
  for (std::size_t i = 0; i < actual->values.size(); ++i) {
    const Value &a = actual->values[i], &e = expected->values[i];
    // A pair is skipped unless both cells are numbers. The degrees of freedom below still come
    // from the full shape.
    if (!a.is_number() || !e.is_number()) continue;
    if (e.as_number() == 0) return error_operand(ErrorCode::Div0);
    double d = a.as_number() - e.as_number();
    statistic += d * d / e.as_number();
  }
  double rows = actual->rows, cols = actual->cols;
  // A table loses one row and one column, so 3 by 4 gives 6. A single row or column loses one
  // cell, so 1 by 5 gives 4, and a single cell gives 0 and is refused.
  double df = (rows >= 2 && cols >= 2) ? (rows - 1) * (cols - 1) : rows * cols - 1;
  if (df == 0) return error_operand(ErrorCode::NA);
  return finite_or_num(regularized_gamma(df / 2, statistic / 2).q);
}

// Mean and variance with n - 1 in the denominator; #DIV/0! below two numbers.
struct Moments {
  double n, mean, var;
};
std::expected<Moments, ErrorCode> moments(std::span<const double> xs) {
  auto var = variance(xs, 1);
  if (!var) return std::unexpected(var.error());
  // The average is dereferenced without a check, which relies on the variance above having already
  // refused a list that is too short.
  return Moments{double(xs.size()), *average_of(xs), *var};
}

// Two-sided test that two samples have the same variance. Errors in the first range are reported
// before those in the second.
Operand fn_f_test(EvalContext& ctx, std::span<const Node> args) {
  auto first = collect_numbers(ctx, args.subspan(0, 1));
  if (!first) return error_operand(first.error());
  auto second = collect_numbers(ctx, args.subspan(1, 1));
  if (!second) return error_operand(second.error());
  auto m1 = moments(*first);
  if (!m1) return error_operand(m1.error());
  auto m2 = moments(*second);
  if (!m2) return error_operand(m2.error());
  if (m1->var == 0 || m2->var == 0) return error_operand(ErrorCode::Div0);
  double t = m2->n - 1, u = (m1->n - 1) * m1->var / m2->var;
  // Right tail of the F distribution at the ratio of the first variance to the second, written as
  // in r_f_dist_rt but scaled by the second variance.
  double w = regularized_beta((m2->n - 1) / 2, (m1->n - 1) / 2, t / (t + u), u / (t + u));
  // Doubles the smaller tail, so swapping the ranges gives the same probability: a tail of 0.9
  // becomes 2 * 0.1 = 0.2.
  double r = std::isnan(1 - w) ? w : 2 * std::fmin(w, 1 - w);
  return finite_or_num(r);
}

// Tails and type are evaluated and checked before the ranges, so their errors come first. Type 1
// is paired, 2 assumes equal variances and 3 does not.
Operand fn_t_test(EvalContext& ctx, std::span<const Node> args) {
  auto tails_arg = eval_number(ctx, args[2]);
  if (!tails_arg) return error_operand(tails_arg.error());
  auto type_arg = eval_number(ctx, args[3]);
  if (!type_arg) return error_operand(type_arg.error());
  double tails = std::trunc(*tails_arg), type = std::trunc(*type_arg);
  if (tails != 1 && tails != 2) return error_operand(ErrorCode::Num);
  if (type < 1 || type > 3) return error_operand(ErrorCode::Num);
  double t = 0, df = 0;
  if (type == 1) {
    auto pairs = eval_array_pair(ctx, args[0], &args[1]);
    if (!pairs) return error_operand(pairs.error());
    if (pairs->x.empty()) return error_operand(ErrorCode::Div0);
    std::vector<double> d(pairs->x.size());
    // The paired test becomes a one-sample test of the differences against 0.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = pairs->x[i] - pairs->y[i];
    auto m = moments(d);
    if (!m) return error_operand(m.error());
    t = m->mean / std::sqrt(m->var / m->n);
    df = m->n - 1;
  } else {
    auto first = collect_numbers(ctx, args.subspan(0, 1));
    if (!first) return error_operand(first.error());
    auto second = collect_numbers(ctx, args.subspan(1, 1));
    if (!second) return error_operand(second.error());
    auto m1 = moments(*first);
    if (!m1) return error_operand(m1.error());
    auto m2 = moments(*second);
    if (!m2) return error_operand(m2.error());
    double m = m1->mean - m2->mean;
    if (type == 2) {
      df = m1->n + m2->n - 2;
      // Weights each variance by its degrees of freedom to form one pooled estimate.
      t = m / std::sqrt((1 / m1->n + 1 / m2->n) * ((m1->n - 1) * m1->var + (m2->n - 1) * m2->var) / df);
    } else {
      double g1 = m1->var / m1->n, g2 = m2->var / m2->n;
      t = m / std::sqrt(g1 + g2);
      // Approximate degrees of freedom for unequal variances, generally not whole and deliberately
      // left untruncated here. With g1 = g2 = 1 and 10 values each it is 4 / (2 / 9) = 18.
      df = (g1 + g2) * (g1 + g2) / (g1 * g1 / (m1->n - 1) + g2 * g2 / (m2->n - 1));
    }
  }
  // Samples without any spread divide by 0, giving an infinite or NaN statistic, which is reported
  // as #DIV/0!.
  if (!std::isfinite(t)) return error_operand(ErrorCode::Div0);
  return finite_or_num(tails * t_two_tailed(t, df) / 2);
}

Operand fn_z_test(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args.subspan(0, 1));
  if (!numbers) return error_operand(numbers.error());
  auto x = eval_number(ctx, args[1]);
  if (!x) return error_operand(x.error());
  const double n = double(numbers->size());
  double s = 0;
  if (args.size() < 3 || args[2].kind() == NodeKind::Missing) {
    // Without a given sigma the sample's own deviation with n - 1 is used.
    auto sd = standard_deviation(*numbers, 1);
    if (!sd) return error_operand(sd.error());
    s = *sd;
  } else {
    auto sigma = eval_number(ctx, args[2]);
    if (!sigma) return error_operand(sigma.error());
    // The branch with a given sigma computes no deviation, so it must refuse an empty list itself
    // before the average is dereferenced.
    if (numbers->empty()) return error_operand(ErrorCode::Div0);
    s = *sigma;
  }
  double mean = *average_of(*numbers);
  // The difference is taken as x minus the mean, so the lower normal tail here is the chance of a
  // sample mean at least as large as the observed one.
  return result_operand(normal_cdf((*x - mean) / (s / std::sqrt(n))));
}

// ---------------------------------------------------------------------------
// [SECTION] handlers
// ---------------------------------------------------------------------------

constexpr double kZeros[9] = {};
// An omitted upper bound is 1, giving the standard interval [0, 1]. It is the sixth argument here
// and the fifth in the array below.
constexpr double kBetaDist[6] = {0, 0, 0, 0, 0, 1};
constexpr double kBetaInv[5] = {0, 0, 0, 0, 1};

// Takes the defaults by reference, so arrays of different lengths keep their size when handed to
// the lifting.
template <NaryRule Rule, const auto& Defaults = kZeros>
Operand lifted(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, Defaults, Rule);
}

// Older and dotted names share a rule where their arguments match; where the older form lacks a
// flag it has its own rule or template switch.
constexpr Binding kHandlers[] = {
    {"NORM.DIST", lifted<r_norm_dist>},
    {"NORMDIST", lifted<r_norm_dist>},
    {"NORM.S.DIST", lifted<r_norm_s_dist>},
    {"NORMSDIST", lifted<r_normsdist>},
    {"NORM.INV", lifted<r_norm_inv>},
    {"NORMINV", lifted<r_norm_inv>},
    {"NORM.S.INV", lifted<r_norm_s_inv>},
    {"NORMSINV", lifted<r_norm_s_inv>},
    {"PHI", lifted<r_phi>},
    {"GAUSS", lifted<r_gauss>},
    {"LOGNORM.DIST", lifted<r_lognorm_dist<false>>},
    {"LOGNORMDIST", lifted<r_lognorm_dist<true>>},
    {"LOGNORM.INV", lifted<r_lognorm_inv>},
    {"LOGINV", lifted<r_lognorm_inv>},
    {"CONFIDENCE", lifted<r_confidence<false>>},
    {"CONFIDENCE.NORM", lifted<r_confidence<false>>},
    {"CONFIDENCE.T", lifted<r_confidence<true>>},
    {"T.DIST", lifted<r_t_dist>},
    {"T.DIST.2T", lifted<r_t_dist_2t>},
    {"T.DIST.RT", lifted<r_t_dist_rt>},
    {"TDIST", lifted<r_tdist>},
    {"T.INV", lifted<r_t_inv>},
    {"T.INV.2T", lifted<r_t_inv_2t>},
    {"TINV", lifted<r_t_inv_2t>},
    {"CHISQ.DIST", lifted<r_chisq_dist>},
    {"CHISQ.DIST.RT", lifted<r_chisq_dist_rt>},
    {"CHIDIST", lifted<r_chisq_dist_rt>},
    {"CHISQ.INV", lifted<r_chisq_inv<false>>},
    {"CHISQ.INV.RT", lifted<r_chisq_inv<true>>},
    {"CHIINV", lifted<r_chisq_inv<true>>},
    {"F.DIST", lifted<r_f_dist>},
    {"F.DIST.RT", lifted<r_f_dist_rt>},
    {"FDIST", lifted<r_f_dist_rt>},
    {"F.INV", lifted<r_f_inv<false>>},
    {"F.INV.RT", lifted<r_f_inv<true>>},
    {"FINV", lifted<r_f_inv<true>>},
    {"GAMMA.DIST", lifted<r_gamma_dist>},
    {"GAMMADIST", lifted<r_gamma_dist>},
    {"GAMMA.INV", lifted<r_gamma_inv>},
    {"GAMMAINV", lifted<r_gamma_inv>},
    {"BETA.DIST", lifted<r_beta_dist, kBetaDist>},
    {"BETADIST", lifted<r_betadist, kBetaInv>},
    {"BETA.INV", lifted<r_beta_inv, kBetaInv>},
    {"BETAINV", lifted<r_beta_inv, kBetaInv>},
    {"EXPON.DIST", lifted<r_expon_dist>},
    {"EXPONDIST", lifted<r_expon_dist>},
    {"WEIBULL.DIST", lifted<r_weibull_dist>},
    {"WEIBULL", lifted<r_weibull_dist>},
    {"CHISQ.TEST", fn_chisq_test},
    {"CHITEST", fn_chisq_test},
    {"F.TEST", fn_f_test},
    {"FTEST", fn_f_test},
    {"T.TEST", fn_t_test},
    {"TTEST", fn_t_test},
    {"Z.TEST", fn_z_test},
    {"ZTEST", fn_z_test},
};

}  // namespace

std::span<const Binding> distribution_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
