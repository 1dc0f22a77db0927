#pragma once
// The agenda view: the 30 days from the calendar's date, grouped by day, one
// row per event; days without events are left out, and a notice stands in
// for an empty month. A click on a row opens the event.

#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/calendar_page.hpp"

namespace orbisk_ui {

// The scroll area over `area` with the list inside its margins.
void agenda_view(orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& area,
                 const std::vector<CalendarEvent>& visible, CalendarOutputs& out);
// The list itself, at the cursor.
void agenda_list(orbisk_app::ClientState& client, gui::Frame& ui, const LocalDate& first, std::uint32_t days,
                 const LocalDate& today, const std::vector<CalendarEvent>& visible, CalendarOutputs& out);

}  // namespace orbisk_ui
