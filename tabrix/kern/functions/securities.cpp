// Bonds, bills and discounted securities: the coupon schedule functions,
// PRICE and YIELD, the odd-period prices and yields, PRICEMAT, YIELDMAT,
// ACCRINT, ACCRINTM, the Treasury-bill functions and the discount
// functions. Each is a scalar rule lifted over its arguments.

#include <algorithm>
#include <cmath>

#include "tabrix/kern/functions/daycount.hpp"
#include "tabrix/kern/numfmt/dates.hpp"

namespace tabrix_kern::functions {
namespace {

// One shared value that converts to the failure state of every expected type used below, whatever
// its value type.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};
// 31 December 9999: coupon schedules stop at dates the calendar can hold,
// so a maturity far beyond answers at once.
constexpr double kLastSerial = 2958465;

// For December this asks for month 13, so it relies on date_to_serial carrying into January of the
// next year.
std::uint32_t month_length(std::int32_t year, std::uint32_t month) {
  return std::uint32_t(date_to_serial(year, month + 1, 1) - date_to_serial(year, month, 1));
}

// The date k months on; a month's last day stays a month's last day.
double add_months_end_of_month(double date, std::int64_t k) {
  DateTriple d = serial_to_date(date);
  // Months are counted from year zero so that k can cross years in one addition. 31 January 2023
  // plus one month gives index 24277, which is year 2023, month 2, and the day becomes 28.
  std::int64_t index = std::int64_t(d.year) * 12 + (std::int64_t(d.month) - 1) + k;
  // Integer division truncates toward zero, so negative indexes need this form to round down: -1
  // gives year -1, month 12.
  std::int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  auto month = std::uint32_t(index - year * 12 + 1);
  std::uint32_t length = month_length(std::int32_t(year), month);
  std::uint32_t day = is_month_end(date) ? length : std::min(d.day, length);
  return date_to_serial(std::int32_t(year), month, day);
}

// Bases 1 to 3 count actual days, while 0 and 4 count months of 30 days. The divisor that matches
// a basis is chosen elsewhere, in period_days or coupon_fraction.
double basis_day_count(double start, double end, std::int64_t basis) {
  if (basis >= 1 && basis <= 3) return end - start;
  DateTriple a = serial_to_date(start), b = serial_to_date(end);
  double d1 = a.day, d2 = b.day;
  double base = 360 * (double(b.year) - a.year) + 30 * (double(b.month) - a.month);
  // Basis 4 caps both days at 30 independently, with no rule for the end of February.
  if (basis == 4) return base + std::min(d2, 30.0) - std::min(d1, 30.0);
  // Under basis 0 an end day of 31 is cut to 30 only when the start counts as day 30. From 30
  // January to 31 March is 60 days, but from 15 January it is 76.
  if (d1 == 31 || (a.month == 2 && is_month_end(start))) {
    d1 = 30;
    if (d2 == 31) d2 = 30;
  } else if (d2 == 31 && d1 == 30) {
    d2 = 30;
  }
  return base + d2 - d1;
}

bool valid_frequency(double f) { return f == 1 || f == 2 || f == 4; }

// Describes the coupon period around settlement: pcd is on or before it and ncd after it, n counts
// the coupons still to come, e is the length of the period, a the days accrued and dsc the days
// left to ncd.
struct Coupons {
  double pcd = 0, ncd = 0, n = 0, e = 0, a = 0, dsc = 0;
};

// Only basis 1 uses the real length of the period. Basis 2 counts actual days against a nominal
// 360 / frequency, so a quarter is 90 whatever its dates.
double period_days(double pcd, double ncd, double frequency, std::int64_t basis) {
  if (basis == 1) return ncd - pcd;
  if (basis == 3) return 365 / frequency;
  return 360 / frequency;
}

// Settlement and maturity truncated; frequency and basis as whole numbers.
std::expected<Coupons, ErrorCode> coupon_dates(double settlement, double maturity, double frequency_arg,
                                               double basis_arg) {
  double s = std::trunc(settlement), m = std::trunc(maturity);
  double frequency = double(to_int64(frequency_arg));
  std::int64_t basis = to_int64(basis_arg);
  // The negated comparisons also turn NaN away. Settlement strictly before maturity guarantees at
  // least one coupon, and the cap on m bounds the loop below.
  if (!(0 <= s && s < m) || !valid_frequency(frequency) || basis < 0 || basis > 4 || m > kLastSerial) return kNum;
  const auto h = std::int64_t(12 / frequency);
  Coupons c;
  std::int64_t j = 1;
  // The month steps back from maturity are bounded by the calendar's range.
  for (;; ++j) {
    // Each date is stepped from maturity itself, not from the previous date, so a short month does
    // not shift later steps. From 30 August, six months back is the end of February and twelve
    // months back is 30 August again.
    c.pcd = add_months_end_of_month(m, -j * h);
    if (c.pcd <= s) break;
  }
  // The step that reached pcd is also the coupon count. Settlement 1 March 2024 with maturity 15
  // November 2025, twice a year, stops at j = 4 on 15 November 2023, so four coupons remain and
  // the next falls on 15 May 2024.
  c.n = double(j);
  c.ncd = add_months_end_of_month(m, -(j - 1) * h);
  c.e = period_days(c.pcd, c.ncd, frequency, basis);
  c.a = basis_day_count(c.pcd, s, basis);
  // For the 30-day bases the remainder is taken by subtraction so that a and dsc add up to e
  // exactly. Counting it separately could miss by a day.
  c.dsc = (basis == 0 || basis == 4) ? c.e - c.a : c.ncd - s;
  return c;
}

// Which picks one field of the shared schedule, so the six coupon functions validate alike.
template <int Which>
NumberResult r_coup(std::span<const double> x) {
  auto c = coupon_dates(x[0], x[1], x[2], x[3]);
  if (!c) return std::unexpected(c.error());
  switch (Which) {
    case 0: return c->a;
    case 1: return c->e;
    case 2: return c->dsc;
    case 3: return c->ncd;
    case 4: return c->n;
    default: return c->pcd;
  }
}

// The price over a schedule already taken; YIELD prices one schedule many times.
double price_on(const Coupons& c, double frequency, double rate, double yld, double redemption) {
  const double coupon = 100 * rate / frequency;
  const double q = yld / frequency, v = 1 / (1 + q);
  const double ratio = c.dsc / c.e;
  // With one coupon left the discounting is simple interest over the remaining part of the period,
  // not compound.
  if (c.n == 1) return (redemption + coupon) / (1 + yld * ratio / frequency) - coupon * c.a / c.e;
  double price = redemption * std::pow(v, c.n - 1 + ratio);
  const double first = std::pow(v, ratio);
  double power = 1, sum = 0;
  // Sums v^0 to v^(n-1) by repeated multiplication. Together with the factor first, this discounts
  // each coupon over the broken period plus its whole periods.
  for (double k = 0; k < c.n; ++k) {
    sum += power;
    power *= v;
  }
  price += coupon * first * sum;
  // Interest accrued since the last coupon is taken off, because the quoted price excludes it.
  return price - coupon * c.a / c.e;
}

std::expected<double, ErrorCode> bond_price(double settlement, double maturity, double rate, double yld,
                                            double redemption, double frequency_arg, double basis) {
  auto c = coupon_dates(settlement, maturity, frequency_arg, basis);
  if (!c) return std::unexpected(c.error());
  return price_on(*c, double(to_int64(frequency_arg)), rate, yld, redemption);
}

NumberResult r_price(std::span<const double> x) {
  if (x[2] < 0 || x[3] < 0 || x[4] <= 0) {
    auto c = coupon_dates(x[0], x[1], x[5], x[6]);
    if (!c) return std::unexpected(c.error());
    return kNum;
  }
  return bond_price(x[0], x[1], x[2], x[3], x[4], x[5], x[6]);
}

// The yield at which the price falls to pr: a bracket that doubles, then
// bisection.
template <class Price>
NumberResult yield_search(double pr, double frequency, Price price) {
  // The search starts just above -frequency, where 1 + yield / frequency reaches zero and the
  // discount factor has no value.
  double lo = 1e-9 - frequency;
  auto at_lo = price(lo);
  if (!at_lo) return std::unexpected(at_lo.error());
  // The price falls as the yield rises, so a target at or above the price here lies outside the
  // bracket and is answered with the lower end.
  if (pr >= *at_lo) return lo;
  double step = 1, hi = 0;
  for (;;) {
    // With frequency 2 the trial yields are about -1, 1 and 5. On leaving this loop, the price at
    // lo is above pr and the price at hi is not.
    double t = lo + step;
    auto p = price(t);
    if (!p) return std::unexpected(p.error());
    if (pr >= *p) {
      hi = t;
      break;
    }
    // Ends the doubling when the price never comes down to pr, which also covers a price that has
    // become NaN.
    if (t > 1e300) return kNum;
    lo = t;
    step *= 2;
  }
  for (int i = 0; i < 2100; ++i) {
    double mid = (hi - lo) * 0.5 + lo;
    // The midpoint meets an end once no double lies between them, which is the usual way out. The
    // loop count is only a backstop.
    if (mid <= lo || mid >= hi) break;
    auto p = price(mid);
    if (!p) return std::unexpected(p.error());
    if (*p > pr) lo = mid;
    else hi = mid;
  }
  return hi;
}

NumberResult r_yield(std::span<const double> x) {
  auto c = coupon_dates(x[0], x[1], x[5], x[6]);
  if (!c) return std::unexpected(c.error());
  if (x[2] < 0 || x[3] <= 0 || x[4] <= 0) return kNum;
  const double frequency = double(to_int64(x[5]));
  // The dates do not depend on the yield, so the schedule is built once and each trial only
  // repeats the pricing.
  const Coupons schedule = *c;
  return yield_search(x[3], frequency, [&](double y) -> NumberResult {
    return price_on(schedule, frequency, x[2], y, x[4]);
  });
}

// Periods between start and end, counted on the quasi-coupon schedule
// anchored at the anchor date.
double coupon_fraction(double anchor, double frequency, std::int64_t basis, double start, double end) {
  const auto h = std::int64_t(12 / frequency);
  // j is an offset in months. The two loops settle it so that the quasi-coupon date at j is the
  // first one after start, and the one at j - h is on or before it.
  std::int64_t j = 0;
  while (add_months_end_of_month(anchor, j) > start) j -= h;
  while (add_months_end_of_month(anchor, j) <= start) j += h;
  double total = 0;
  for (;;) {
    double g = add_months_end_of_month(anchor, j - h), f = add_months_end_of_month(anchor, j);
    double e = basis == 3 ? 365 / frequency : basis == 1 ? f - g : 360 / frequency;
    // Each quasi period adds the share of it that lies between start and end. Quarterly on basis 0
    // with the anchor at 15 July, 15 February to 15 July gives 60/90 + 90/90, about 1.67 periods.
    total += basis_day_count(std::max(start, g), std::min(end, f), basis) / e;
    if (!(end > f)) break;
    j += h;
  }
  return total;
}

// ODDFPRICE's arguments: settlement, maturity, issue, first_coupon, rate,
// (yld or pr), redemption, frequency, basis.
NumberResult odd_first_price(std::span<const double> x, double y) {
  double s = std::trunc(x[0]), m = std::trunc(x[1]), issue = std::trunc(x[2]), first = std::trunc(x[3]);
  double frequency = double(to_int64(x[7]));
  std::int64_t basis = to_int64(x[8]);
  double rate = x[4], redemption = x[6];
  // The dates must run issue, settlement, first coupon, maturity, each strictly before the next.
  if (!(0 <= s && s < m) || !valid_frequency(frequency) || basis < 0 || basis > 4 || !(first < m) ||
      !(issue < s && s < first) || rate < 0 || redemption <= 0 || m > kLastSerial || issue < 0)
    return kNum;
  // Measured in regular coupon periods, which may be below or above one. A first period of 1.5
  // pays one and a half regular coupons.
  double dfc = coupon_fraction(first, frequency, basis, issue, first);
  double a = coupon_fraction(first, frequency, basis, issue, s);
  double dsc = coupon_fraction(first, frequency, basis, s, first);
  const auto h = std::int64_t(12 / frequency);
  // Counts the regular coupons after the first one. Since first is before maturity there is at
  // least one.
  double n = 1;
  while (add_months_end_of_month(m, -std::int64_t(n) * h) > first) ++n;
  double v = 1 / (y / frequency + 1), coupon = rate * 100 / frequency;
  double price = std::pow(v, dsc) * (dfc * coupon);
  for (double k = 1; k <= n; ++k) price += coupon * std::pow(v, k + dsc);
  return price + redemption * std::pow(v, dsc + n) - a * coupon;
}

NumberResult r_oddfprice(std::span<const double> x) {
  if (x[5] < 0) return kNum;
  return odd_first_price(x, x[5]);
}

NumberResult r_oddfyield(std::span<const double> x) {
  // A trial at zero yield validates all the other arguments before the search. odd_first_price
  // never reads x[5], which holds the target price here.
  auto check = odd_first_price(x, 0);
  if (!check) return check;
  if (x[5] <= 0) return kNum;
  return yield_search(x[5], double(to_int64(x[7])), [&](double y) { return odd_first_price(x, y); });
}

// settlement, maturity, last_interest, rate, (yld or pr), redemption,
// frequency, basis.
template <bool Yield>
NumberResult r_oddl(std::span<const double> x) {
  double s = std::trunc(x[0]), m = std::trunc(x[1]), last = std::trunc(x[2]);
  double frequency = double(to_int64(x[6]));
  std::int64_t basis = to_int64(x[7]);
  double rate = x[3], fifth = x[4], redemption = x[5];
  if (!(0 <= s && s < m) || !valid_frequency(frequency) || basis < 0 || basis > 4 || !(last < s) || rate < 0 ||
      fifth < 0 || (Yield && fifth == 0) || redemption <= 0)
    return kNum;
  // The three spans are last interest to maturity, settlement to maturity, and last interest to
  // settlement. Multiplied by the frequency they become numbers of coupon periods.
  auto t = year_fraction(last, m, double(basis));
  if (!t) return t;
  auto u = year_fraction(s, m, double(basis));
  if (!u) return u;
  auto w = year_fraction(last, s, double(basis));
  if (!w) return w;
  double coupon = rate * 100 / frequency;
  double r = redemption + *t * frequency * coupon, ai = *w * frequency * coupon;
  // A single payment remains, so price and yield invert each other in closed form and no search is
  // needed. With redemption 100, coupon 3 twice a year, spans of 0.5, 0.25 and 0.25 years and a
  // yield of 6%, the price is 103 / 1.015 - 1.5, about 99.98.
  if (Yield) return frequency * (r / (fifth + ai) - 1) / (*u * frequency);
  return r / (fifth * (*u * frequency) / frequency + 1) - ai;
}

// settlement, maturity, issue, rate, (yld or pr), basis.
template <bool Yield>
NumberResult r_maturity(std::span<const double> x) {
  double s = std::trunc(x[0]), m = std::trunc(x[1]), issue = std::trunc(x[2]);
  double rate = x[3], fifth = x[4];
  if (!(issue <= s && s < m) || rate < 0 || fifth < 0 || (Yield && fifth == 0)) return kNum;
  auto dim = year_fraction(issue, m, x[5]);
  if (!dim) return dim;
  auto a = year_fraction(issue, s, x[5]);
  if (!a) return a;
  auto dsm = year_fraction(s, m, x[5]);
  if (!dsm) return dsm;
  // All interest is paid at maturity, so the final amount is discounted by simple interest and the
  // part accrued before settlement is removed. The yield below solves the same equation per unit
  // of par.
  if (!Yield) return (*dim * rate * 100 + 100) / (fifth * *dsm + 1) - *a * rate * 100;
  double r = *a * rate + fifth / 100;
  return (*dim * rate + 1 - r) / r / *dsm;
}

// issue, first_interest, settlement, rate, par, frequency, basis, calc_method.
NumberResult r_accrint(std::span<const double> x) {
  double issue = std::trunc(x[0]), first = std::trunc(x[1]), s = std::trunc(x[2]);
  double rate = x[3], par = x[4];
  double frequency = double(to_int64(x[5]));
  std::int64_t basis = to_int64(x[6]);
  if (!(0 <= issue && issue < s) || !valid_frequency(frequency) || basis < 0 || basis > 4 || rate <= 0 ||
      par <= 0 || first < 0 || first > kLastSerial || s > kLastSerial)
    return kNum;
  // Accrual runs from the issue date unless calc_method is 0 and the first interest date has
  // already passed. The schedule is anchored at the first interest date either way.
  double start = (first < s && x[7] == 0) ? first : issue;
  return coupon_fraction(first, frequency, basis, start, s) * (rate * par / frequency);
}

// issue, settlement, rate, par, basis.
NumberResult r_accrintm(std::span<const double> x) {
  if (!(std::trunc(x[0]) < std::trunc(x[1])) || x[2] <= 0 || x[3] <= 0) return kNum;
  auto y = year_fraction(x[0], x[1], x[4]);
  if (!y) return y;
  return x[2] * x[3] * *y;
}

template <int Which>
NumberResult r_tbill(std::span<const double> x) {
  double days = std::trunc(x[1]) - std::trunc(x[0]);
  // A bill must run from 1 to 365 days after settlement.
  if (!(days > 0 && days <= 365) || !(x[2] > 0)) return kNum;
  double result = 0;
  switch (Which) {
    // A 90-day bill at a 5% discount is priced at 98.75. That price gives a yield of about 5.06%,
    // and the same discount gives a bond equivalent of about 5.13%.
    case 0: result = (days * x[2] / -360 + 1) * 100; break;
    case 1: result = (100 - x[2]) / x[2] * 360 / days; break;
    default: result = x[2] * 365 / (360 - days * x[2]); break;
  }
  // A discount large enough to use up the whole price, or a price of 100 or more, ends here as
  // Num.
  if (!(result > 0)) return kNum;
  return result;
}

template <int Which>
NumberResult r_discount(std::span<const double> x) {
  if (!(std::trunc(x[0]) < std::trunc(x[1])) || !(x[2] > 0) || !(x[3] > 0)) return kNum;
  auto y = year_fraction(x[0], x[1], x[4]);
  if (!y) return y;
  // x[2] and x[3] change meaning with the case. DISC of 95 against 100 over half a year is 0.1,
  // and PRICEDISC of 0.1 and 100 over the same time leads back to 95.
  switch (Which) {
    case 0: return (x[3] - x[2]) / x[3] / *y;   // DISC
    case 1: return (x[3] - x[2]) / x[2] / *y;   // INTRATE, YIELDDISC
    case 2: return x[2] / (1 - x[3] * *y);      // RECEIVED
    default: return x[3] - x[2] * x[3] * *y;    // PRICEDISC
  }
}

constexpr double kNineZeros[9] = {};
// Entries match argument positions: index 4 is par and index 7 is calc_method. ACCRINTM has par at
// index 3, hence its own table.
constexpr double kAccrintDefaults[9] = {0, 0, 0, 0, 1000, 0, 0, 1, 0};
constexpr double kAccrintmDefaults[9] = {0, 0, 0, 1000, 0, 0, 0, 0, 0};

// Rule and defaults are template arguments, so each pairing becomes a plain function that fits a
// Binding. The tables hold nine entries because the longest rules, those for an odd first period,
// read x[0] to x[8].
template <NaryRule Rule, const double* Defaults = kNineZeros>
Operand nary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, std::span<const double>(Defaults, 9), Rule);
}

constexpr Binding kHandlers[] = {
    {"COUPDAYBS", nary<r_coup<0>>},   {"COUPDAYS", nary<r_coup<1>>},   {"COUPDAYSNC", nary<r_coup<2>>},
    {"COUPNCD", nary<r_coup<3>>},     {"COUPNUM", nary<r_coup<4>>},    {"COUPPCD", nary<r_coup<5>>},
    {"PRICE", nary<r_price>},         {"YIELD", nary<r_yield>},        {"ODDFPRICE", nary<r_oddfprice>},
    {"ODDFYIELD", nary<r_oddfyield>}, {"ODDLPRICE", nary<r_oddl<false>>}, {"ODDLYIELD", nary<r_oddl<true>>},
    {"PRICEMAT", nary<r_maturity<false>>}, {"YIELDMAT", nary<r_maturity<true>>},
    {"ACCRINT", nary<r_accrint, kAccrintDefaults>}, {"ACCRINTM", nary<r_accrintm, kAccrintmDefaults>},
    {"TBILLPRICE", nary<r_tbill<0>>}, {"TBILLYIELD", nary<r_tbill<1>>}, {"TBILLEQ", nary<r_tbill<2>>},
    {"DISC", nary<r_discount<0>>},    {"INTRATE", nary<r_discount<1>>}, {"YIELDDISC", nary<r_discount<1>>},
    {"RECEIVED", nary<r_discount<2>>}, {"PRICEDISC", nary<r_discount<3>>},
};

}  // namespace

std::span<const Binding> securities_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
