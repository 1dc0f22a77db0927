// Core statistics: MEDIAN, MODE, the STDEV and VAR families, AVEDEV,
// GEOMEAN, LARGE, SMALL, PERCENTILE, QUARTILE, RANK, CORREL and the
// regression line of FORECAST, with the routines they share.
//
// [SECTION] shared routines
// [SECTION] list functions
// [SECTION] functions of a list and k
// [SECTION] RANK, CORREL, FORECAST

#include "tabrix/kern/functions/statistics.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/kern/calc/sort.hpp"

namespace tabrix_kern::functions {

// ---------------------------------------------------------------------------
// [SECTION] shared routines
// ---------------------------------------------------------------------------

NumberResult variance(std::span<const double> xs, int ddof) {
  // This check also keeps n at 1 or more for the mean. For 2, 4, 4, 4, 5, 5, 7, 9 the squares sum
  // to 32, which gives 4 with ddof 0 and 32/7 with ddof 1.
  const std::size_t n = xs.size();
  if (n <= std::size_t(ddof)) return std::unexpected(ErrorCode::Div0);
  double m = *sum_of(xs) / double(n);
  // Negative zero is the true neutral start of an IEEE sum, and it matches the way sum_of begins.
  double s = -0.0;
  for (double x : xs) s += (x - m) * (x - m);
  return s / double(n - std::size_t(ddof));
}

NumberResult standard_deviation(std::span<const double> xs, int ddof) {
  auto v = variance(xs, ddof);
  if (!v) return v;
  return std::sqrt(*v);
}

std::vector<double> sorted_copy(std::span<const double> xs) {
  std::vector<double> sorted(xs.begin(), xs.end());
  // A total order also places NaN, for which a plain less-than would not be a valid sort order.
  stable_sort(sorted, total_order_less);
  return sorted;
}

NumberResult percentile_inclusive(std::span<const double> v, double p) {
  // The empty case must be caught first, since size() - 1 would wrap around. The negated range
  // test refuses a NaN p as well.
  if (v.empty() || !(p >= 0 && p <= 1)) return std::unexpected(ErrorCode::Num);
  // h is a fractional zero-based position. For 1, 2, 3, 4 and p = 0.5 it is 1.5, so the result
  // lies halfway between v[1] and v[2], at 2.5.
  double h = p * double(v.size() - 1);
  std::size_t i = std::size_t(std::floor(h));
  double f = h - std::trunc(h);
  // At p = 1 the position is the last element, which then stands in for its missing neighbour so
  // that nothing is read past the end.
  double next = i + 1 < v.size() ? v[i + 1] : v[i];
  return v[i] + f * (next - v[i]);
}

NumberResult kth_value(std::span<const double> sorted, double k, bool largest) {
  double up = std::ceil(k);
  // Compared as doubles before the conversion, so a huge k cannot overflow the index. NaN fails
  // the first test, and an empty list refuses every k.
  if (!(up >= 1) || up > double(sorted.size())) return std::unexpected(ErrorCode::Num);
  std::size_t index = std::size_t(up);
  return largest ? sorted[sorted.size() - index] : sorted[index - 1];
}

// Counted after one sort: runs of equal numbers, each with its first position.
NumberResult mode_of(std::span<const double> xs) {
  // Positions are sorted instead of values, because a tie is settled by where a number first stood
  // in the input.
  std::vector<std::size_t> order(xs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  stable_sort(order, [&](std::size_t a, std::size_t b) { return xs[a] < xs[b]; });
  std::size_t best_count = 1, best_first = 0;
  bool found = false;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && xs[order[j]] == xs[order[i]]) ++j;
    std::size_t count = j - i, first = order[i];  // the sort is stable: the run's first position
    // For 5, 3, 3, 5 the run of 3 comes first with position 1; the run of 5 has the same count but
    // position 0, so it replaces it and 5 is returned.
    if (count >= 2 && (count > best_count || (count == best_count && first < best_first))) {
      best_count = count;
      best_first = first;
      found = true;
    }
    i = j;
  }
  if (!found) return std::unexpected(ErrorCode::NA);
  return xs[best_first];
}

std::expected<NumberPairs, ErrorCode> eval_array_pair(EvalContext& ctx, const Node& first, const Node* second) {
  ArrayPtr a = to_array(ctx, evaluate(ctx, first));
  ArrayPtr b = second ? to_array(ctx, evaluate(ctx, *second)) : ValueArray::single(Value());
  // Only the element counts are compared, not the shapes: a row of three pairs with a column of
  // three. A null second counts as one default value.
  if (a->values.size() != b->values.size()) return std::unexpected(ErrorCode::NA);
  NumberPairs pairs;
  // A position is dropped from both lists unless both sides hold numbers, which keeps x and y the
  // same length and aligned.
  for (std::size_t i = 0; i < a->values.size(); ++i)
    if (a->values[i].is_number() && b->values[i].is_number()) {
      pairs.x.push_back(a->values[i].as_number());
      pairs.y.push_back(b->values[i].as_number());
    }
  return pairs;
}

namespace {

Operand number_operand(NumberResult r) {
  if (!r) return error_operand(r.error());
  return finite_or_num(*r);
}

// ---------------------------------------------------------------------------
// [SECTION] list functions
// ---------------------------------------------------------------------------

using ListRule = NumberResult (*)(std::span<const double>);

// Rule is a template argument, so each list function becomes an ordinary function pointer that the
// constexpr table can hold. An error among the arguments is returned before Rule runs.
template <ListRule Rule>
Operand fn_list(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  return number_operand(Rule(*numbers));
}

// The sorted temporary lives until the call returns, so the span over it stays valid. An even
// count averages the middle two: 1, 3, 9, 10 gives 3 + 0.5 * 6 = 6.
NumberResult median_of(std::span<const double> xs) { return percentile_inclusive(sorted_copy(xs), 0.5); }
NumberResult stdev_s(std::span<const double> xs) { return standard_deviation(xs, 1); }
NumberResult stdev_p(std::span<const double> xs) { return standard_deviation(xs, 0); }
NumberResult var_s(std::span<const double> xs) { return variance(xs, 1); }
NumberResult var_p(std::span<const double> xs) { return variance(xs, 0); }
// Mean distance from the mean: 2, 4, 9 has mean 5 and distances 3, 1, 4, so the result is 8/3.
NumberResult avedev_of(std::span<const double> xs) {
  if (xs.empty()) return std::unexpected(ErrorCode::Div0);
  double m = *sum_of(xs) / double(xs.size());
  double s = -0.0;
  for (double x : xs) s += std::fabs(x - m);
  return s / double(xs.size());
}
NumberResult geomean_of(std::span<const double> xs) {
  if (xs.empty()) return std::unexpected(ErrorCode::Num);
  // Adding logarithms avoids the overflow of a long product. For 2 and 8 the mean logarithm is
  // 1.386 and the result 4. Zero, negative numbers and NaN are refused because they have no usable
  // logarithm.
  double s = 0;
  for (double x : xs) {
    if (!(x > 0)) return std::unexpected(ErrorCode::Num);
    s += std::log(x);
  }
  return std::exp(s / double(xs.size()));
}

// ---------------------------------------------------------------------------
// [SECTION] functions of a list and k
// ---------------------------------------------------------------------------


NumberResult large_rule(std::span<const double> s, double k) { return kth_value(s, k, true); }
NumberResult small_rule(std::span<const double> s, double k) { return kth_value(s, k, false); }
NumberResult quartile_rule(std::span<const double> s, double k) {
  // The fraction is cut before the range test, so 4.9 still reads as quartile 4 and 2.9 as the
  // median.
  double q = std::trunc(k);
  if (!(q >= 0 && q <= 4)) return std::unexpected(ErrorCode::Num);
  return percentile_inclusive(s, q * 0.25);
}

// ---------------------------------------------------------------------------
// [SECTION] RANK, CORREL, FORECAST
// ---------------------------------------------------------------------------

template <bool Average>
Operand fn_rank(EvalContext& ctx, std::span<const Node> args) {
  auto x = eval_number(ctx, args[0]);
  if (!x) return error_operand(x.error());
  auto list = collect_numbers(ctx, args.subspan(1, 1));
  if (!list) return error_operand(list.error());
  bool ascending = false;
  if (args.size() > 2 && args[2].kind() != NodeKind::Missing) {
    auto order = eval_number(ctx, args[2]);
    ascending = order && *order != 0;
  }
  // One pass over the unsorted list is enough. Ranking 7 among 9, 7, 7, 5 in descending order
  // counts before = 1 and equal = 2, so the rank is 2 and the averaged rank 2.5.
  double before = 0, equal = 0;
  for (double y : *list) {
    if (y == *x)
      ++equal;
    else if (ascending ? y < *x : y > *x)
      ++before;
  }
  // A number that does not occur in the list has no rank.
  if (equal == 0) return error_operand(ErrorCode::NA);
  return Value::number(Average ? before + (equal + 1) / 2 : before + 1);
}

// The fitted line y = intercept + slope * x.
struct Line {
  double intercept = 0;
  double slope = 0;
};

std::expected<Line, ErrorCode> least_squares(const NumberPairs& p) {
  const std::size_t n = p.x.size();
  if (n == 0) return std::unexpected(ErrorCode::Div0);
  double mx = *sum_of(p.x) / double(n), my = *sum_of(p.y) / double(n);
  double sxy = -0.0, sxx = -0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sxy += (p.x[i] - mx) * (p.y[i] - my);
    sxx += (p.x[i] - mx) * (p.x[i] - mx);
  }
  // Without spread in x, as with a single pair, the slope is undefined. For x = 1, 2, 3 and y = 2,
  // 4, 6 the sums are sxy = 4 and sxx = 2, so the slope is 2 and the intercept 0.
  if (sxx == 0) return std::unexpected(ErrorCode::Div0);
  double b = sxy / sxx;
  return Line{my - b * mx, b};
}

Operand fn_correl(EvalContext& ctx, std::span<const Node> args) {
  auto pairs = eval_array_pair(ctx, args[0], &args[1]);
  if (!pairs) return error_operand(pairs.error());
  const std::size_t n = pairs->x.size();
  if (n == 0) return error_operand(ErrorCode::Div0);
  double mx = *sum_of(pairs->x) / double(n), my = *sum_of(pairs->y) / double(n);
  double c = -0.0, sx = -0.0, sy = -0.0;
  for (std::size_t i = 0; i < n; ++i) {
    double dx = pairs->x[i] - mx, dy = pairs->y[i] - my;
    c += dy * dx;
    sx += dx * dx;
    sy += dy * dy;
  }
  // A constant list on either side would divide by zero. For x = 1, 2, 3 and y = 6, 4, 2 the sums
  // are -4, 2 and 8, which gives -4 / 4 = -1.
  if (sx == 0 || sy == 0) return error_operand(ErrorCode::Div0);
  return finite_or_num(c / std::sqrt(sx * sy));
}

// FORECAST(x, known y, known x): the line of the pairs, then x lifted.
Operand fn_forecast(EvalContext& ctx, std::span<const Node> args) {
  // The known x come last in the formula but go first here, so that they land in pairs.x. The line
  // is fitted once and reused for each x that is lifted.
  auto pairs = eval_array_pair(ctx, args[2], &args[1]);
  if (!pairs) return error_operand(pairs.error());
  auto line = least_squares(*pairs);
  if (!line) return error_operand(line.error());
  return lift_values(ctx, args.subspan(0, 1), [&](std::span<const Value> v) -> KernelResult {
    auto x = read_number(v[0]);
    if (!x) return std::unexpected(x.error());
    return finite_or_num(*x * line->slope + line->intercept);
  });
}

// Older and newer names of one function share a handler, so a change to a rule reaches both.
constexpr Binding kHandlers[] = {
    {"MEDIAN", fn_list<median_of>},
    {"MODE", fn_list<mode_of>},
    {"MODE.SNGL", fn_list<mode_of>},
    {"STDEV", fn_list<stdev_s>},
    {"STDEV.S", fn_list<stdev_s>},
    {"STDEVP", fn_list<stdev_p>},
    {"STDEV.P", fn_list<stdev_p>},
    {"VAR", fn_list<var_s>},
    {"VAR.S", fn_list<var_s>},
    {"VARP", fn_list<var_p>},
    {"VAR.P", fn_list<var_p>},
    {"AVEDEV", fn_list<avedev_of>},
    {"GEOMEAN", fn_list<geomean_of>},
    {"LARGE", lift_array_k<large_rule>},
    {"SMALL", lift_array_k<small_rule>},
    {"PERCENTILE", lift_array_k<percentile_inclusive>},
    {"PERCENTILE.INC", lift_array_k<percentile_inclusive>},
    {"QUARTILE", lift_array_k<quartile_rule>},
    {"QUARTILE.INC", lift_array_k<quartile_rule>},
    {"RANK", fn_rank<false>},
    {"RANK.EQ", fn_rank<false>},
    {"RANK.AVG", fn_rank<true>},
    {"CORREL", fn_correl},
    {"PEARSON", fn_correl},
    {"FORECAST", fn_forecast},
    {"FORECAST.LINEAR", fn_forecast},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Binding> statistics_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
