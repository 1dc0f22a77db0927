#pragma once
// The calendar's part of the client state: the date the views are built
// around, the loaded range of events with its request generation, what the
// hour grid is drawing or dragging, the open event editor and the calendar
// dialog. The operations that change it sit with the client state
// (calendar_ops.cpp); the calendar page draws from it every frame.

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

// The open event editor: an edited copy of the event, the texts of its date
// and time fields, and the attendee lookups the controller answers into.
struct EventEditorState {
  orbisk_engine::CalendarEvent event;
  std::string start_date_text, end_date_text;  // "DD.MM.YYYY", free text once edited
  std::string start_time_text, end_time_text;  // "HH:MM"
  std::string series_end_text;                 // the "until" date of a repeating event
  std::string attendee_input;
  std::vector<orbisk_engine::Contact> suggestions;
  std::string last_query;            // the invite text of the newest contact request
  std::uint64_t contacts_tag = 0;    // request number of the newest attendee lookup
  std::vector<orbisk_engine::FreeBusy> free_busy;
  std::uint64_t free_busy_tag = 0;   // request number of the newest free/busy lookup
  std::vector<std::string> free_busy_addresses;  // what that request asked about
  TimeMs free_busy_from = 0, free_busy_to = 0;
  std::optional<std::string> error;
  bool read_only = false;    // an invitation or a calendar the user cannot write: the card instead of fields
  bool focus_title = false;  // the title field takes the focus in the next frame
  bool saving = false;       // a save is on its way; the save button waits
  // The loaded events show this editor's copy although the service refused
  // it: closing without a successful save loads the range again.
  bool refused_copy_shown = false;
  // "Mail the attendees" with unsaved changes asks first.
  bool confirm_mail = false;
  // The event as it was opened, to tell whether anything was changed.
  orbisk_engine::CalendarEvent opened;
  // The length the start and end texts gave before the start was edited:
  // a new start moves the end along.
  std::optional<TimeMs> kept_length;
};

// A range drawn or clicked in a view for a new event.
struct NewEventRange {
  TimeMs start = 0, end = 0;
  bool all_day = false;
  bool operator==(const NewEventRange&) const = default;
};

// A time range being drawn on empty time in the hour grid.
struct GridSelection {
  TimeMs day_start = 0;
  TimeMs anchor = 0;
  TimeMs end = 0;
};

// An event being moved or resized in the hour grid.
struct GridDrag {
  orbisk_engine::CalendarEvent event;  // the copy taken when the drag began
  TimeMs offset = 0;                   // grabbed quarter hour minus the event's start
  TimeMs new_start = 0, new_end = 0;
  bool whole = true;                   // move; else only the end changes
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
  std::optional<GridSelection> grid_selection;
  std::optional<GridDrag> grid_drag;
  std::optional<EventEditorState> editor;
  std::optional<orbisk_engine::MailCalendar> calendar_dialog;

  // Reminders read their own window around now, so a calendar showing
  // another month still reminds of today's events.
  std::vector<orbisk_engine::CalendarEvent> reminder_events;
  TimeMs reminder_from = 0, reminder_to = 0;  // the window asked for; 0, 0 before the first answer
  TimeMs reminder_asked_at = 0;               // `now` of the newest request
  std::uint64_t reminder_generation = 0;
  bool reminder_loading = false;
  bool reminder_stale = true;  // ask again at the next check

  // Today's local date and the given view, nothing loaded.
  static CalendarState create(CalendarView view);
};

// List-events requests for the reminder window carry this bit in their
// generation, so one answer kind serves both requests.
inline constexpr std::uint64_t kReminderRequestBit = std::uint64_t(1) << 63;

// Today's date in the local time zone.
LocalDate local_today();
// The local date of an instant; none outside the date library's range.
std::optional<LocalDate> local_date_of(TimeMs ms);
// `date` moved by `days` (either way).
LocalDate add_days(const LocalDate& date, std::int64_t days);
// Days from `a` to `b` (negative when b is earlier).
std::int64_t days_between(const LocalDate& a, const LocalDate& b);
// Monday 0 .. Sunday 6.
std::uint32_t weekday_index(const LocalDate& date);
// The 1st of the month `months` away from the month of `date`; the 1st of
// the current month when that would leave the local-time range.
LocalDate month_step(const LocalDate& date, int months);
bool date_before(const LocalDate& a, const LocalDate& b);

// The first day and the number of days a view shows around `date`; weeks
// start on Monday.
std::pair<LocalDate, std::uint32_t> visible_range(const LocalDate& date, CalendarView view);

// How far the loaded range reaches past the visible days on each side.
inline constexpr TimeMs kRangeMargin = 604'800'000;

}  // namespace orbisk_app
