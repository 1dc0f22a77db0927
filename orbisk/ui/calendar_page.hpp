#pragma once
// The calendar page: the top bar (title, Today, Back, Forward, the view
// switch) and one body by view — the month grid (here), the day, work-week
// and week grid (calendar_grid.hpp) or the agenda (agenda.hpp) — and the
// calendar dialog it hosts. The views report what the user did through
// `CalendarOutputs`; the page applies them after drawing.
//
// `calendar_pages` puts the calendar's screens into the shell's pages: the
// page, its sidebar, the event editor, the reminders and the new-event
// operation.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/calendar_layout.hpp"
#include "orbisk/ui/shell.hpp"

namespace orbisk_ui {

// What the program hands the calendar from other screens.
struct CalendarHooks {
  // Opens the compose window addressed to `to` with `subject`; the client
  // state's compose_to when not given.
  std::function<void(orbisk_app::ClientState&, std::vector<orbisk_engine::Person> to, std::string subject)>
      compose_to;
};

// The pages with the calendar's screens filled in.
ShellPages calendar_pages(ShellPages base, CalendarHooks hooks = {});

// What the views report in one frame; empty at the start of every frame.
struct CalendarOutputs {
  std::optional<CalendarEvent> open_event;  // clicked chip, block or row
  std::optional<orbisk_app::NewEventRange> new_event_range;
  std::optional<CalendarEvent> moved_event;  // a finished move or resize
  std::optional<CalendarEvent> refused_move; // a drag begun on an event that cannot be moved
  std::optional<LocalDate> open_day;         // a day header, a month day number or "+N more"
};
// In this order: the moved event (asking for a series' scope), the refused
// move (a toast says why), the day, the new event, the opened event.
void apply_calendar_outputs(orbisk_app::ClientState& client, CalendarOutputs outputs);

// The whole page, at the window's level (its own top panel and central panel).
void calendar_page(orbisk_app::ClientState& client, gui::Frame& frame);

// The month grid in `area` (the page below its top bar).
void month_view(orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& area,
                const std::vector<CalendarEvent>& visible, CalendarOutputs& out);

// The calendar dialog (new calendar, or name and colour) while one is pending.
void calendar_dialog(orbisk_app::ClientState& client, gui::Frame& frame);

}  // namespace orbisk_ui
