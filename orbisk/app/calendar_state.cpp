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

LocalDate local_today() {
  if (auto now = orbisk_engine::local_datetime_from_ms(orbisk_engine::now_ms())) return now->date();
  return {};
}

LocalDate add_days(const LocalDate& date, std::int64_t days) { return from_days(to_days(date) + date::days(days)); }

CalendarState CalendarState::create(CalendarView view) {
  CalendarState s;
  s.date = local_today();
  s.view = view;
  return s;
}

std::pair<LocalDate, std::uint32_t> visible_range(const LocalDate& date, CalendarView view) {
  const auto monday_of = [](const LocalDate& d) {
    const date::weekday wd(to_days(d));
    const unsigned from_monday = (wd.c_encoding() + 6) % 7;  // Monday 0 .. Sunday 6
    return add_days(d, -std::int64_t(from_monday));
  };
  switch (view) {
    case CalendarView::Day: return {date, 1};
    case CalendarView::WorkWeek: return {monday_of(date), 5};
    case CalendarView::Week: return {monday_of(date), 7};
    case CalendarView::Month: return {monday_of({date.year, date.month, 1}), 42};
    case CalendarView::Agenda: return {date, 30};
  }
  return {date, 1};
}

}  // namespace orbisk_app
