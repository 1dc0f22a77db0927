// The special functions and the distributions against Boost.Math over
// parameter grids. Each check prints the worst error it met; regions where
// the methods themselves lose digits (huge shapes, where the prefactor is a
// difference of large logarithms) carry their own measured bound.

#include <boost/math/distributions.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tabrix/kern/functions/special.hpp"
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

namespace bm = boost::math;
using namespace functions;

// Relative error, absolute below `floor` (near zeros of the function).
double error_of(double ours, double ref, double floor = 1e-300) {
  // Equal values leave early, which also covers two equal infinities: their difference would be
  // NaN.
  if (ours == ref) return 0;
  // With ours 1e-14, ref 0 and floor 1 the error is 1e-14; the default floor would turn the same
  // miss into 1e286.
  return std::fabs(ours - ref) / std::fmax(std::fabs(ref), floor);
}

// Keeps the largest error of one group of checks and the arguments that caused it. The verdict
// comes from the destructor, so a test only declares it and adds to it. Pass it by reference,
// since a copy would report a second time.
struct Worst {
  std::string name;
  double bound;
  double error = 0;
  std::string where;
  void add(double ours, double ref, const std::string& at, double floor = 1e-300) {
    // An infinite or NaN reference counts as no error, so such points do not take part in the
    // comparison.
    double e = std::isfinite(ref) ? error_of(ours, ref, floor) : 0;
    if (!(e <= error)) {
      error = e;
      where = at;
    }
  }
  // Only a non-fatal check fits here, as googletest does not allow the ASSERT macros in a
  // destructor.
  ~Worst() {
    std::printf("worst %-34s %.3g (bound %.0e) at %s\n", name.c_str(), error, bound, where.c_str());
    EXPECT_LE(error, bound) << name << " at " << where;
  }
};

// Arguments left out print as nan, so at(2.5) gives "(2.5, nan, nan)". Seventeen digits identify a
// double exactly, so a reported point can be repeated.
std::string at(double a, double b = NAN, double c = NAN) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g, %.17g)", a, b, c);
  return buf;
}

// The grid goes far past 171, where gamma itself overflows a double while its logarithm stays
// moderate.
const double kXs[] = {1e-8, 1e-3, 0.1, 0.5, 0.9, 1.5, 2.5, 3.7, 7.2, 15, 42.5, 99.9, 170.3, 700, 5e3, 1e4, 1e5};

TEST(SpecialAccuracy, LnGammaAndErrorFunctions) {
  Worst lg{"ln_gamma", 1e-13};
  // The logarithm of gamma is zero at 1 and 2, so a floor of 1 makes the error absolute for small
  // values such as -0.12 at 1.5.
  for (double x : kXs) lg.add(ln_gamma(x), bm::lgamma(x), at(x), 1.0);
  // Gamma has poles at zero and the negative integers, so these points lie between them. Where
  // gamma is negative, the value is the logarithm of its magnitude.
  for (double x : {-0.5, -1.5, -2.25, -7.3}) lg.add(ln_gamma(x), bm::lgamma(x), at(x), 1.0);
  Worst cdf{"normal_cdf", 1e-12};
  Worst pdf{"normal_density", 1e-13};
  // At -37 the distribution is about 6e-300, still above the default floor, so even the far tail
  // is judged by relative error.
  for (double z = -37; z <= 8.5; z += 0.37) {
    // Taking the reference from erfc keeps its digits in the left tail, where a difference from 1
    // would cancel.
    cdf.add(normal_cdf(z), 0.5 * bm::erfc(-z / std::sqrt(2.0)), at(z));
    pdf.add(normal_density(z), bm::pdf(bm::normal(), z), at(z));
  }
  Worst erfc{"erfc through Q(1/2, x^2)", 1e-12};
  for (double x = 0.05; x < 26; x *= 1.3) erfc.add(regularized_gamma(0.5, x * x).q, bm::erfc(x), at(x));
}

TEST(SpecialAccuracy, RegularizedGammaAndBeta) {
  const double shapes[] = {0.5, 1, 2.5, 10, 57.3, 300, 1e3};
  Worst p{"regularized_gamma P (a <= 1e3)", 1e-12};
  Worst q{"regularized_gamma Q (a <= 1e3)", 1e-12};
  Worst pb{"regularized_gamma P (a = 1e4)", 5e-11};
  for (double a : shapes)
    for (double f : {0.01, 0.3, 0.8, 0.95, 1.0, 1.05, 1.3, 2.0, 5.0}) {
      // The change from 0 to 1 happens around x = a over a width of about sqrt(a), so x is scaled
      // by the shape. For a = 300, the factors 0.95 and 1.05 give 285 and 315, within one
      // deviation of 17.
      double x = a * f;
      double rp = bm::gamma_p(a, x), rq = bm::gamma_q(a, x);
      auto ours = regularized_gamma(a, x);
      // Tiny references are left out: for a = 1000 and x = 10, P is near 1e-1571, which no double
      // can hold. P and Q are checked separately, because one minus the other would lose the small
      // one's digits.
      if (rp > 1e-250) p.add(ours.p, rp, at(a, x));
      if (rq > 1e-250) q.add(ours.q, rq, at(a, x));
    }
  // The deviation is 100 here, so these factors reach three deviations to either side of the
  // shape.
  for (double f : {0.97, 0.99, 1.0, 1.01, 1.03}) pb.add(regularized_gamma(1e4, 1e4 * f).p, bm::gamma_p(1e4, 1e4 * f), at(1e4, 1e4 * f));
  Worst i{"regularized_beta (a, b <= 1e3)", 1e-12};
  Worst ib{"regularized_beta (a, b = 1e4)", 5e-11};
  for (double a : {0.5, 1.0, 2.5, 10.0, 57.3, 300.0, 1e3})
    for (double b : {0.5, 1.0, 3.0, 20.0, 1e3})
      for (double x : {1e-4, 0.05, 0.2, 0.5, 0.7, 0.9, 0.999}) {
        double ref = bm::ibeta(a, b, x);
        // The function takes x and its complement as two arguments, which have to add up to 1.
        if (ref > 1e-250) i.add(regularized_beta(a, b, x, 1 - x), ref, at(a, b, x));
      }
  for (double x : {0.45, 0.5, 0.55}) ib.add(regularized_beta(1e4, 1e4, x, 1 - x), bm::ibeta(1e4, 1e4, x), at(1e4, 1e4, x));
}

TEST(SpecialAccuracy, Quantiles) {
  // The list has 0.5001 in place of 0.5, because the normal and t quantiles are zero at one half
  // and a relative error means nothing there.
  const double ps[] = {1e-12, 1e-6, 0.001, 0.025, 0.1, 0.3, 0.5001, 0.7, 0.9, 0.975, 0.999};
  Worst n{"normal_quantile", 1e-12};
  Worst t{"t_quantile (df <= 30)", 1e-12};
  Worst t_huge{"t_quantile (df 1e3 to 1e6)", 1e-9};
  Worst c{"chisq_quantile (df <= 1e6)", 1e-12};
  Worst f{"f_quantile (df <= 40)", 1e-12};
  Worst f_huge{"f_quantile (a df 1e3 or 1e4)", 1e-11};
  // The left tail is 1 - R(c): below p = 1e-6 the difference cancels.
  Worst f_left{"f_quantile left tail, p <= 1e-6", 1e-4};
  Worst g{"gamma_quantile (shape <= 1e3)", 1e-12};
  Worst b{"beta_quantile (shapes <= 1e3)", 1e-12};
  for (double p : ps) {
    n.add(*normal_quantile(p), bm::quantile(bm::normal(), p), at(p));
    // The t results from 1e3 degrees up go to the looser group, while chi-squared is held to 1e-12
    // over the whole list.
    for (double df : {1.0, 2.0, 5.0, 30.0, 1e3, 1e6}) {
      (df >= 1e3 ? t_huge : t).add(*t_quantile(p, df), bm::quantile(bm::students_t(df), p), at(p, df));
      c.add(*chisq_quantile(p, df, false), bm::quantile(bm::chi_squared(df), p), at(p, df));
      // True asks for the right tail. The reference uses Boost's complement, because 1 - p for p =
      // 1e-12 would keep only about four digits of p.
      c.add(*chisq_quantile(p, df, true), bm::quantile(bm::complement(bm::chi_squared(df), p)), at(p, df));
    }
    // The test on p comes first, so for the left tail 1e-12 with d1 = 1e4 lands in f_left. The
    // right tail does not go through that difference and keeps the tight bounds even for the
    // smallest p.
    for (double d1 : {1.0, 3.0, 40.0, 1e4})
      for (double d2 : {1.0, 7.0, 1e3}) {
        (p <= 1e-6 ? f_left : (d1 >= 1e3 || d2 >= 1e3) ? f_huge : f).add(*f_quantile(p, d1, d2, false), bm::quantile(bm::fisher_f(d1, d2), p), at(p, d1, d2));
        ((d1 >= 1e3 || d2 >= 1e3) ? f_huge : f).add(*f_quantile(p, d1, d2, true), bm::quantile(bm::complement(bm::fisher_f(d1, d2), p)), at(p, d1, d2));
      }
    for (double a : {0.5, 1.0, 4.5, 100.0, 1e3})
      g.add(*gamma_quantile(p, a, 2.0), bm::quantile(bm::gamma_distribution<>(a, 2.0), p), at(p, a));
    // The trailing 0 and 1 are the ends of the interval, matching the unit interval of Boost's
    // beta distribution.
    for (double a : {0.5, 2.0, 30.0, 1e3})
      for (double bb : {0.7, 5.0, 1e3})
        b.add(*beta_quantile(p, a, bb, 0, 1), bm::quantile(bm::beta_distribution<>(a, bb), p), at(p, a, bb));
  }
}

// Distribution functions through their formulas, all in one recalculation.
struct Batch {
  calc_testing::Book book;
  // The position in this list is also the sheet row of the formula, which is how check finds the
  // reference for a result.
  std::vector<std::pair<double, std::string>> expected;
  void add(std::string formula, double ref) {
    // The row comes from the size before the new entry is appended, and the formula is moved away
    // in the next statement, so these two lines cannot change places.
    book.put(0, std::uint32_t(expected.size()), 3, "=" + formula);
    expected.emplace_back(ref, std::move(formula));
  }
  // Call this once after the last add, as it recalculates the whole book. The ASSERT leaves the
  // function at the first result that is not a number, so the rows after it are not compared.
  void check(Worst& worst, double floor = 1e-300) {
    book.calc();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      Value v = cell_value(book.result, book.wb, 0, std::uint32_t(i), 3);
      ASSERT_TRUE(v.is_number()) << expected[i].second << " gave " << calc_testing::Book::text_of(v);
      worst.add(v.as_number(), expected[i].first, expected[i].second, floor);
    }
  }
};

std::string num(double x) {
  char buf[40];
  // The formula has to parse back to the same double that the reference was given; fewer digits
  // would shift the argument and show up as an error of the function.
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}
// For example, call("T.DIST", {"1", "4", "TRUE"}) gives T.DIST(1,4,TRUE); the equals sign is added
// by Batch.
std::string call(const char* name, std::initializer_list<std::string> args) {
  std::string s = std::string(name) + "(";
  bool first = true;
  for (const auto& a : args) {
    if (!first) s += ",";
    s += a;
    first = false;
  }
  return s + ")";
}

TEST(SpecialAccuracy, ContinuousLaws) {
  // Cases are sorted into three books by the accuracy they can reach, so each book can be checked
  // against its own bound.
  Batch batch, huge, huge_f;
  for (double x : {0.01, 0.4, 1.0, 2.5, 9.0})
    for (double df : {1.0, 4.0, 30.0, 1e3, 1e6}) {
      // Half a million as a beta shape: the prefactor's logarithms cancel.
      (df >= 1e3 ? huge : batch).add(call("T.DIST", {num(x), num(df), "FALSE"}), bm::pdf(bm::students_t(df), x));
      (df >= 1e3 ? huge : batch).add(call("T.DIST", {num(-x), num(df), "TRUE"}), bm::cdf(bm::students_t(df), -x));
      batch.add(call("CHISQ.DIST", {num(x * 3), num(df), "FALSE"}), bm::pdf(bm::chi_squared(df), x * 3));
      batch.add(call("CHISQ.DIST", {num(x * 3), num(df), "TRUE"}), bm::cdf(bm::chi_squared(df), x * 3));
      batch.add(call("LOGNORM.DIST", {num(x), "0.3", "1.2", "FALSE"}), bm::pdf(bm::lognormal(0.3, 1.2), x));
      batch.add(call("LOGNORM.DIST", {num(x), "0.3", "1.2", "TRUE"}), bm::cdf(bm::lognormal(0.3, 1.2), x));
      batch.add(call("EXPON.DIST", {num(x), "0.7", "TRUE"}), bm::cdf(bm::exponential(0.7), x));
      batch.add(call("EXPON.DIST", {num(x), "0.7", "FALSE"}), bm::pdf(bm::exponential(0.7), x));
      batch.add(call("WEIBULL.DIST", {num(x), "1.7", "2.1", "TRUE"}), bm::cdf(bm::weibull(1.7, 2.1), x));
      batch.add(call("WEIBULL.DIST", {num(x), "1.7", "2.1", "FALSE"}), bm::pdf(bm::weibull(1.7, 2.1), x));
    }
  // Here the second degrees of freedom alone decide the group, as d1 stays at 100 or below.
  for (double x : {0.05, 0.5, 1.0, 3.0})
    for (double d1 : {1.0, 5.0, 100.0})
      for (double d2 : {2.0, 30.0, 1e4}) {
        (d2 >= 1e3 ? huge_f : batch).add(call("F.DIST", {num(x), num(d1), num(d2), "FALSE"}), bm::pdf(bm::fisher_f(d1, d2), x));
        (d2 >= 1e3 ? huge_f : batch).add(call("F.DIST", {num(x), num(d1), num(d2), "TRUE"}), bm::cdf(bm::fisher_f(d1, d2), x));
      }
  for (double x : {0.1, 1.0, 7.5, 60.0})
    for (double a : {0.5, 2.0, 20.0, 1e3}) {
      batch.add(call("GAMMA.DIST", {num(x), num(a), "1.5", "FALSE"}), bm::pdf(bm::gamma_distribution<>(a, 1.5), x));
      batch.add(call("GAMMA.DIST", {num(x), num(a), "1.5", "TRUE"}), bm::cdf(bm::gamma_distribution<>(a, 1.5), x));
    }
  for (double x : {0.02, 0.3, 0.5, 0.85})
    for (double a : {0.5, 3.0, 40.0})
      for (double b : {0.8, 6.0, 200.0}) {
        batch.add(call("BETA.DIST", {num(x), num(a), num(b), "FALSE"}), bm::pdf(bm::beta_distribution<>(a, b), x));
        batch.add(call("BETA.DIST", {num(x), num(a), num(b), "TRUE"}), bm::cdf(bm::beta_distribution<>(a, b), x));
      }
  Worst worst{"continuous densities and distributions", 1e-12};
  // Below 1e-280 the error turns absolute, so a density of 1e-300 missed by its whole size counts
  // as 1e-20.
  batch.check(worst, 1e-280);
  Worst worst_huge{"Student t, df 1e3 to 1e6", 1e-9};
  huge.check(worst_huge, 1e-280);
  Worst worst_huge_f{"F, df2 = 1e4", 1e-11};
  huge_f.check(worst_huge_f, 1e-280);
}

TEST(SpecialAccuracy, DiscreteLaws) {
  Batch batch;
  for (double n : {5.0, 40.0, 1000.0})
    for (double p : {0.01, 0.3, 0.5, 0.9})
      for (double f : {0.0, 0.1, 0.5, 0.8, 1.0}) {
        // Successes must be whole: for n = 5 and f = 0.5 this gives 2.
        double s = std::floor(n * f);
        double mass = bm::pdf(bm::binomial(n, p), s);
        // A thousand successes at p = 0.01 have mass 1e-2000, which underflows, so such points are
        // skipped.
        if (mass > 1e-280) batch.add(call("BINOM.DIST", {num(s), num(n), num(p), "FALSE"}), mass);
        double cum = bm::cdf(bm::binomial(n, p), s);
        if (cum > 1e-280) batch.add(call("BINOM.DIST", {num(s), num(n), num(p), "TRUE"}), cum);
      }
  // No point is skipped here: for mean 1000 and k = 0 the mass is near 5e-435 and the reference
  // underflows to 0, which the floor given to check allows for.
  for (double mean : {0.5, 4.0, 80.0, 1e3})
    for (double k : {0.0, 1.0, 3.0, 70.0, 950.0}) {
      batch.add(call("POISSON.DIST", {num(k), num(mean), "FALSE"}), bm::pdf(bm::poisson(mean), k));
      batch.add(call("POISSON.DIST", {num(k), num(mean), "TRUE"}), bm::cdf(bm::poisson(mean), k));
    }
  for (double s : {1.0, 3.0, 25.0})
    for (double p : {0.2, 0.5, 0.85})
      for (double f : {0.0, 2.0, 17.0}) {
        // The formula takes failures first, then successes, whereas Boost builds the law from
        // successes and p and evaluates it at the failures.
        batch.add(call("NEGBINOM.DIST", {num(f), num(s), num(p), "FALSE"}), bm::pdf(bm::negative_binomial(s, p), f));
        batch.add(call("NEGBINOM.DIST", {num(f), num(s), num(p), "TRUE"}), bm::cdf(bm::negative_binomial(s, p), f));
      }
  for (unsigned k : {0u, 2u, 5u})
    for (unsigned big_n : {20u, 300u}) {
      bm::hypergeometric_distribution<> h(8, 10, big_n);
      // In the formula 10 is the sample and 8 the successes in the population; Boost's constructor
      // above takes them the other way round.
      batch.add(call("HYPGEOM.DIST", {num(k), "10", "8", num(big_n), "FALSE"}), bm::pdf(h, k));
      batch.add(call("HYPGEOM.DIST", {num(k), "10", "8", num(big_n), "TRUE"}), bm::cdf(h, k));
    }
  Worst worst{"discrete masses and distributions", 2e-12};
  batch.check(worst, 1e-280);
}

// The four Bessel functions through their formulas, x up to 1000 and n up to
// 50 (I up to 700, past which it overflows). Near the zeros of J and Y the
// error is taken as absolute against the oscillation's size there.
TEST(SpecialAccuracy, BesselFunctions) {
  Worst j{"BESSELJ", 1e-12}, y{"BESSELY", 1e-12}, i{"BESSELI", 1e-12}, k{"BESSELK", 1e-12};
  const double xs[] = {0.1, 0.5, 1, 2.5, 5, 9.3, 25, 50, 100, 400, 1000};
  const int ns[] = {0, 1, 2, 5, 10, 20, 50};
  auto ours = [](const char* f, double x, int n) {
    char formula[96];
    std::snprintf(formula, sizeof formula, "=%s(%.17g,%d)", f, x, n);
    Value v = function_testing::eval_value(formula);
    return v.is_number() ? v.as_number() : NAN;
  };
  // The reference comes in as a callable so that Boost's overflow exception is thrown inside the
  // try; a plain value would throw before this lambda was entered.
  auto ref = [](auto f) {
    try {
      return double(f());
    } catch (const std::exception&) {
      return double(NAN);  // beyond what a double holds: not compared
    }
  };
  for (double x : xs)
    for (int n : ns) {
      // This is the amplitude of J and Y for large x. At x = 100 it is 0.08, giving a floor of
      // 8e-4; at x = 0.1 it would be 2.5, so it is capped at 1 and the floor is 0.01.
      const double wave = std::sqrt(2 / (M_PI * x));
      j.add(ours("BESSELJ", x, n), ref([&] { return bm::cyl_bessel_j(n, x); }), at(x, n), 1e-2 * std::fmin(wave, 1));
      y.add(ours("BESSELY", x, n), ref([&] { return bm::cyl_neumann(n, x); }), at(x, n), 1e-2 * std::fmin(wave, 1));
      if (x <= 700) i.add(ours("BESSELI", x, n), ref([&] { return bm::cyl_bessel_i(n, x); }), at(x, n));
      // K has no zeros for positive x, so it needs no floor of its own and stays relative as it
      // decays.
      k.add(ours("BESSELK", x, n), ref([&] { return bm::cyl_bessel_k(n, x); }), at(x, n));
    }
}

}  // namespace
}  // namespace tabrix_kern
