#pragma once
// The event editor: a modal card in which an event is created, changed,
// deleted or, for an invitation, answered. It works on the editor state's
// copy of the event and the texts of its date and time fields; nothing
// reaches the loaded events or the service until a save, a deletion or an
// answer. A member of a series asks for the scope first (the folder
// dialogs' series question).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/calendar_page.hpp"
#include "orbisk/ui/calendar_widgets.hpp"

namespace orbisk_ui {

// Every frame; nothing while no editor is open.
void event_editor(orbisk_app::ClientState& client, gui::Frame& frame, const CalendarHooks& hooks);

// ---- choices and decisions, for tests

using ReminderKey = std::optional<std::uint32_t>;  // minutes before the start
std::vector<SelectOption<ReminderKey>> reminder_options(Lang lang);
std::vector<SelectOption<std::uint8_t>> show_as_options(Lang lang);
std::vector<SelectOption<RepeatKey>> repeat_options(Lang lang);
// The choice a rule shows: (kind, interval) with 0 counted as 1.
RepeatKey repeat_key(const std::optional<orbisk_engine::Recurrence>& rule);
// A picked choice: no rule, or a new rule without end, weekdays or count.
void apply_repeat_choice(orbisk_engine::CalendarEvent& event, const RepeatKey& key);
std::vector<SelectOption<std::optional<std::string>>> category_options(
    const std::vector<orbisk_engine::Category>& categories, Lang lang);
// The writable calendars, by id.
std::vector<SelectOption<std::string>> calendar_options(const std::vector<orbisk_engine::MailCalendar>& calendars);
// "Speichern", "Einladung senden" or "Speichern und senden".
std::string_view save_button_label(const orbisk_engine::CalendarEvent& event, Lang lang);
// Something was changed since the editor opened.
bool editor_changed(const orbisk_app::EventEditorState& editor, Lang lang);

// Field ids.
inline constexpr std::string_view kTitleFieldId = "event-title";
inline constexpr std::string_view kStartDateFieldId = "event-start-date";
inline constexpr std::string_view kStartTimeFieldId = "event-start-time";
inline constexpr std::string_view kEndTimeFieldId = "event-end-time";
inline constexpr std::string_view kEndDateFieldId = "event-end-date";
inline constexpr std::string_view kSeriesEndFieldId = "event-series-end";

}  // namespace orbisk_ui
