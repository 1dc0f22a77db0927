/*
 * Turns typed date and time text into an instant and back. Small readers take digits, separators
 * and white space off the front of a view; `dotted` and `iso` chain them for the date and hand the
 * rest to `time_part`, which must use up the text. The calendar check runs only afterwards, on the
 * form that matched.
 */
#include "orbisk/app/date_input.hpp"

#include <fmt/format.h>

#include "orbisk/engine/recur.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_app {

namespace {

// Reads 1..max digits at `s`; none when there is no digit.
std::optional<std::uint32_t> digits(std::string_view& s, std::size_t min, std::size_t max) {
  std::size_t n = 0;
  std::uint32_t v = 0;
  while (n < s.size() && n < max && s[n] >= '0' && s[n] <= '9') v = v * 10 + std::uint32_t(s[n++] - '0');
  if (n < min) return std::nullopt;
  // More digits than the field may have: the form does not match.
  if (n < s.size() && s[n] >= '0' && s[n] <= '9') return std::nullopt;
  // The view moves on only after a successful read. At most four digits are asked for here, so `v`
  // stays below 10000 and cannot overflow.
  s.remove_prefix(n);
  return v;
}

bool take(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

// White space between date and time: at least one character of it.
bool take_space(std::string_view& s) {
  const std::string_view rest = orbisk_engine::text::trim_start(s);
  if (rest.size() == s.size()) return false;
  s = rest;
  return true;
}

struct Parsed {
  std::int32_t year = 0;
  std::uint32_t month = 0, day = 0, hour = 0, minute = 0;
};

std::optional<Parsed> time_part(std::string_view s, Parsed p) {
  if (!take_space(s)) return std::nullopt;
  auto h = digits(s, 1, 2);
  if (!h || !take(s, ':')) return std::nullopt;
  auto m = digits(s, 1, 2);
  // Text left after the minutes refuses the input: "18:30 h" does not match.
  if (!m || !s.empty()) return std::nullopt;
  p.hour = *h;
  p.minute = *m;
  return p;
}

// "d.m.Y H:M" with four year digits, or with two when `short_year`.
std::optional<Parsed> dotted(std::string_view s, bool short_year) {
  Parsed p;
  auto d = digits(s, 1, 2);
  if (!d || !take(s, '.')) return std::nullopt;
  auto m = digits(s, 1, 2);
  if (!m || !take(s, '.')) return std::nullopt;
  auto y = short_year ? digits(s, 2, 2) : digits(s, 4, 4);
  if (!y) return std::nullopt;
  p.day = *d;
  p.month = *m;
  p.year = short_year ? std::int32_t(*y < 70 ? 2000 + *y : 1900 + *y) : std::int32_t(*y);
  return time_part(s, p);
}

std::optional<Parsed> iso(std::string_view s) {
  Parsed p;
  auto y = digits(s, 4, 4);
  if (!y || !take(s, '-')) return std::nullopt;
  auto m = digits(s, 1, 2);
  if (!m || !take(s, '-')) return std::nullopt;
  auto d = digits(s, 1, 2);
  if (!d) return std::nullopt;
  p.year = std::int32_t(*y);
  p.month = *m;
  p.day = *d;
  return time_part(s, p);
}

// The month is checked first because it indexes `kDays`. 29.02.2100 is refused: 2100 divides by
// 100 but not by 400, so February ends at 28.
bool valid_date(const Parsed& p) {
  if (p.month < 1 || p.month > 12 || p.day < 1) return false;
  static constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
  const std::uint32_t last = p.month == 2 && leap ? 29 : kDays[p.month - 1];
  return p.day <= last && p.hour <= 23 && p.minute <= 59;
}

}  // namespace

std::optional<orbisk_engine::TimeMs> parse_date_time_input(std::string_view text) {
  const std::string_view s = orbisk_engine::text::trim(text);
  // The first form that matches decides, even when its date is refused.
  std::optional<Parsed> p = dotted(s, false);
  // Each form starts again from the whole text, since the readers shorten their own copy of the
  // view.
  if (!p) p = dotted(s, true);
  if (!p) p = iso(s);
  // "24.12.85 18:30" matches the short form as 1985 and is refused here by its year.
  if (!p || !valid_date(*p) || p->year < 2000) return std::nullopt;
  orbisk_engine::LocalDateTime t;
  t.year = p->year;
  t.month = p->month;
  t.day = p->day;
  t.hour = p->hour;
  t.minute = p->minute;
  return orbisk_engine::local_to_ms(t);
}

std::string date_time_input_text(orbisk_engine::TimeMs ms, Lang lang) {
  const auto t = orbisk_engine::local_datetime_from_ms(ms);
  if (!t) return {};
  if (lang == Lang::En) return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", t->year, t->month, t->day, t->hour, t->minute);
  return fmt::format("{:02}.{:02}.{:04} {:02}:{:02}", t->day, t->month, t->year, t->hour, t->minute);
}

}  // namespace orbisk_app
