#pragma once
// The reminders window: one card per raised reminder at the top right of
// the window, with Open (the calendar on the event's day and the event in
// the editor) and Dismiss.

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

// Every frame while reminders are due.
void reminders_popup(orbisk_app::ClientState& client, gui::Frame& frame);

// Opens the event of due reminder `index` (and drops the reminder).
void open_reminder(orbisk_app::ClientState& client, std::size_t index);

}  // namespace orbisk_ui
