// Day-count and working-day functions: DAYS360, YEARFRAC, NETWORKDAYS.INTL
// and WORKDAY.INTL with a chosen weekend.

#include "tabrix/kern/functions/daycount.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tabrix/kern/numfmt/dates.hpp"

namespace tabrix_kern::functions {

// Turns date serials into day counts and year fractions, and counts or steps over working days.
// The exported year_fraction does the basis arithmetic, and YEARFRAC only forwards its three
// lifted arguments to it. The two working-day functions take their nodes directly: they build a
// weekday mask and a sorted holiday list, then walk one day at a time. Dates are floored to whole
// serials before they are compared, so a time of day never shifts a count. A month end is
// recognised by the next serial falling on day 1.
bool is_month_end(double serial) { return serial_to_date(serial + 1).day == 1; }

namespace {

constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};

bool leap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The result is signed, so swapped dates give a negative count. 31 January to 31 March gives 2 *
// 30 + 30 - 30 = 60.
NumberResult r_days360(std::span<const double> x) {
  double a = std::floor(x[0]), b = std::floor(x[1]);
  DateTriple s = serial_to_date(a), e = serial_to_date(b);
  double d1 = s.day, d2 = e.day;
  // A nonzero third argument selects the European method: both days are capped at 30 and February
  // gets no special treatment.
  if (x[2] != 0) {
    d1 = std::min(d1, 30.0);
    d2 = std::min(d2, 30.0);
  } else if (d1 == 31 || (s.month == 2 && is_month_end(a))) {
    d1 = 30;
    // An end day of 31 is pulled back only when the start day counts as 30. From 15 January to 31
    // March it stays 31, giving 60 + 31 - 15 = 76.
    if (d2 == 31) d2 = 30;
  } else if (d2 == 31 && d1 == 30) {
    d2 = 30;
  }
  return (double(e.month) - double(s.month)) * 30 + d2 + (double(e.year) - double(s.year)) * 360 - d1;
}

NumberResult r_yearfrac(std::span<const double> x) { return year_fraction(x[0], x[1], x[2]); }

// ---------------------------------------------------------------------------
// working days

using Mask = std::array<bool, 7>;  // Monday to Sunday

// Omitted: Saturday and Sunday; a code of the table, or seven "0"/"1".
std::expected<Mask, ErrorCode> weekend_mask(EvalContext& ctx, std::span<const Node> args, std::size_t i) {
  Mask mask{false, false, false, false, false, true, true};
  if (i >= args.size() || args[i].kind() == NodeKind::Missing) return mask;
  Value v = to_scalar(ctx, evaluate(ctx, args[i]));
  if (v.is_error()) return std::unexpected(v.as_error());
  if (v.kind() == ValueKind::Text) {
    std::string_view t = v.as_text();
    // Text is read as a pattern and never as a code. "1111111" passes here, so a caller that would
    // loop forever on it must test for it.
    if (t.size() != 7) return std::unexpected(ErrorCode::Value);
    for (std::size_t d = 0; d < 7; ++d) {
      if (t[d] != '0' && t[d] != '1') return std::unexpected(ErrorCode::Value);
      mask[d] = t[d] == '1';
    }
    return mask;
  }
  auto n = read_number(v);
  if (!n) return std::unexpected(n.error());
  std::int64_t code = to_int64(*n);
  // Clears the Saturday and Sunday default, otherwise those two days would stay set beside the
  // chosen ones.
  mask.fill(false);
  if (code >= 1 && code <= 7) {
    // Code 1 is Saturday and Sunday, each further code one day earlier.
    std::size_t first = std::size_t((5 + (code - 1)) % 7);
    // The modulo wraps the pair over the week end: code 2 gives first = 6, so Sunday and Monday,
    // and code 7 gives first = 4, so Friday and Saturday.
    mask[first] = mask[(first + 1) % 7] = true;
  } else if (code >= 11 && code <= 17) {
    // Single-day weekends: 11 is Sunday (index 6), 12 wraps to Monday (0) and 17 is Saturday (5).
    mask[std::size_t((6 + (code - 11)) % 7)] = true;
  } else {
    return kNum;
  }
  return mask;
}

// The list is sorted because both callers use binary_search on it. Duplicates do no harm, since
// only membership is tested, and an omitted argument gives an empty list.
std::expected<std::vector<double>, ErrorCode> holidays(EvalContext& ctx, std::span<const Node> args, std::size_t i) {
  std::vector<double> days;
  if (i >= args.size() || args[i].kind() == NodeKind::Missing) return days;
  auto numbers = collect_numbers(ctx, args.subspan(i, 1));
  if (!numbers) return std::unexpected(numbers.error());
  for (double x : *numbers) days.push_back(std::floor(x));
  std::sort(days.begin(), days.end());
  return days;
}

// Bounds the day-by-day loops: the calendar span in one function, the number of working days in
// the other.
constexpr double kMaxSpan = 3000000;

Operand fn_networkdays_intl(EvalContext& ctx, std::span<const Node> args) {
  auto start = eval_number(ctx, args[0]);
  if (!start) return error_operand(start.error());
  auto end = eval_number(ctx, args[1]);
  if (!end) return error_operand(end.error());
  double s = std::floor(*start), t = std::floor(*end);
  auto mask = weekend_mask(ctx, args, 2);
  if (!mask) return error_operand(mask.error());
  auto free_days = holidays(ctx, args, 3);
  if (!free_days) return error_operand(free_days.error());
  double lo = std::min(s, t);
  if (lo < 0) return error_operand(ErrorCode::Num);
  double n = std::fabs(s - t);
  // Written as a negated <= so that a NaN span is rejected too.
  if (!(n <= kMaxSpan)) return error_operand(ErrorCode::Num);
  double count = 0;
  // Both ends are included: equal dates on a working day count 1.
  for (double i = 0; i <= n; ++i) {
    double day = lo + i;
    if ((*mask)[weekday_index(day)]) continue;
    if (std::binary_search(free_days->begin(), free_days->end(), day)) continue;
    ++count;
  }
  return Value::number(s <= t ? count : -count);
}

Operand fn_workday_intl(EvalContext& ctx, std::span<const Node> args) {
  auto start = eval_number(ctx, args[0]);
  if (!start) return error_operand(start.error());
  auto days = eval_number(ctx, args[1]);
  if (!days) return error_operand(days.error());
  double d = std::floor(*start), k = std::trunc(*days);
  auto mask = weekend_mask(ctx, args, 2);
  if (!mask) return error_operand(mask.error());
  auto free_days = holidays(ctx, args, 3);
  if (!free_days) return error_operand(free_days.error());
  // With no working day in the week the loop below would never count down. The test precedes the
  // zero-days exit, so it applies there too.
  if (std::all_of(mask->begin(), mask->end(), [](bool b) { return b; })) return error_operand(ErrorCode::Value);
  if (d < 0 || !(std::fabs(k) <= kMaxSpan)) return error_operand(ErrorCode::Num);
  // Zero days returns the floored start even when it is a weekend day or a holiday.
  if (k == 0) return finite_or_num(d);
  double step = k < 0 ? -1 : 1;
  // Only working days reduce the remainder. One day from a Friday with the default weekend passes
  // Saturday and Sunday and stops on Monday.
  for (double left = std::fabs(k); left > 0;) {
    d += step;
    if (d < 0) return error_operand(ErrorCode::Num);
    if ((*mask)[weekday_index(d)]) continue;
    if (std::binary_search(free_days->begin(), free_days->end(), d)) continue;
    --left;
  }
  return finite_or_num(d);
}

// Values for omitted arguments: without its third argument DAYS360 uses the US method and YEARFRAC
// basis 0.
constexpr double kNineZeros[9] = {};

template <NaryRule Rule>
Operand nary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_n(ctx, args, kNineZeros, Rule);
}

constexpr Binding kHandlers[] = {
    {"DAYS360", nary<r_days360>},
    {"YEARFRAC", nary<r_yearfrac>},
    {"NETWORKDAYS.INTL", fn_networkdays_intl},
    {"WORKDAY.INTL", fn_workday_intl},
};

}  // namespace

NumberResult year_fraction(double start, double end, double basis) {
  std::int64_t b = to_int64(basis);
  if (b < 0 || b > 4 || start < 0 || end < 0) return kNum;
  // Ordering the dates first makes the result symmetric and keeps the day difference at zero or
  // above.
  double e = std::floor(std::min(start, end)), f = std::floor(std::max(start, end));
  DateTriple a = serial_to_date(e), z = serial_to_date(f);
  const double days = f - e;
  double y1 = a.year, m1 = a.month, d1 = a.day, y2 = z.year, m2 = z.month, d2 = z.day;
  switch (b) {
    case 4: return ((m2 - m1) * 30 + std::min(d2, 30.0) + (y2 - y1) * 360 - std::min(d1, 30.0)) / 360;
    case 0: {
      if (d1 == 31) {
        d1 = 30;
        if (d2 == 31) d2 = 30;
      } else if (d1 == 30 && d2 == 31) {
        d2 = 30;
      }
      // This runs after the rules for the 31st, so a start at the end of February leaves an end
      // day of 31 alone: 28 February to 31 March 2023 counts 30 + 31 - 30 = 31 days, where DAYS360
      // gives 30.
      if (m1 == 2 && is_month_end(e)) {
        d1 = 30;
        if (z.month == 2 && is_month_end(f)) d2 = 30;
      }
      return ((m2 - m1) * 30 + (y2 - y1) * 360 + d2 - d1) / 360;
    }
    case 2: return days / 360;
    case 3: return days / 365;
    default: break;
  }
  if (days == 0) return 0.0;
  if (a.year == z.year) return days / (leap(a.year) ? 366 : 365);
  // Spans of at most one year that cross a new year get a single year length of 365 or 366.
  if (z.year == a.year + 1 && (z.month < a.month || (z.month == a.month && z.day <= a.day))) {
    // The year is long when 29 February lies in the span, ends included. 1 March 2023 to 29
    // February 2024 is 365 / 366.
    bool long_year = (leap(a.year) && e < date_to_serial(a.year, 3, 1)) ||
                     (leap(z.year) && f >= date_to_serial(z.year, 3, 1)) || (z.month == 2 && z.day == 29);
    return days / (long_year ? 366 : 365);
  }
  // Longer spans divide by the mean length of all calendar years touched: 2023 to 2025 gives 1096
  // / 3.
  double average = (date_to_serial(z.year + 1, 1, 1) - date_to_serial(a.year, 1, 1)) / (y2 - y1 + 1);
  return days / average;
}

std::span<const Binding> daycount_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
