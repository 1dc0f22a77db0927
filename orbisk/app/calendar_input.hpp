#pragma once
// The event editor's typed dates and times: the field texts an event opens
// with, what a user may type (1.2.2027, 01.02.27, 2027-02-01; 9, 9:30,
// 9.30), the check before a save or a free/busy request with its messages in
// a fixed order, the end-date correction, the weekday choice of a weekly
// series and the times a new event starts with. Local means the computer's
// time zone; a time in a daylight-saving gap moves one hour on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/calendar_state.hpp"
#include "orbisk/app/lang.hpp"

namespace orbisk_app {

struct TimeOfDay {
  std::uint32_t hour = 0;    // 0..23
  std::uint32_t minute = 0;  // 0..59
  bool operator==(const TimeOfDay&) const = default;
};

// A typed date; none unless one of the three forms names a real date in
// the years 1990..2199.
std::optional<LocalDate> parse_date_text(std::string_view text);
// A typed time: hour and minute, or a whole hour; none otherwise.
std::optional<TimeOfDay> parse_time_text(std::string_view text);

// "DD.MM.YYYY" (in English "YYYY-MM-DD") and "HH:MM" of an instant's local
// date and time; an instant outside the date library's range shows the
// current local time.
std::string date_field_text(TimeMs ms, Lang lang);
std::string time_field_text(TimeMs ms);
// "DD.MM.YYYY", the date's name in the accessibility tree.
std::string date_text(const LocalDate& date);
std::string date_text(const LocalDate& date, Lang lang);

// What is wrong with the editor's times, in the order they are checked.
enum class TimesProblem : std::uint8_t { Date, Time, EndBeforeStart, SeriesEnd };
std::string_view times_problem_text(TimesProblem problem, Lang lang);

// Checks the editor's texts and writes the start, end and series end they
// give into its event, as far as it gets; the first problem, none when the
// times are valid.
std::optional<TimesProblem> check_event_times(EventEditorState& editor);
// The same as the message the editor shows.
std::optional<std::string> validate_event_times(EventEditorState& editor, Lang lang);
// What a save shows: a missing title wins over the times' message.
std::optional<std::string> save_problem(EventEditorState& editor, Lang lang);

// An end date before the start date becomes the start date's text; true
// when it changed.
bool correct_end_date(EventEditorState& editor);

// The event's length as its texts give it (of whole days for an all-day
// event), none while a text does not parse or the end lies before the start.
std::optional<TimeMs> typed_length(const EventEditorState& editor);
// After the start was edited: the end texts move so that the event keeps
// `length`, as common calendars do; true when they changed. Nothing moves
// while the start does not parse.
bool keep_length(EventEditorState& editor, TimeMs length, Lang lang);

// The weekdays of a weekly series (0 Monday .. 6 Sunday). An empty list
// stands for `implied`, the start date's weekday when that date is valid.
bool weekday_chosen(const std::vector<std::uint8_t>& days, std::uint8_t day, std::optional<std::uint8_t> implied);
std::vector<std::uint8_t> toggle_weekday(std::vector<std::uint8_t> days, std::uint8_t day,
                                         std::optional<std::uint8_t> implied);

// Start and end of a new event on `date` without a drawn range: on today the
// next full hour of `now` (23:00 at the latest), on other days the hour after
// the working day's start; one hour long. None when the date cannot be placed.
struct EventTimes {
  TimeMs start = 0, end = 0;
  bool operator==(const EventTimes&) const = default;
};
std::optional<EventTimes> default_event_times(const LocalDate& date, TimeMs now, std::uint32_t day_start);

// The editor's texts for an event as it opens.
void fill_editor_texts(EventEditorState& editor, Lang lang);

}  // namespace orbisk_app
