/*
 * Turns the date and time texts of an event editor into the event's milliseconds and back. Reading
 * goes from a trimmed text through small digit parsers to a calendar date or time of day, then to
 * local time; check_event_times stores the results in the event, and fill_editor_texts goes the
 * other way. An all-day event ends at the midnight after its last day, while its text names that
 * last day, so both directions shift by a day's edge. A length taken with typed_length before the
 * start is edited can be given to keep_length afterwards to move the end along.
 */
#include "orbisk/app/calendar_input.hpp"

#include <algorithm>
#include <cstdio>

#include "orbisk/engine/text.hpp"

namespace orbisk_app {

namespace oe = orbisk_engine;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A run of `min`..`max` digits at `at`; its value, and `at` moved past it.
std::optional<std::uint32_t> digits(std::string_view s, std::size_t& at, std::size_t min, std::size_t max) {
  std::size_t n = 0;
  std::uint32_t v = 0;
  while (at + n < s.size() && is_digit(s[at + n]) && n < max) v = v * 10 + std::uint32_t(s[at + n++] - '0');
  // A digit beyond `max` fails the run instead of being left over, so "2024" is never read as the
  // two-digit year 20. `at` has not moved when this fails.
  if (n < min || (at + n < s.size() && is_digit(s[at + n]))) return std::nullopt;
  at += n;
  return v;
}

bool skip(std::string_view s, std::size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

bool real_date(std::int32_t y, std::uint32_t m, std::uint32_t d) {
  // The month is checked first because it indexes the table below.
  if (m < 1 || m > 12 || d < 1) return false;
  static constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::optional<LocalDate> dotted(std::string_view s, bool long_year) {
  std::size_t at = 0;
  auto d = digits(s, at, 1, 2);
  if (!d || !skip(s, at, '.')) return std::nullopt;
  auto m = digits(s, at, 1, 2);
  if (!m || !skip(s, at, '.')) return std::nullopt;
  auto y = long_year ? digits(s, at, 4, 4) : digits(s, at, 2, 2);
  if (!y || at != s.size()) return std::nullopt;
  std::int32_t year = std::int32_t(*y);
  // "69" becomes 2069 and "70" becomes 1970; parse_date_text then refuses what falls before 1990,
  // so two-digit years 70 to 89 give no date.
  if (!long_year) year += *y < 70 ? 2000 : 1900;
  if (!real_date(year, *m, *d)) return std::nullopt;
  return LocalDate{year, *m, *d};
}

std::optional<LocalDate> iso(std::string_view s) {
  std::size_t at = 0;
  auto y = digits(s, at, 4, 4);
  if (!y || !skip(s, at, '-')) return std::nullopt;
  auto m = digits(s, at, 1, 2);
  if (!m || !skip(s, at, '-')) return std::nullopt;
  auto d = digits(s, at, 1, 2);
  if (!d || at != s.size() || !real_date(std::int32_t(*y), *m, *d)) return std::nullopt;
  return LocalDate{std::int32_t(*y), *m, *d};
}

std::optional<TimeMs> midnight(const LocalDate& d) { return oe::local_date_to_ms(d); }

std::optional<TimeMs> at_time(const LocalDate& d, TimeOfDay t) {
  return oe::local_to_ms(oe::LocalDateTime{d.year, d.month, d.day, t.hour, t.minute, 0, 0});
}

// A time that can't be converted shows as the present moment, so the fields still get a text.
oe::LocalDateTime local_or_now(TimeMs ms) {
  if (auto t = oe::local_datetime_from_ms(ms)) return *t;
  return oe::local_datetime_from_ms(oe::now_ms()).value_or(oe::LocalDateTime{});
}

}  // namespace

// The typed form is recognised whatever the interface language. No text fits two of the forms,
// since the separators and the exact year lengths differ, so the order of the attempts doesn't
// change the result.
std::optional<LocalDate> parse_date_text(std::string_view text) {
  const std::string_view s = oe::text::trim(text);
  std::optional<LocalDate> d = dotted(s, true);
  if (!d) d = dotted(s, false);
  if (!d) d = iso(s);
  if (!d || d->year < 1990 || d->year > 2199) return std::nullopt;
  return d;
}

// "9.30" and "9:5" give 09:30 and 09:05, "7" and "+7" give 07:00. "0930" has too many digits for
// an hour before a colon, is read as the whole hour 930 and refused.
std::optional<TimeOfDay> parse_time_text(std::string_view text) {
  std::string s(oe::text::trim(text));
  std::replace(s.begin(), s.end(), '.', ':');
  std::size_t at = 0;
  if (auto h = digits(s, at, 1, 2); h && skip(s, at, ':')) {
    auto m = digits(s, at, 1, 2);
    if (m && at == s.size() && *h < 24 && *m < 60) return TimeOfDay{*h, *m};
    return std::nullopt;
  }
  // A whole hour: any number of digits, counted no further than needed.
  at = s.starts_with('+') ? 1 : 0;
  // Empty text or a lone "+" is no hour.
  if (at == s.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (; at < s.size(); ++at) {
    if (!is_digit(s[at])) return std::nullopt;
    // The cap keeps a long number from wrapping around: 4294967296 would otherwise end as 0 and
    // pass for midnight. Leading zeros do no harm, "007" is 7.
    value = std::min<std::uint32_t>(value * 10 + std::uint32_t(s[at] - '0'), 1000);
  }
  if (value >= 24) return std::nullopt;
  return TimeOfDay{value, 0};
}

std::string date_text(const LocalDate& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%d", d.day, d.month, d.year);
  return buf;
}

std::string date_text(const LocalDate& d, Lang lang) {
  if (lang != Lang::En) return date_text(d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", d.year, d.month, d.day);
  return buf;
}

std::string date_field_text(TimeMs ms, Lang lang) { return date_text(local_or_now(ms).date(), lang); }

std::string time_field_text(TimeMs ms) {
  const oe::LocalDateTime t = local_or_now(ms);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u", t.hour, t.minute);
  return buf;
}

std::string_view times_problem_text(TimesProblem p, Lang lang) {
  switch (p) {
    case TimesProblem::Date:
      return lang.text("Bitte das Datum als TT.MM.JJJJ angeben.", "Please enter the date as YYYY-MM-DD.");
    case TimesProblem::Time: return lang.text("Bitte die Uhrzeit als HH:MM angeben.", "Please enter the time as HH:MM.");
    case TimesProblem::EndBeforeStart: return lang.text("Das Ende liegt vor dem Beginn.", "The end is before the start.");
    case TimesProblem::SeriesEnd:
      return lang.text("Bitte das Enddatum der Serie als TT.MM.JJJJ angeben.",
                       "Please enter the end of the series as YYYY-MM-DD.");
  }
  return {};
}

// Works on the event in place. A Date or Time problem leaves it untouched, but EndBeforeStart and
// SeriesEnd are found after the new start and end are stored.
std::optional<TimesProblem> check_event_times(EventEditorState& ed) {
  oe::CalendarEvent& e = ed.event;
  const auto first = parse_date_text(ed.start_date_text);
  const auto last = parse_date_text(ed.end_date_text);
  if (!first || !last) return TimesProblem::Date;
  if (e.all_day) {
    // For all-day events an end before the start counts as the start day and is not reported. From
    // 3 May to 5 May the stored end is 6 May, 00:00.
    const LocalDate end_day = date_before(*last, *first) ? *first : *last;
    const auto from = midnight(*first), to = midnight(add_days(end_day, 1));
    if (!from || !to) return TimesProblem::Date;
    e.start = *from;
    e.end = *to;
  } else {
    const auto t0 = parse_time_text(ed.start_time_text), t1 = parse_time_text(ed.end_time_text);
    if (!t0 || !t1) return TimesProblem::Time;
    const auto from = at_time(*first, *t0), to = at_time(*last, *t1);
    if (!from || !to) return TimesProblem::Date;
    e.start = *from;
    e.end = *to;
    // Equal times pass, giving an event of no length.
    if (e.end < e.start) return TimesProblem::EndBeforeStart;
  }
  if (e.recurrence) {
    const std::string_view typed = oe::text::trim(ed.series_end_text);
    // Cleared first, so an empty field means a series without an end.
    e.recurrence->until.reset();
    if (!typed.empty()) {
      const auto d = parse_date_text(typed);
      const auto next = d ? midnight(add_days(*d, 1)) : std::nullopt;
      if (!next) return TimesProblem::SeriesEnd;
      // The last millisecond of the typed day, which fill_editor_texts shows as that same day
      // again.
      e.recurrence->until = *next - 1;
    }
  }
  return std::nullopt;
}

std::optional<std::string> validate_event_times(EventEditorState& ed, Lang lang) {
  if (auto p = check_event_times(ed)) return std::string(times_problem_text(*p, lang));
  return std::nullopt;
}

// A missing title takes precedence over a problem with the times, but the times are still checked
// first and so stored in the event.
std::optional<std::string> save_problem(EventEditorState& ed, Lang lang) {
  std::optional<std::string> error = validate_event_times(ed, lang);
  if (oe::text::trim(ed.event.title).empty())
    error = std::string(lang.text("Bitte einen Titel für den Termin angeben.", "Please give the event a title."));
  return error;
}

// True only when the text was changed; unreadable dates are left for check_event_times to report.
bool correct_end_date(EventEditorState& ed) {
  const auto first = parse_date_text(ed.start_date_text);
  const auto last = parse_date_text(ed.end_date_text);
  if (!first || !last || !date_before(*last, *first)) return false;
  ed.end_date_text = ed.start_date_text;
  return true;
}

namespace {

// The start and end the texts give; all-day events from midnight to midnight.
std::optional<std::pair<TimeMs, TimeMs>> typed_times(const EventEditorState& ed) {
  const auto first = parse_date_text(ed.start_date_text);
  const auto last = parse_date_text(ed.end_date_text);
  if (!first || !last) return std::nullopt;
  if (ed.event.all_day) {
    // Here the end is the last day's own midnight, unlike in check_event_times: a one-day event
    // has length 0, the number of days keep_length adds to the start.
    const auto from = midnight(*first), to = midnight(*last);
    if (!from || !to) return std::nullopt;
    return std::pair(*from, *to);
  }
  const auto t0 = parse_time_text(ed.start_time_text), t1 = parse_time_text(ed.end_time_text);
  if (!t0 || !t1) return std::nullopt;
  const auto from = at_time(*first, *t0), to = at_time(*last, *t1);
  if (!from || !to) return std::nullopt;
  return std::pair(*from, *to);
}

constexpr TimeMs kDayMs = 86'400'000;

}  // namespace

std::optional<TimeMs> typed_length(const EventEditorState& ed) {
  const auto t = typed_times(ed);
  if (!t || t->second < t->first) return std::nullopt;
  return t->second - t->first;
}

bool keep_length(EventEditorState& ed, TimeMs length, Lang lang) {
  const auto first = parse_date_text(ed.start_date_text);
  if (!first) return false;
  std::string end_date, end_time = ed.end_time_text;
  // Two days across a clock change last 47 or 49 hours; with half a day added, both divide down to
  // 2.
  if (ed.event.all_day) {
    // Whole days, whatever a change to or from daylight-saving time adds.
    const auto days = std::int32_t((length + kDayMs / 2) / kDayMs);
    end_date = date_text(add_days(*first, std::max(days, 0)), lang);
  } else {
    const auto t0 = parse_time_text(ed.start_time_text);
    const auto from = t0 ? at_time(*first, *t0) : std::nullopt;
    // With no readable start there is nothing to measure from, and the end fields stay as typed.
    if (!from) return false;
    end_date = date_field_text(*from + length, lang);
    end_time = time_field_text(*from + length);
  }
  // A date typed in another form that names the same day stays as typed.
  if (parse_date_text(ed.end_date_text) == parse_date_text(end_date)) end_date = ed.end_date_text;
  if (end_date == ed.end_date_text && end_time == ed.end_time_text) return false;
  ed.end_date_text = std::move(end_date);
  ed.end_time_text = std::move(end_time);
  return true;
}

// An empty list stands for the implied day alone; without one, no day is chosen.
bool weekday_chosen(const std::vector<std::uint8_t>& days, std::uint8_t day, std::optional<std::uint8_t> implied) {
  if (days.empty()) return implied == day;
  return std::find(days.begin(), days.end(), day) != days.end();
}

std::vector<std::uint8_t> toggle_weekday(std::vector<std::uint8_t> days, std::uint8_t day,
                                         std::optional<std::uint8_t> implied) {
  // The implied day is written out before the change: with 2 implied, choosing 4 gives {2, 4}.
  // Removing the last day leaves an empty list, which means the implied day again.
  if (days.empty() && implied) days.push_back(*implied);
  if (std::find(days.begin(), days.end(), day) != days.end())
    std::erase(days, day);
  else
    days.push_back(day);
  std::sort(days.begin(), days.end());
  return days;
}

std::optional<EventTimes> default_event_times(const LocalDate& date, TimeMs now, std::uint32_t day_start) {
  // One hour after the day's start; 23 gives 24, which becomes the next day's midnight below.
  std::uint32_t hour = std::min(day_start, 23u) + 1;
  const auto local_now = oe::local_datetime_from_ms(now);
  // Today takes the next full hour instead, 15:00 at 14:35, but no later than 23:00, so that the
  // start stays on `date`.
  if (local_now && local_now->date() == date) hour = std::min(local_now->hour, 22u) + 1;
  const auto start = hour >= 24 ? midnight(add_days(date, 1)) : at_time(date, TimeOfDay{hour, 0});
  if (!start) return std::nullopt;
  return EventTimes{*start, *start + 3'600'000};
}

void fill_editor_texts(EventEditorState& ed, Lang lang) {
  const oe::CalendarEvent& e = ed.event;
  ed.start_date_text = date_field_text(e.start, lang);
  // One millisecond back from an all-day end lands on its last day; the maximum keeps an event of
  // no length from showing an end before its start.
  ed.end_date_text = date_field_text(std::max(e.start, e.end - (e.all_day ? 1 : 0)), lang);
  ed.start_time_text = time_field_text(e.start);
  ed.end_time_text = time_field_text(e.end);
  ed.series_end_text =
      e.recurrence && e.recurrence->until ? date_field_text(*e.recurrence->until, lang) : std::string();
}

}  // namespace orbisk_app
