#pragma once
// The read-only card the event editor shows for an invitation or an event
// of a calendar the user cannot write: when, where, who invited, who else
// is invited, the notes, and for an invitation the three answer buttons.

#include <cstdint>
#include <optional>
#include <string>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// Draws the card at the cursor, `width` wide; a click on an answer other
// than the current one writes it into `answer`.
void invitation_card(orbisk_app::ClientState& client, gui::Frame& ui, const orbisk_engine::CalendarEvent& event,
                     std::optional<orbisk_engine::Answer>& answer, float width);

// ---- texts, for tests

// "03.06.2026 – 03.06.2026" for an all-day event; "Mittwoch, 3. Juni 2026,
// 22:00 – 01:00" for a timed one.
std::string invitation_time_text(const orbisk_engine::CalendarEvent& event, orbisk_app::Lang lang);
// "Eingeladen von Anna Berg" (the address when the name is blank); empty without organiser.
std::string invited_by_text(const orbisk_engine::CalendarEvent& event, orbisk_app::Lang lang);
// The attendees' names (or addresses), joined with ", ".
std::string attendee_names_text(const orbisk_engine::CalendarEvent& event);

}  // namespace orbisk_ui
