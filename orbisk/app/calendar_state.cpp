/*
 * Does the calendar's date arithmetic and works out which days a view covers. Dates are turned
 * into a running day count and back, so moving by days crosses month and year ends without special
 * cases. Week starts build on the weekday index, and the visible range builds on both. Nothing
 * here keeps state.
 */
#include "orbisk/app/calendar_state.hpp"

#include <date/date.h>

namespace orbisk_app {

namespace {

date::sys_days to_days(const LocalDate& d) {
  return date::sys_days(date::year(d.year) / date::month(d.month) / date::day(d.day));
}

LocalDate from_days(date::sys_days days) {
  const date::year_month_day ymd(days);
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

}  // namespace

LocalDate local_today() { return local_date_of(orbisk_engine::now_ms()).value_or(LocalDate{}); }

std::optional<LocalDate> local_date_of(TimeMs ms) {
  if (auto t = orbisk_engine::local_datetime_from_ms(ms)) return t->date();
  return std::nullopt;
}

LocalDate add_days(const LocalDate& date, std::int64_t days) { return from_days(to_days(date) + date::days(days)); }

std::int64_t days_between(const LocalDate& a, const LocalDate& b) { return (to_days(b) - to_days(a)).count(); }

std::uint32_t weekday_index(const LocalDate& date) {
  // The library counts Sunday as 0: adding 6 turns Monday's 1 into 0 and Sunday's 0 into 6.
  return (date::weekday(to_days(date)).c_encoding() + 6) % 7;
}

LocalDate month_step(const LocalDate& date, int months) {
  // Months are counted through from year 0. One month back from January 2027 gives 24,323, which
  // is year 2026 with 11 left over, so December.
  const std::int64_t index = std::int64_t(date.year) * 12 + (std::int64_t(date.month) - 1) + months;
  // Division cuts towards zero, so negative counts are shifted first: -1 becomes year -1,
  // December.
  const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  const std::uint32_t month = std::uint32_t(index - year * 12) + 1;
  if (year < orbisk_engine::kMinLocalYear || year > orbisk_engine::kMaxLocalYear) return {date.year, date.month, 1};
  return {std::int32_t(year), month, 1};
}

bool date_before(const LocalDate& a, const LocalDate& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

CalendarState CalendarState::create(CalendarView view) {
  CalendarState s;
  s.date = local_today();
  s.view = view;
  return s;
}

std::pair<LocalDate, std::uint32_t> visible_range(const LocalDate& date, CalendarView view) {
  const auto monday_of = [](const LocalDate& d) { return add_days(d, -std::int64_t(weekday_index(d))); };
  switch (view) {
    case CalendarView::Day: return {date, 1};
    case CalendarView::WorkWeek: return {monday_of(date), 5};
    case CalendarView::Week: return {monday_of(date), 7};
    // Six whole weeks hold any month: at worst 6 days before the 1st plus 31 make 37.
    case CalendarView::Month: return {monday_of({date.year, date.month, 1}), 42};
    case CalendarView::Agenda: return {date, 30};
  }
  return {date, 1};
}

}  // namespace orbisk_app
