// Further statistics: DEVSQ, SKEW, KURT, HARMEAN, the A variances, TRIMMEAN,
// the exclusive percentile and quartile, MODE.MULT, FREQUENCY, PROB,
// PERCENTOF, STANDARDIZE and the paired statistics.
//
// [SECTION] single lists
// [SECTION] a list and k
// [SECTION] modes and frequencies
// [SECTION] pairs
// [SECTION] handlers

#include <algorithm>
#include <cmath>

#include "tabrix/kern/calc/sort.hpp"
#include "tabrix/kern/functions/aggregation.hpp"
#include "tabrix/kern/functions/statistics.hpp"

namespace tabrix_kern::functions {
namespace {

NumberResult fail(ErrorCode code) { return std::unexpected(code); }
// Every scalar rule's result passes through here: an error code becomes an error operand, and a
// number goes through finite_or_num, so the rules themselves can return a raw quotient or power
// sum.
Operand number_operand(NumberResult r) {
  if (!r) return error_operand(r.error());
  return finite_or_num(*r);
}

// ---------------------------------------------------------------------------
// [SECTION] single lists
// ---------------------------------------------------------------------------

double mean_of(std::span<const double> xs) { return *sum_of(xs) / double(xs.size()); }
double squared_deviations(std::span<const double> xs, double mean) {
  // Negative zero is the exact identity of addition: it leaves the first term unchanged, sign
  // included. An empty list would give -0.0, which still compares equal to 0.
  double s = -0.0;
  for (double x : xs) s += (x - mean) * (x - mean);
  return s;
}
// Sum of ((x - mean) / s)^power.
double standardized_power_sum(std::span<const double> xs, double mean, double s, int power) {
  double sum = -0.0;
  // s must not be zero; the skew and kurtosis rules return Div0 for a zero variance before they
  // call this. The odd power 3 keeps the sign of each deviation, the even power 4 drops it.
  for (double x : xs) sum += std::pow((x - mean) / s, power);
  return sum;
}

NumberResult r_devsq(std::span<const double> xs) {
  // Tested before mean_of, which divides by the size. For 1, 2, 3, 4 the mean is 2.5 and the
  // result 2.25 + 0.25 + 0.25 + 2.25 = 5.
  if (xs.empty()) return fail(ErrorCode::Div0);
  return squared_deviations(xs, mean_of(xs));
}
// The count divided by the sum of reciprocals: 2, 4, 4 gives 0.5 + 0.25 + 0.25 = 1, so the result
// is 3. One zero or negative value fails the whole list with Num.
NumberResult r_harmean(std::span<const double> xs) {
  if (xs.empty()) return fail(ErrorCode::Num);
  double sum = -0.0;
  for (double x : xs) {
    if (x <= 0) return fail(ErrorCode::Num);
    sum += 1 / x;
  }
  return double(xs.size()) / sum;
}
NumberResult r_skew(std::span<const double> xs) {
  const double n = double(xs.size());
  // The factor n - 2 below would be zero for two values. With 1, 2, 6 the mean is 3, v is 14 / 2 =
  // 7, the cubed deviations sum to 18, and 1.5 * 18 / 7^1.5 is about 1.458.
  if (n <= 2) return fail(ErrorCode::Div0);
  double mean = mean_of(xs), v = squared_deviations(xs, mean) / (n - 1);
  if (v == 0) return fail(ErrorCode::Div0);
  return n / ((n - 1) * (n - 2)) * standardized_power_sum(xs, mean, std::sqrt(v), 3);
}
// Divides by n instead of n - 1, so two distinct values are enough. A single value passes the
// count test but has no deviation, and the variance test then returns Div0.
NumberResult r_skew_p(std::span<const double> xs) {
  const double n = double(xs.size());
  if (n == 0) return fail(ErrorCode::Div0);
  double mean = mean_of(xs), v = squared_deviations(xs, mean) / n;
  if (v == 0) return fail(ErrorCode::Div0);
  return standardized_power_sum(xs, mean, std::sqrt(v), 3) / n;
}
NumberResult r_kurt(std::span<const double> xs) {
  const double n = double(xs.size());
  // Below four values one of the factors n - 1, n - 2 or n - 3 can be zero. For 1, 2, 3, 4 the
  // first term is 20 / 6 * 3.69 = 12.3 and the second 27 / 2 = 13.5, which gives -1.2.
  if (n < 4) return fail(ErrorCode::Div0);
  double mean = mean_of(xs), v = squared_deviations(xs, mean) / (n - 1);
  if (v == 0) return fail(ErrorCode::Div0);
  return n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * standardized_power_sum(xs, mean, std::sqrt(v), 4) -
         3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}
// The second argument separates the sample forms (1) from the population forms (0), here and in
// the three rules below.
NumberResult r_vara(std::span<const double> xs) { return variance(xs, 1); }
NumberResult r_varpa(std::span<const double> xs) { return variance(xs, 0); }
NumberResult r_stdeva(std::span<const double> xs) { return standard_deviation(xs, 1); }
NumberResult r_stdevpa(std::span<const double> xs) { return standard_deviation(xs, 0); }

using ListRule = NumberResult (*)(std::span<const double>);
// Turns a rule over a plain list into a handler: arguments are flattened to numbers first, and an
// error met there is returned without calling the rule. CountAll switches to collect_numbers_a,
// which the bindings of the four A functions request.
template <ListRule Rule, bool CountAll = false>
Operand fn_list(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = CountAll ? collect_numbers_a(ctx, args) : collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  return number_operand(Rule(*numbers));
}

// ---------------------------------------------------------------------------
// [SECTION] a list and k
// ---------------------------------------------------------------------------


NumberResult r_trimmean(std::span<const double> sorted, double k) {
  const double n = double(sorted.size());
  // NaN needs its own test because it fails every comparison and would reach the integer cast.
  // With k below 1, t stays under half the count, so at least one value is left to average.
  if (n == 0 || k < 0 || k >= 1 || std::isnan(k)) return fail(ErrorCode::Num);
  // Half of the trimmed share comes off each end, rounded down, which is why the list must arrive
  // sorted. Ten values with k = 0.3 give 1.5, so one value goes from each end and eight are
  // averaged.
  auto t = std::size_t(std::floor(k * n * 0.5));
  return mean_of(sorted.subspan(t, sorted.size() - 2 * t));
}
NumberResult r_quartile_exc(std::span<const double> sorted, double k) {
  // Truncated before the range test: 1.9 counts as quartile 1, while 0.9 becomes 0 and fails. The
  // negated test also refuses NaN.
  double q = std::trunc(k);
  if (!(q >= 1 && q <= 3)) return fail(ErrorCode::Num);
  return percentile_exclusive(sorted, q * 0.25);
}

// ---------------------------------------------------------------------------
// [SECTION] modes and frequencies
// ---------------------------------------------------------------------------

// Counted after one stable sort of the positions rather than pair by pair.
Operand fn_mode_mult(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  const auto& xs = *numbers;
  std::vector<std::size_t> order(xs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Positions are sorted instead of values so that each run still knows where its value stood in
  // the input. Stability puts the earliest position first in its run, and that position is what
  // Run::first records.
  stable_sort(order, [&](std::size_t a, std::size_t b) { return xs[a] < xs[b]; });
  struct Run {
    std::size_t first, count;
  };
  std::vector<Run> runs;
  std::size_t best = 0;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && xs[order[j]] == xs[order[i]]) ++j;
    runs.push_back({order[i], j - i});
    best = std::max(best, j - i);
    i = j;
  }
  // best is 0 for an empty list and 1 when no value repeats; neither has a mode.
  if (best <= 1) return error_operand(ErrorCode::NA);
  std::vector<std::size_t> firsts;
  for (const Run& run : runs)
    if (run.count == best) firsts.push_back(run.first);
  // The runs are in value order, and this brings the modes back to the order of first appearance.
  // For 5, 3, 5, 3, 1 the first positions are 1 (for 3) and 0 (for 5), so the result is 5, then 3.
  std::sort(firsts.begin(), firsts.end());
  std::vector<Value> values;
  for (std::size_t i : firsts) values.push_back(Value::number(xs[i]));
  const auto rows = std::uint32_t(values.size());
  return ValueArray::make(rows, 1, std::move(values));
}

// Returns one count per bin, in the order the bins were given, and a last cell for data above the
// highest bin. Data 1 to 5 with bins 4, 2 gives 2 (the values 3 and 4), 2 (the values 1 and 2) and
// 1 (the value 5).
Operand fn_frequency(EvalContext& ctx, std::span<const Node> args) {
  auto data = collect_numbers(ctx, args.subspan(0, 1));
  if (!data) return error_operand(data.error());
  auto bins = collect_numbers(ctx, args.subspan(1, 1));
  if (!bins) return error_operand(bins.error());
  std::vector<double> sorted = sorted_copy(*data);
  std::vector<double> bin_order = sorted_copy(*bins);
  // Data values at or below x.
  auto at_or_below = [&](double x) {
    return double(std::upper_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
  };
  std::vector<Value> counts;
  counts.reserve(bins->size() + 1);
  for (std::size_t i = 0; i < bins->size(); ++i) {
    double bin = (*bins)[i];
    // A repeated bin gets 0 so that its data is counted once, at the first occurrence. The search
    // covers the earlier bins linearly, so the work grows with the square of the bin count.
    if (std::find(bins->begin(), bins->begin() + std::ptrdiff_t(i), bin) != bins->begin() + std::ptrdiff_t(i)) {
      counts.push_back(Value::number(0));
      continue;
    }
    // lower_bound lands on the first copy of this bin in the sorted list, so the element before it
    // is the next smaller distinct bin. Its cumulative count is subtracted to leave only the
    // values between the two.
    auto below = std::lower_bound(bin_order.begin(), bin_order.end(), bin);
    double under = below == bin_order.begin() ? 0 : at_or_below(*(below - 1));
    counts.push_back(Value::number(at_or_below(bin) - under));
  }
  // Without bins, back() would have nothing to return, and all data falls into the single last
  // cell.
  double above = bin_order.empty() ? double(sorted.size()) : double(sorted.size()) - at_or_below(bin_order.back());
  counts.push_back(Value::number(above));
  const auto rows = std::uint32_t(counts.size());
  return ValueArray::make(rows, 1, std::move(counts));
}

Operand fn_prob(EvalContext& ctx, std::span<const Node> args) {
  auto pairs = eval_array_pair(ctx, args[0], &args[1]);
  if (!pairs) return error_operand(pairs.error());
  if (pairs->x.empty()) return error_operand(ErrorCode::Num);
  double total = 0;
  for (double p : pairs->y) {
    // Written as a negated range so that a NaN probability is refused too.
    if (!(p >= 0 && p <= 1)) return error_operand(ErrorCode::Num);
    total += p;
  }
  // Probabilities such as ten times 0.1 do not add up to exactly 1 in binary, so a small
  // difference is accepted.
  if (std::fabs(total - 1) > 1e-9) return error_operand(ErrorCode::Num);
  auto lower = eval_number(ctx, args[2]);
  if (!lower) return error_operand(lower.error());
  // Without a fourth argument the interval shrinks to one point, and only values equal to the
  // lower limit count. A lower limit above the upper one matches nothing and gives 0.
  double upper = *lower;
  if (args.size() > 3 && args[3].kind() != NodeKind::Missing) {
    auto u = eval_number(ctx, args[3]);
    if (!u) return error_operand(u.error());
    upper = *u;
  }
  double sum = 0;
  for (std::size_t i = 0; i < pairs->x.size(); ++i)
    if (pairs->x[i] >= *lower && pairs->x[i] <= upper) sum += pairs->y[i];
  return finite_or_num(sum);
}

// Both lists are collected before either is checked; when both fail, the subset's error is the one
// returned. Sums of 30 and 120 give 0.25.
Operand fn_percentof(EvalContext& ctx, std::span<const Node> args) {
  auto subset = collect_numbers(ctx, args.subspan(0, 1));
  auto all = collect_numbers(ctx, args.subspan(1, 1));
  if (!subset) return error_operand(subset.error());
  if (!all) return error_operand(all.error());
  double total = *sum_of(*all);
  if (total == 0) return error_operand(ErrorCode::Div0);
  return finite_or_num(*sum_of(*subset) / total);
}

// v holds the value, the mean and the standard deviation in that order: 42, 40 and 1.5 give about
// 1.333.
NumberResult r_standardize(std::span<const double> v) {
  if (v[2] <= 0) return fail(ErrorCode::Num);
  return (v[0] - v[1]) / v[2];
}
constexpr double kZeros[9] = {};
Operand fn_standardize(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, kZeros, r_standardize);
}

// ---------------------------------------------------------------------------
// [SECTION] pairs
// ---------------------------------------------------------------------------

// Sums over the pairs; y is the first argument's list, x the second's.
struct PairSums {
  // m is the number of pairs, kept as a double for the divisions. The s fields are sums of
  // products of deviations, not yet divided by any count, so each rule applies its own divisor.
  double m, mean_x, mean_y, sxy, sxx, syy;
};
// Both lists must be equally long, since x is indexed up to y's size. Empty lists return before
// mean_of divides by zero, and the rules recognise them by m == 0. For y = 2, 4, 6 and x = 1, 2, 3
// the means are 4 and 2, with sxy = 4, sxx = 2 and syy = 8.
PairSums pair_sums(std::span<const double> y, std::span<const double> x) {
  PairSums s{double(y.size()), 0, 0, -0.0, -0.0, -0.0};
  if (y.empty()) return s;
  s.mean_x = mean_of(x);
  s.mean_y = mean_of(y);
  for (std::size_t i = 0; i < y.size(); ++i) {
    double dx = x[i] - s.mean_x, dy = y[i] - s.mean_y;
    s.sxy += dx * dy;
    s.sxx += dx * dx;
    s.syy += dy * dy;
  }
  return s;
}

NumberResult r_covar_p(const PairSums& s) {
  if (s.m == 0) return fail(ErrorCode::Div0);
  return s.sxy / s.m;
}
// One pair would make the divisor m - 1 zero. The sums from the example above give 4 / 2 = 2 here
// and 4 / 3 in the population form.
NumberResult r_covar_s(const PairSums& s) {
  if (s.m <= 1) return fail(ErrorCode::Div0);
  return s.sxy / (s.m - 1);
}
NumberResult r_slope(const PairSums& s) {
  // sxx is zero when x has no spread; the line would be vertical and has no slope.
  if (s.m == 0 || s.sxx == 0) return fail(ErrorCode::Div0);
  return s.sxy / s.sxx;
}
NumberResult r_intercept(const PairSums& s) {
  if (s.m == 0 || s.sxx == 0) return fail(ErrorCode::Div0);
  // The slope is worked into the formula, since the line passes through both means: 4 - 2 * 4 / 2
  // = 0 for the example above.
  return s.mean_y - s.mean_x * s.sxy / s.sxx;
}
NumberResult r_rsq(const PairSums& s) {
  // Both lists need spread here, because syy enters the divisor as well.
  if (s.m == 0 || s.sxx == 0 || s.syy == 0) return fail(ErrorCode::Div0);
  double r = s.sxy / std::sqrt(s.sxx * s.syy);
  return r * r;
}
// An exact line can leave a radicand a little below zero: it is 0 then.
NumberResult r_steyx(const PairSums& s) {
  // The divisor is m - 2, so two pairs are not enough.
  if (s.m <= 2 || s.sxx == 0) return fail(ErrorCode::Div0);
  return std::sqrt(std::fmax(s.syy - s.sxy * s.sxy / s.sxx, 0.0) / (s.m - 2));
}

using PairRule = NumberResult (*)(const PairSums&);
// Turns a rule over PairSums into a handler. The sums are computed even for empty lists, so each
// rule has to test m itself before dividing.
template <PairRule Rule>
Operand fn_pairs(EvalContext& ctx, std::span<const Node> args) {
  auto pairs = eval_array_pair(ctx, args[0], &args[1]);
  if (!pairs) return error_operand(pairs.error());
  return number_operand(Rule(pair_sums(pairs->x, pairs->y)));
}

// ---------------------------------------------------------------------------
// [SECTION] handlers
// ---------------------------------------------------------------------------

constexpr Binding kHandlers[] = {
    {"DEVSQ", fn_list<r_devsq>},
    {"KURT", fn_list<r_kurt>},
    {"HARMEAN", fn_list<r_harmean>},
    {"SKEW", fn_list<r_skew>},
    {"SKEW.P", fn_list<r_skew_p>},
    {"STDEVA", fn_list<r_stdeva, true>},
    {"STDEVPA", fn_list<r_stdevpa, true>},
    {"VARA", fn_list<r_vara, true>},
    {"VARPA", fn_list<r_varpa, true>},
    {"TRIMMEAN", lift_array_k<r_trimmean>},
    {"PERCENTILE.EXC", lift_array_k<percentile_exclusive>},
    {"QUARTILE.EXC", lift_array_k<r_quartile_exc>},
    {"MODE.MULT", fn_mode_mult},
    {"FREQUENCY", fn_frequency},
    {"PROB", fn_prob},
    {"PERCENTOF", fn_percentof},
    {"STANDARDIZE", fn_standardize},
    {"COVAR", fn_pairs<r_covar_p>},
    {"COVARIANCE.P", fn_pairs<r_covar_p>},
    {"COVARIANCE.S", fn_pairs<r_covar_s>},
    {"SLOPE", fn_pairs<r_slope>},
    {"INTERCEPT", fn_pairs<r_intercept>},
    {"RSQ", fn_pairs<r_rsq>},
    {"STEYX", fn_pairs<r_steyx>},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Binding> further_statistics_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
