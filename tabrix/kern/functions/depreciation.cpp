// Depreciation, rate conversion and cash-flow functions of the further
// table: sixteen lifted rules, and FVSCHEDULE, MIRR, XNPV and XIRR over
// whole ranges.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tabrix/kern/functions/daycount.hpp"

namespace tabrix_kern::functions {
namespace {

// Computes depreciation, rate conversions, loan sums and the value or return of cash flows. The
// lifted rules receive their arguments as a span of doubles by position, with omitted ones filled
// from a default array, and return a number or an error. FVSCHEDULE, MIRR, XNPV and XIRR read
// whole ranges and evaluate their nodes themselves, so the order of their checks decides which
// error is reported. The accelerated methods carry a book value from period to period, and the
// loops have step limits so that huge arguments end in #NUM!.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};
constexpr std::unexpected<ErrorCode> kDiv0{ErrorCode::Div0};

// Ties go away from zero: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double x) { return std::round(x); }

NumberResult r_sln(std::span<const double> x) {
  if (x[2] == 0) return kDiv0;
  return (x[0] - x[1]) / x[2];
}

// The weight of a period is its remaining life over the sum of the years. Cost 1000, salvage 100
// and life 5 give 5 * 900 * 2 / 30 = 300 in period 1.
NumberResult r_syd(std::span<const double> x) {
  double cost = x[0], salvage = x[1], life = x[2], per = x[3];
  if (life < per || life <= 0 || per <= 0) return kNum;
  return (life - per + 1) * (cost - salvage) * 2 / ((1 + life) * life);
}

// Fixed-declining balance, replayed from the first period because each amount depends on the total
// so far. Cost 1000, salvage 125, life 3 and month 6 give a rate of 0.5 and the amounts 250, 375,
// 187.5 and 46.875.
NumberResult r_db(std::span<const double> x) {
  double cost = x[0], salvage = x[1], life = x[2];
  double period = std::trunc(x[3]), month = std::trunc(x[4]);
  // A first year of fewer than 12 months leaves a remainder, which is written off in one extra
  // period after the life ends.
  double limit = month < 12 ? life + 1 : life;
  if (!(cost > 0 && salvage >= 0 && life > 0 && period >= 1 && month >= 1 && month <= 12 &&
        period <= std::min(limit, 1000000.0)))
    return kNum;
  double y = 1000 * (1 - std::pow(salvage / cost, 1 / life));
  // Pushes the value away from zero by a few units of rounding error, so that one landing just
  // below a half still rounds up to the next thousandth.
  y += (y < 0 ? -1 : 1) * std::fabs(y) * 4 * 2.220446049250313e-16;
  const double rate = round_half_away(y) / 1000;
  double total = month / 12 * (cost * rate);
  double depreciation = total;
  for (double i = 2; i <= period; ++i) {
    depreciation = (cost - total) * rate;
    // The extra period covers only the months the first year left out.
    if (i == life + 1) depreciation *= (12 - month) / 12;
    total += depreciation;
  }
  return depreciation;
}

// Closed form without a loop: book value before the period less book value after it, the latter
// held at salvage. Cost 1000, salvage 100, life 4 and factor 2 give 125 - 100 = 25 in period 4.
NumberResult r_ddb(std::span<const double> x) {
  double cost = x[0], salvage = x[1], life = x[2], period = x[3], factor = x[4];
  if (!(life >= period && cost >= 0 && salvage >= 0 && life > 0 && period > 0 && factor > 0)) return kNum;
  // A factor above the life would write off more than the whole book value, so the rate stops at
  // 1.
  double r = std::min(factor / life, 1.0);
  // The outer maximum gives 0 once the book value has already fallen below salvage.
  return std::max(0.0, cost * std::pow(1 - r, period - 1) - std::max(salvage, cost * std::pow(1 - r, period)));
}

// Builds the cumulative depreciation at every whole period up to the end, then returns the
// difference between its values at end and start.
NumberResult r_vdb(std::span<const double> x) {
  double cost = x[0], salvage = x[1], life = x[2], start = x[3], end = x[4], factor = x[5];
  bool no_switch = x[6] != 0;
  if (!(end <= std::min(life, 1000000.0) && cost >= 0 && salvage >= 0 && life > 0 && start >= 0 && start <= end &&
        factor > 0))
    return kNum;
  // Rounds up so that a fractional end still has a full period to interpolate in. An end of 0
  // leaves the single entry 0.
  const auto n = std::size_t(std::ceil(end));
  const double r = std::min(factor / life, 1.0);
  std::vector<double> cumulative(n + 1, 0.0);
  double book = cost;
  bool switched = false;
  double straight = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    double declining = std::max(0.0, std::min(r * book, book - salvage));
    double d = declining;
    if (!no_switch) {
      if (!switched) {
        // Straight-line amount over the remaining life. Once it exceeds the declining amount it is
        // kept for good. Cost 1000, salvage 0, life 5 and factor 2 give 400, 240 and 144, then 108
        // beats 86.4 and periods 4 and 5 take 108 each.
        double s = (book - salvage) / (life - double(i - 1));
        if (s > declining) {
          switched = true;
          straight = s;
        }
      }
      if (switched) d = straight;
    }
    cumulative[i] = cumulative[i - 1] + d;
    book -= d;
  }
  // Depreciation accrues evenly inside a period. The k >= n exit keeps k + 1 within the vector
  // when the point is the end itself.
  auto at = [&](double point) {
    auto k = std::size_t(std::floor(point));
    if (k >= n) return cumulative[n];
    return cumulative[k] + (cumulative[k + 1] - cumulative[k]) * (point - double(k));
  };
  return at(end) - at(start);
}

// Period 0 runs from purchase to the end of the first period and is prorated by year_fraction;
// later periods are whole. An error from the day count, such as an unsupported basis, is passed on
// unchanged.
template <bool Degressive>
NumberResult r_amor(std::span<const double> x) {
  double cost = x[0], purchased = x[1], first_period = x[2], salvage = x[3], rate = x[5], basis = x[6];
  double period = std::trunc(x[4]);
  if (!(cost >= salvage && cost >= 0 && salvage >= 0 && period >= 0 && rate > 0)) return kNum;
  auto f = year_fraction(purchased, first_period, basis);
  if (!f) return f;
  if (!Degressive) {
    double a = rate * cost, d = cost - salvage;
    if (period == 0) return std::min(*f * a, d);
    // The full yearly amount, cut to what is left after the first period and the whole ones since.
    // Cost 1000, salvage 0, rate 0.4 and fraction 0.5 give 200, 400, 400 and then 0.
    return std::max(0.0, std::min(a, d - *f * a - (period - 1) * a));
  }
  const double life = 1 / rate;
  // The coefficient grows with the life, and the boundaries matter: rate 0.25 is life 4 and takes
  // 1.5, while rate 0.2 is life 5 and takes 2.
  const double c = life < 3 ? 1 : life < 5 ? 1.5 : life <= 6 ? 2 : 2.5;
  const double first = round_half_away(*f * (rate * c) * cost);
  if (period == 0) return first;
  double book = cost - first, remainder = book - salvage, d = 0;
  // Once the depreciation rounds to 0 every later period gives 0. A tiny
  // rate on a huge cost would still take billions of steps: those give #NUM!.
  constexpr double kMaxSteps = 10000000;
  for (double i = 1; i <= period; ++i) {
    if (i > kMaxSteps) return kNum;
    d = round_half_away(rate * c * book);
    remainder -= d;
    // The period that would go below salvage takes half the remaining book value, and later ones
    // take nothing. Cost 1000, salvage 300, rate 0.2 and fraction 0.5 give 200, 320, then 240 in
    // period 2 and 0 after it.
    if (remainder < 0) return i == period ? round_half_away(book * 0.5) : 0.0;
    if (d == 0) return 0.0;
    book -= d;
  }
  return d;
}

NumberResult r_effect(std::span<const double> x) {
  double n = std::trunc(x[1]);
  if (x[0] <= 0 || n < 1) return kNum;
  return std::pow(1 + x[0] / n, n) - 1;
}

// Inverse of r_effect for the same whole number of periods: 0.1025 over 2 periods gives back 0.1.
NumberResult r_nominal(std::span<const double> x) {
  double n = std::trunc(x[1]);
  if (x[0] <= 0 || n < 1) return kNum;
  return (std::pow(1 + x[0], 1 / n) - 1) * n;
}

// Number of periods for x[1] to grow to x[2]; log1p keeps small rates accurate. Growing 100 to 121
// at 0.1 takes 2.
NumberResult r_pduration(std::span<const double> x) {
  if (x[0] <= 0 || x[1] <= 0 || x[2] <= 0) return kNum;
  return (std::log(x[2]) - std::log(x[1])) / std::log1p(x[0]);
}

NumberResult r_rri(std::span<const double> x) {
  if (x[0] <= 0) return kNum;
  return std::pow(x[2] / x[1], 1 / x[0]) - 1;
}

// Interest falls in a straight line with the period number. Of 4 periods, period 1 gives -0.75 of
// amount times rate and period 4 gives 0.
NumberResult r_ispmt(std::span<const double> x) {
  if (x[2] == 0) return kDiv0;
  return (x[1] / x[2] - 1) * (x[3] * x[0]);
}

// The annuity payment and the balance of which IPMT takes the interest.
double payment(double rate, double nper, double pv, double type) {
  // A rate of 0 would divide 0 by 0 below, so callers must pass a positive one, as r_cumulative
  // checks. Rate 0.1 over 2 periods on 100 gives about -57.62.
  double p = std::pow(1 + rate, nper);
  return -(pv * p) * rate / ((p - 1) * (rate * type + 1));
}

// Interest is the rate times the balance after the preceding payments, with the sign of a payment.
// For rate 0.1 on 100 over 2 periods it is -10 and then about -5.24.
double interest(double rate, double per, double nper, double pv, double type) {
  double m = payment(rate, nper, pv, type);
  double base;
  // When payments fall at the start of a period, the first one is made before any interest has
  // accrued.
  if (per == 1) base = type > 0 ? 0 : -pv;
  else if (type <= 0) base = -((std::pow(1 + rate, per - 1) - 1) * m / rate + pv * std::pow(1 + rate, per - 1));
  else base = -((std::pow(1 + rate, per - 2) - 1) * (1 + rate) * m / rate + pv * std::pow(1 + rate, per - 2)) - m;
  return rate * base;
}

// Sums the interest part of each payment from start to end, or the principal part, which is the
// constant payment less that interest.
template <bool Principal>
NumberResult r_cumulative(std::span<const double> x) {
  double rate = x[0], nper = std::trunc(x[1]), pv = x[2], start = std::trunc(x[3]), end = std::trunc(x[4]),
         type = x[5];
  if (end - start > 1000000 || nper < end) return kNum;
  if (rate <= 0 || nper <= 0 || pv <= 0 || start < 1 || start > end) return kNum;
  if (type != 0 && type != 1) return kNum;
  // Negative zero is the neutral start of a floating-point sum: it leaves even a first term of
  // -0.0 unchanged.
  double sum = -0.0;
  const double m = payment(rate, nper, pv, type);
  for (double k = start; k <= end; ++k) {
    double i = interest(rate, k, nper, pv, type);
    sum += Principal ? m - i : i;
  }
  return sum;
}

// Moves the fractional digits between a count of f-ths and a decimal. With f = 16, p is 100, so
// 1.02 becomes 100 / 16 * 0.02 + 1 = 1.125, and the other direction turns 1.125 into 1.02.
template <bool ToDecimal>
NumberResult r_dollar_fraction(std::span<const double> x) {
  double f = std::trunc(x[1]);
  if (f < 0) return kNum;
  // Reached after truncation, so 0.9 and -0.5 give #DIV/0! as well.
  if (f == 0) return kDiv0;
  double p = std::pow(10, std::ceil(std::log10(f)));
  double w = std::trunc(x[0]);
  return ToDecimal ? (p / f) * (x[0] - w) + w : (f / p) * (x[0] - w) + w;
}

// Both arguments are evaluated before either is checked, and an error in the rates wins. Without
// rates the principal comes back unchanged.
Operand fn_fvschedule(EvalContext& ctx, std::span<const Node> args) {
  auto principal = eval_number(ctx, args[0]);
  auto rates = collect_numbers(ctx, args.subspan(1, 1));
  if (!rates) return error_operand(rates.error());
  if (!principal) return error_operand(principal.error());
  double result = *principal;
  for (double r : *rates) result *= 1 + r;
  return finite_or_num(result);
}

Operand fn_mirr(EvalContext& ctx, std::span<const Node> args) {
  auto values = collect_numbers(ctx, args.subspan(0, 1));
  if (!values) return error_operand(values.error());
  auto finance = eval_number(ctx, args[1]);
  if (!finance) return error_operand(finance.error());
  auto reinvest = eval_number(ctx, args[2]);
  if (!reinvest) return error_operand(reinvest.error());
  if (values->empty()) return error_operand(ErrorCode::Div0);
  double p = 0, n = 0;
  for (std::size_t i = 0; i < values->size(); ++i) {
    double v = (*values)[i];
    p += std::max(v, 0.0) / std::pow(1 + *reinvest, double(i + 1));
    n += std::min(v, 0.0) / std::pow(1 + *finance, double(i + 1));
  }
  // Needs a positive and a negative flow. That also guarantees two values, so count - 1 below is
  // at least 1.
  if (p == 0 || n == 0) return error_operand(ErrorCode::Div0);
  const double count = double(values->size());
  // Both sums discount the first flow by a full period, and the two growth factors correct for
  // that. The flows -100, 0, 121 at 0.1 and 0.1 give 1.21 to the power 1/2, less 1, which is 0.1.
  return finite_or_num(std::pow(-p * std::pow(1 + *reinvest, count) / ((1 + *finance) * n), 1 / (count - 1)) - 1);
}

// Parallel vectors of equal, nonzero length: each amount with its distance in years from the first
// date.
struct Schedule {
  std::vector<double> values;
  std::vector<double> exponents;
};

std::expected<Schedule, ErrorCode> cash_flow_schedule(EvalContext& ctx, const Node& values_node,
                                                      const Node& dates_node) {
  ArrayPtr values = to_array(ctx, evaluate(ctx, values_node));
  ArrayPtr dates = to_array(ctx, evaluate(ctx, dates_node));
  // Only the number of cells is compared, so a row of values can go with a column of dates.
  if (values->values.empty() || values->values.size() != dates->values.size()) return kNum;
  auto number = [](const Value& v) -> NumberResult {
    if (v.is_error()) return std::unexpected(v.as_error());
    if (v.kind() != ValueKind::Number) return std::unexpected(ErrorCode::Value);
    return v.as_number();
  };
  Schedule s;
  for (const Value& v : values->values) {
    auto x = number(v);
    if (!x) return std::unexpected(x.error());
    s.values.push_back(*x);
  }
  double first = 0;
  for (std::size_t i = 0; i < dates->values.size(); ++i) {
    auto x = number(dates->values[i]);
    if (!x) return std::unexpected(x.error());
    double d = std::floor(*x);
    if (i == 0) first = d;
    // The first date is the base. Later ones may come in any order but not before it, which keeps
    // every exponent at 0 or above.
    if (d < first) return kNum;
    s.exponents.push_back((d - first) / 365);
  }
  return s;
}

Operand fn_xnpv(EvalContext& ctx, std::span<const Node> args) {
  auto rate = eval_number(ctx, args[0]);
  auto schedule = cash_flow_schedule(ctx, args[1], args[2]);
  if (!schedule) return error_operand(schedule.error());
  if (!rate) return error_operand(rate.error());
  // Keeps 1 + rate positive, as the fractional powers below require.
  if (*rate <= -1) return error_operand(ErrorCode::Num);
  double sum = 0;
  for (std::size_t i = 0; i < schedule->values.size(); ++i)
    sum += schedule->values[i] / std::pow(1 + *rate, schedule->exponents[i]);
  return finite_or_num(sum);
}

// Newton's method on the net present value as a function of the rate, starting from the guess or
// 0.1.
Operand fn_xirr(EvalContext& ctx, std::span<const Node> args) {
  auto schedule = cash_flow_schedule(ctx, args[0], args[1]);
  if (!schedule) return error_operand(schedule.error());
  const auto& v = schedule->values;
  const auto& e = schedule->exponents;
  // Without flows of both signs the present value never crosses zero, so there is no rate to find.
  if (std::none_of(v.begin(), v.end(), [](double x) { return x > 0; }) ||
      std::none_of(v.begin(), v.end(), [](double x) { return x < 0; }))
    return error_operand(ErrorCode::Num);
  double r = 0.1;
  if (args.size() > 2 && args[2].kind() != NodeKind::Missing) {
    auto guess = eval_number(ctx, args[2]);
    if (!guess) return error_operand(guess.error());
    r = *guess;
  }
  for (int step = 0; step < 100; ++step) {
    double g = 0, h = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
      // g is the present value at r and h its derivative with respect to r.
      g += v[k] / std::pow(1 + r, e[k]);
      h += -v[k] * e[k] / std::pow(1 + r, e[k] + 1);
    }
    double next = r - g / h;
    // A step to -1 or below is replaced by the midpoint between r and -1: from 0.1 the next try is
    // -0.45.
    if (next <= -1) next = (r - 1) * 0.5;
    if (std::fabs(next - r) < 1e-12) return finite_or_num(next);
    // Catches a zero or undefined slope, since a NaN fails both comparisons above.
    if (!std::isfinite(next)) return error_operand(ErrorCode::Num);
    r = next;
  }
  return error_operand(ErrorCode::Num);
}

constexpr double kNineZeros[9] = {};
// An omitted month means a full first year of 12.
constexpr double kDbDefaults[5] = {0, 0, 0, 0, 12};
constexpr double kDdbDefaults[5] = {0, 0, 0, 0, 2};
// VDB defaults to factor 2 and to a switch to straight line being allowed.
constexpr double kVdbDefaults[7] = {0, 0, 0, 0, 0, 2, 0};

// The rule and its defaults are template arguments, so each instantiation is a plain function that
// fits the binding table.
template <NaryRule Rule, const double* Defaults = kNineZeros, std::size_t Count = 9>
Operand nary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, std::span<const double>(Defaults, Count), Rule);
}

constexpr Binding kHandlers[] = {
    {"SLN", nary<r_sln>},
    {"SYD", nary<r_syd>},
    {"DB", nary<r_db, kDbDefaults, 5>},
    {"DDB", nary<r_ddb, kDdbDefaults, 5>},
    {"VDB", nary<r_vdb, kVdbDefaults, 7>},
    {"AMORLINC", nary<r_amor<false>>},
    {"AMORDEGRC", nary<r_amor<true>>},
    {"EFFECT", nary<r_effect>},
    {"NOMINAL", nary<r_nominal>},
    {"PDURATION", nary<r_pduration>},
    {"RRI", nary<r_rri>},
    {"ISPMT", nary<r_ispmt>},
    {"CUMIPMT", nary<r_cumulative<false>>},
    {"CUMPRINC", nary<r_cumulative<true>>},
    {"DOLLARDE", nary<r_dollar_fraction<true>>},
    {"DOLLARFR", nary<r_dollar_fraction<false>>},
    {"FVSCHEDULE", fn_fvschedule},
    {"MIRR", fn_mirr},
    {"XNPV", fn_xnpv},
    {"XIRR", fn_xirr},
};

}  // namespace

std::span<const Binding> depreciation_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
