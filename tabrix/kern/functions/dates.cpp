// Date and time functions over date serials (days in the 1900 system with
// its fictitious 29 February 1900; the fraction is the time of day). Whole
// numbers taken from arguments are range-checked before any integer
// arithmetic, so huge years, months or days give #NUM!, never an overflow.
//
// [SECTION] serial rules
// [SECTION] building and splitting dates
// [SECTION] weeks
// [SECTION] months and differences
// [SECTION] working days
// [SECTION] date and time texts

#include <algorithm>
#include <cmath>
#include <vector>

#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/dates.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern::functions {
namespace {

// Converts to any of the expected result types here that carry an ErrorCode, so rules with
// different value types can all return it.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};

// Serials whose year still fits the calendar split's 32-bit year.
constexpr double kLargestSplitSerial = 7.8e11;

using Wide = __int128;

// Integer division in C++ cuts towards zero, which would put month -1 in year 0. Rounding down
// gives year -1 and leaves month 12 of it.
Wide floor_div(Wide a, Wide b) {
  Wide q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

// ---------------------------------------------------------------------------
// [SECTION] serial rules
// ---------------------------------------------------------------------------

// The first day of month t, counted in months from year 0 (t = 12 y + m - 1).
struct MonthIndex {
  // Example: March 2024 is 2024 * 12 + 3 - 1 = 24290; dividing by 12 gives back 2024, and the
  // remainder 2 plus 1 gives month 3. The 128-bit type keeps 12 times any 64-bit year from
  // overflowing.
  Wide t = 0;
  // Has to hold before first_day is called, because that narrows the year to 32 bits.
  bool in_range() const {
    Wide y = floor_div(t, 12);
    return y >= 1900 && y <= 9999;
  }
  double first_day() const {
    Wide y = floor_div(t, 12);
    return date_to_serial(std::int32_t(y), std::uint32_t(t - 12 * y + 1), 1);
  }
};

// DATE's rule: years 0 to 1899 count 1900 more; months carry into years.
NumberResult date_from_parts(double year, double month, double day) {
  // Example: year 124, month 14, day 0. The year becomes 2024, month 14 carries to February 2025,
  // and day 0 steps back from the 1st to 31 January 2025.
  std::int64_t y = to_int64(year);
  if (y >= 0 && y <= 1899) y += 1900;
  MonthIndex m{Wide(y) * 12 + Wide(to_int64(month)) - 1};
  if (!m.in_range()) return kNum;
  // Days are added to the serial as a double, so a day beyond the end of the month runs on into
  // the next without integer arithmetic.
  double serial = m.first_day() + std::trunc(day) - 1;
  // The finiteness test catches a NaN, which the comparison with 0 lets through.
  if (serial < 0 || !std::isfinite(serial)) return kNum;
  return serial;
}

// Guards the calendar split for callers that must refuse negative serials. The week functions do
// their own check on the absolute value instead.
std::expected<DateTriple, ErrorCode> split_serial(double x) {
  if (x < 0 || x >= kLargestSplitSerial) return kNum;
  return serial_to_date(x);
}

// ---------------------------------------------------------------------------
// [SECTION] building and splitting dates
// ---------------------------------------------------------------------------

NumberResult r_date(std::span<const double> x) { return date_from_parts(x[0], x[1], x[2]); }

NumberResult r_time(std::span<const double> x) {
  // Each part is cut to a whole number, and just the sum has to be non-negative: hour 1 with
  // minute -30 is 1800 seconds. Hour 25 is 90000 seconds, which leaves 3600, or 1:00.
  double s = std::trunc(x[2]) + (std::trunc(x[1]) * 60 + std::trunc(x[0]) * 3600);
  if (s < 0) return kNum;
  return std::fmod(s, 86400.0) / 86400;  // whole days dropped exactly
}

template <int Part>
NumberResult r_date_part(double x) {
  // Part 0 is the year, 1 the month and 2 the day.
  auto d = split_serial(x);
  if (!d) return std::unexpected(d.error());
  return Part == 0 ? double(d->year) : Part == 1 ? double(d->month) : double(d->day);
}

// Seconds of the day, rounded to the nearest whole second first.
template <int Part>
NumberResult r_time_part(double x) {
  if (x < 0) return kNum;
  double f = x - std::trunc(x);
  // Rounding can reach 86400, as 0.999999 does; the remainder turns that into 0, so the hour reads
  // 0 and not 24.
  std::uint64_t t = to_uint64(std::round(f * 86400)) % 86400;
  return Part == 0 ? double(t / 3600) : Part == 1 ? double((t / 60) % 60) : double(t % 60);
}

// ---------------------------------------------------------------------------
// [SECTION] weeks
// ---------------------------------------------------------------------------

double weekday_of(double n) { return double(weekday_index(n)); }

NumberResult iso_week(double x) {
  if (std::fabs(x) >= kLargestSplitSerial) return kNum;
  double n = std::floor(x);
  // The Thursday of the Monday-based week decides which year the week belongs to. Friday 1 January
  // 2027 has Thursday 31 December 2026; that lies 364 days after 1 January 2026, so the week is 52
  // + 1 = 53.
  double thursday = n - weekday_of(n) + 3;
  double january = date_to_serial(serial_to_date(thursday).year, 1, 1);
  return std::clamp(std::floor((thursday - january) / 7), 0.0, 4294967295.0) + 1;
}

NumberResult r_isoweeknum(double x) { return iso_week(x); }

NumberResult r_weeknum(double x, double type) {
  std::int64_t t = to_int64(type);
  // Type 21 is the ISO week, shared with ISOWEEKNUM.
  if (t == 21) return iso_week(x);
  if (std::fabs(x) >= kLargestSplitSerial) return kNum;
  double n = std::floor(x);
  double january = date_to_serial(serial_to_date(n).year, 1, 1);
  double a = (t == 2 || t == 11) ? 7 : 1;
  // How many days 1 January lies into its own week. In a year that starts on a Friday with weeks
  // from Sunday, o is 5: Saturday the 2nd gives (5 + 1) / 7, week 1, and Sunday the 3rd gives (5 +
  // 2) / 7, week 2.
  double o = std::fmod(weekday_of(january) + a, 7.0);
  return std::floor((o + n - january) / 7) + 1;
}

NumberResult r_weekday(double x, double type) {
  double w = weekday_of(x);
  std::int64_t t = to_int64(type);
  switch (t) {
    case 1:
    // Sunday, index 6, becomes (6 + 1) mod 7 + 1 = 1.
    case 17: return std::fmod(w + 1, 7.0) + 1;
    case 2:
    case 11: return w + 1;
    case 3: return w;
    case 12:
    case 13:
    case 14:
    case 15:
    // Types 12 to 16 start the week on Tuesday to Saturday. Type 13 on a Wednesday: 2 - 13 + 18 =
    // 7, remainder 0, result 1. The 18 keeps the operand positive, as fmod would otherwise return
    // a negative remainder.
    case 16: return std::fmod(w - double(t) + 18, 7.0) + 1;
    default: return kNum;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] months and differences
// ---------------------------------------------------------------------------

template <bool EndOfMonth>
NumberResult shift_months(double start, double months) {
  auto d = split_serial(start);
  if (!d) return std::unexpected(d.error());
  MonthIndex target{Wide(d->year) * 12 + Wide(d->month) + Wide(to_int64(months)) - 1};
  MonthIndex next{target.t + 1};
  if (!next.in_range()) return kNum;
  // The day before the next month's first is the last day of the target month, so no table of
  // month lengths is needed.
  double last_day = next.first_day() - 1;
  if (EndOfMonth) return last_day;
  // Checked after the EndOfMonth return: from January 1900 one month back, EOMONTH yields serial
  // 0, while EDATE gives #NUM!.
  if (!target.in_range()) return kNum;
  // The day is capped at the month's end: 31 January 2024 plus one month gives 29 February.
  return std::min(target.first_day() + double(d->day) - 1, last_day);
}

// The start is checked before the months are read: EDATE(-1, "x") is #NUM!.
template <bool EndOfMonth>
KernelResult shift_months_rule(std::span<const Value> v) {
  auto start = read_number(v[0]);
  if (!start) return std::unexpected(start.error());
  if (*start < 0) return kNum;
  auto months = read_number(v[1]);
  if (!months) return std::unexpected(months.error());
  auto r = shift_months<EndOfMonth>(*start, *months);
  if (!r) return std::unexpected(r.error());
  return finite_or_num(*r);
}

// Each side is floored by itself, so times of day don't count: 10.1 and 9.9 are one day apart.
NumberResult r_days(double end, double start) { return std::floor(end) - std::floor(start); }

KernelResult datedif_rule(std::span<const Value> v) {
  auto start = read_number(v[0]);
  if (!start) return std::unexpected(start.error());
  auto end = read_number(v[1]);
  if (!end) return std::unexpected(end.error());
  double s = std::floor(*start), e = std::floor(*end);
  // Decided before the unit is read, so a start after the end gives #NUM! even when the unit is an
  // error.
  if (s > e) return kNum;
  auto unit_text = text_arg(v[2]);
  if (!unit_text) return std::unexpected(unit_text.error());
  auto a = split_serial(s);
  auto b = split_serial(e);
  if (!a || !b) return kNum;
  std::string unit = upper_full(unit_text->view());
  // Is 1 when the last month isn't complete yet. From 15 January to 10 March 2024 the months
  // differ by 2, less 1 gives one whole month.
  double before = b->day < a->day ? 1 : 0;
  double whole_months = 12 * (double(b->year) - a->year) + (double(b->month) - a->month) - before;
  // An unknown unit matches no branch and keeps this #NUM!.
  NumberResult r = kNum;
  if (unit == "Y") r = std::floor(whole_months / 12);
  else if (unit == "M") r = whole_months;
  else if (unit == "D") r = e - s;
  else if (unit == "YM") r = std::fmod(whole_months, 12.0);
  else if (unit == "MD") {
    // Counts from the start day in the last month that began: for 15 January to 10 March 2024 that
    // is 15 February, giving 24 days. A month of 0 is fine, since date_from_parts carries it to
    // December of the year before.
    auto anchor = date_from_parts(b->year, double(b->month) - before, a->day);
    r = anchor ? NumberResult(e - *anchor) : anchor;
  } else if (unit == "YD") {
    // Steps back a year when the end hasn't reached the start's anniversary. From 15 November 2023
    // to 10 March 2024 the count starts at 15 November 2023 and gives 116 days.
    double back = ((a->month == b->month && b->day < a->day) || b->month < a->month) ? 1 : 0;
    auto anchor = date_from_parts(double(b->year) - back, a->month, a->day);
    r = anchor ? NumberResult(e - *anchor) : anchor;
  }
  if (!r) return std::unexpected(r.error());
  return finite_or_num(*r);
}

// ---------------------------------------------------------------------------
// [SECTION] working days
// ---------------------------------------------------------------------------

// The holidays that fall on weekdays, floored, sorted and each once.
std::expected<std::vector<double>, ErrorCode> read_holidays(EvalContext& ctx, std::span<const Node> args) {
  std::vector<double> days;
  if (args.size() < 3 || args[2].kind() == NodeKind::Missing) return days;
  auto numbers = collect_numbers(ctx, args.subspan(2, 1));
  if (!numbers) return std::unexpected(numbers.error());
  for (double x : *numbers) {
    double d = std::floor(x);
    // Weekend holidays are dropped because the callers subtract holidays from weekdays; keeping
    // them would take the same day off twice.
    if (weekday_of(d) < 5) days.push_back(d);
  }
  // Sorting serves the binary searches of the callers, and removing duplicates stops a holiday
  // listed twice from counting twice.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

// Holidays in [lo, hi].
double holidays_within(const std::vector<double>& holidays, double lo, double hi) {
  // Needs the sorted list from read_holidays. Both ends are included.
  return double(std::upper_bound(holidays.begin(), holidays.end(), hi) -
                std::lower_bound(holidays.begin(), holidays.end(), lo));
}

// Monday to Friday in [lo, hi]: whole weeks at once, then at most six days.
double weekdays_within(double lo, double hi) {
  // Example: ten days from a Monday are one whole week with 5 weekdays and a rest of three, Monday
  // to Wednesday, so 8.
  double days = hi - lo + 1;
  double weeks = std::floor(days / 7);
  double count = weeks * 5;
  double rest = days - weeks * 7;
  for (double i = 0; i < rest; ++i)
    if (weekday_of(lo + weeks * 7 + i) < 5) ++count;
  return count;
}

Operand fn_networkdays(EvalContext& ctx, std::span<const Node> args) {
  auto start = eval_number(ctx, args[0]);
  // Any failure in the start or end is reported as #VALUE!, whereas an error in the holiday list
  // passes through unchanged.
  if (!start) return error_operand(ErrorCode::Value);
  auto end = eval_number(ctx, args[1]);
  if (!end) return error_operand(ErrorCode::Value);
  auto holidays = read_holidays(ctx, args);
  if (!holidays) return error_operand(holidays.error());
  double lo = std::floor(std::min(*start, *end)), hi = std::floor(std::max(*start, *end));
  double count = weekdays_within(lo, hi) - holidays_within(*holidays, lo, hi);
  // The count is taken over the ordered range, and the sign then tells whether the arguments came
  // in reverse.
  return finite_or_num(*start <= *end ? count : -count);
}

Operand fn_workday(EvalContext& ctx, std::span<const Node> args) {
  auto start = eval_number(ctx, args[0]);
  if (!start) return error_operand(ErrorCode::Value);
  auto days = eval_number(ctx, args[1]);
  if (!days) return error_operand(ErrorCode::Value);
  auto holidays = read_holidays(ctx, args);
  if (!holidays) return error_operand(holidays.error());
  double day = std::floor(*start);
  double remaining = std::fabs(std::trunc(*days));
  // Zero days returns the start itself, even on a weekend or holiday.
  if (remaining == 0) return finite_or_num(day);
  double step = *days >= 0 ? 1 : -1;
  while (remaining > 0) {
    if (remaining > 10) {
      // Any seven days in a row hold five weekdays; holidays among them count back.
      double weeks = std::floor((remaining - 1) / 5);
      double next = day + step * weeks * 7;
      // The window leaves out the day stood on and includes the day landed on, in either
      // direction, so no holiday is missed or counted twice between jumps.
      double lo = step > 0 ? day + 1 : next, hi = step > 0 ? next : day - 1;
      remaining -= weeks * 5 - holidays_within(*holidays, lo, hi);
      day = next;
      continue;
    }
    double next = day + step;
    // Without this the loop would not end, because adding 1 to a very large double changes
    // nothing.
    if (next == day) break;  // beyond the precision of a double
    day = next;
    // The exact comparison in the search works because both the day and the holidays are floored.
    if (weekday_of(day) < 5 && !std::binary_search(holidays->begin(), holidays->end(), day)) --remaining;
  }
  return finite_or_num(day);
}

// ---------------------------------------------------------------------------
// [SECTION] date and time texts
// ---------------------------------------------------------------------------

// Typed input that stores a number with an implied format; a date without a
// year reads in 2000.
template <bool Time>
KernelResult date_text_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  TypedInput input = parse_input(text->view(), 2000);
  const TypedValue* typed = std::get_if<TypedValue>(&input);
  // A number read without an implied format is refused, as is input that isn't a number.
  if (!typed || !typed->value.is_number() || !typed->format) return std::unexpected(ErrorCode::Value);
  double x = typed->value.as_number();
  // Both functions share one parse: an input stored as 45352.5 gives 45352 as the date and 0.5 as
  // the time.
  return Time ? Value::number(x - std::trunc(x)) : Value::number(std::floor(x));
}

// The rule is a template argument, not a captured value, so each instance is a plain function that
// fits in the Binding table. The three wrappers below do the same.
template <NaryRule Rule, std::size_t N>
Operand nary(EvalContext& ctx, std::span<const Node> args) {
  static constexpr std::array<double, N> kZeros{};
  return lift_numeric_n(ctx, args, kZeros, Rule);
}
template <UnaryRule Rule>
Operand unary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_unary(ctx, args, Rule);
}
template <BinaryRule Rule, int Default>
Operand binary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_binary(ctx, args, Rule, Default);
}
template <KernelResult (*Rule)(std::span<const Value>)>
Operand lifted(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return Rule(v); });
}

// Takes the moment from the context and not from the clock, so formulas sharing that context agree
// on the day.
Operand fn_today(EvalContext& ctx, std::span<const Node>) { return Value::number(std::floor(ctx.now)); }

// Template arguments pick the variant: parts 0 to 2 for YEAR to DAY and HOUR to SECOND, true for
// EOMONTH and TIMEVALUE.
constexpr Binding kHandlers[] = {
    {"DATE", nary<r_date, 3>},
    {"TIME", nary<r_time, 3>},
    {"YEAR", unary<r_date_part<0>>},
    {"MONTH", unary<r_date_part<1>>},
    {"DAY", unary<r_date_part<2>>},
    {"HOUR", unary<r_time_part<0>>},
    {"MINUTE", unary<r_time_part<1>>},
    {"SECOND", unary<r_time_part<2>>},
    {"WEEKDAY", binary<r_weekday, 1>},
    {"ISOWEEKNUM", unary<r_isoweeknum>},
    {"WEEKNUM", binary<r_weeknum, 1>},
    {"EDATE", lifted<shift_months_rule<false>>},
    {"EOMONTH", lifted<shift_months_rule<true>>},
    {"DAYS", binary<r_days, 0>},
    {"DATEDIF", lifted<datedif_rule>},
    {"NETWORKDAYS", fn_networkdays},
    {"WORKDAY", fn_workday},
    {"DATEVALUE", lifted<date_text_rule<false>>},
    {"TIMEVALUE", lifted<date_text_rule<true>>},
    {"TODAY", fn_today},
};

}  // namespace

std::span<const Binding> date_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
