#pragma once
// The calendar's part of the client state: the date the views are built
// around, the loaded range of events with its request generation, and the
// event editor's answers the controller delivers. The calendar page adds its
// views and editing on top.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbisk/app/prefs.hpp"
#include "orbisk/engine/model.hpp"
#include "orbisk/engine/recur.hpp"

namespace orbisk_app {

using orbisk_engine::LocalDate;
using orbisk_engine::TimeMs;

// What the controller hands to an open event editor.
struct EventEditorState {
  orbisk_engine::CalendarEvent event;
  std::vector<orbisk_engine::Contact> suggestions;
  std::uint64_t contacts_tag = 0;    // request number of the newest attendee lookup
  std::vector<orbisk_engine::FreeBusy> free_busy;
  std::uint64_t free_busy_tag = 0;   // request number of the newest free/busy lookup
  std::optional<std::string> error;
  bool saving = false;
};

struct CalendarState {
  LocalDate date;
  CalendarView view = CalendarView::WorkWeek;
  std::vector<orbisk_engine::MailCalendar> calendars;
  std::vector<orbisk_engine::CalendarEvent> events;
  TimeMs range_from = 0;
  TimeMs range_to = 0;
  std::uint64_t generation = 0;  // list-events requests made so far
  bool loading = false;
  TimeMs last_reminder_check = 0;
  bool hours_scrolled = false;
  std::optional<EventEditorState> editor;
  std::optional<orbisk_engine::MailCalendar> calendar_dialog;

  // Today's local date and the given view, nothing loaded.
  static CalendarState create(CalendarView view);
};

// Today's date in the local time zone.
LocalDate local_today();
// `date` moved by `days` (either way).
LocalDate add_days(const LocalDate& date, std::int64_t days);

// The first day and the number of days a view shows around `date`; weeks
// start on Monday.
std::pair<LocalDate, std::uint32_t> visible_range(const LocalDate& date, CalendarView view);

// How far the loaded range reaches past the visible days on each side.
inline constexpr TimeMs kRangeMargin = 604'800'000;

}  // namespace orbisk_app
