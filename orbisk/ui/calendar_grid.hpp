#pragma once
// The day, work-week and week views: a header row with one cell per day,
// the all-day strip, and the scrolling 24-hour grid with the timed events
// side by side where they overlap. A double click or a drag on empty time
// proposes a new event, a click on a block opens it, a drag moves it and a
// drag on its bottom edge changes its end. Positions follow local wall
// time (calendar_layout.hpp).

#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/calendar_page.hpp"

namespace orbisk_ui {

// The whole view in `area` (the page below its top bar).
void week_view(orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& area,
               const std::vector<CalendarEvent>& visible, CalendarOutputs& out);

// The body of the "calendar-hours" area: 1152 px of hours over the days.
struct HoursGridInput {
  gui::Rect content;  // left and right edges of the page; top is where the grid starts
  std::uint32_t columns = 1;
  LocalDate first;
  float column_width = 0;
  std::uint32_t work_start = 8, work_end = 18;
  const std::vector<TimeMs>* day_starts = nullptr;  // columns + 1
  const std::vector<const CalendarEvent*>* timed = nullptr;
  TimeMs now = 0;
};
void hours_grid(orbisk_app::ClientState& client, gui::Frame& ui, const HoursGridInput& in, CalendarOutputs& out);

// The accessible name of the hours grid (its rectangle is the grid's).
inline constexpr std::string_view kHoursGridName = "calendar-hours";

}  // namespace orbisk_ui
