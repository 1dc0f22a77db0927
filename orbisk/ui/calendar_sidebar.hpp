#pragma once
// The calendar's side of the dark left column: the new-event button, the
// mini month that picks the calendar's date, and the list of calendars,
// each shown or hidden with a click, the user's own ones renamed,
// recoloured or deleted from their menu. Also the colour swatch row the
// calendar dialog and the category editor share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// Every frame while the calendar page is shown, in the column's scroll area.
void calendar_sidebar(orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& area);

// The 202 px mini month at the cursor, `width` wide.
void mini_month(orbisk_app::ClientState& client, gui::Frame& ui, float width);

// Eight 26 px swatches in a row; a click picks that palette index.
void colour_swatches(gui::Frame& ui, std::uint8_t& selected);

// ---- decisions, for tests

// Save is possible with something besides white space.
bool calendar_name_savable(std::string_view name);
// A colleague's calendar is labelled with the owner's name (or address).
std::string calendar_label(const orbisk_engine::MailCalendar& calendar);
// Shows a hidden calendar (its first entry goes) or hides a shown one.
void toggle_hidden_calendar(std::vector<std::string>& hidden, const std::string& id);
// A fresh calendar for the dialog: own, writable, the next palette colour.
orbisk_engine::MailCalendar new_calendar_record(std::size_t existing);
// The confirmation that deletes a calendar.
orbisk_app::FolderDialog delete_calendar_dialog(const orbisk_engine::MailCalendar& calendar, orbisk_app::Lang lang);

}  // namespace orbisk_ui
