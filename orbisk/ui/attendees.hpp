#pragma once
// The event editor's attendee rows: the invite field with contact
// suggestions, one row per attendee (avatar, answer, free or busy at the
// event's time, optional, remove) and the button that mails them all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/theme.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// What the rows ask the editor for in one frame.
struct AttendeeRequests {
  std::optional<std::string> contacts_query;
  bool mail_attendees = false;
};

// The invite row, the attendee rows and the mail row at the cursor, `width` wide.
void attendee_rows(gui::Frame& ui, orbisk_app::EventEditorState& editor, bool is_new, std::string_view own_address,
                   orbisk_app::Lang lang, float width, AttendeeRequests& requests);

// ---- decisions, for tests

// Enter in the invite field: the address typed, else the first suggestion
// for exactly that text.
std::optional<orbisk_engine::Person> attendee_candidate(std::string_view typed,
                                                        const std::vector<orbisk_engine::Contact>& suggestions,
                                                        std::string_view last_query);
// Appends the person unless the address is already there or is the user's
// own (letter case of ASCII ignored); true when added.
bool add_attendee(orbisk_engine::CalendarEvent& event, const orbisk_engine::Person& person,
                  std::string_view own_address);

struct ChipLook {
  std::string text;
  Color text_colour;
  std::optional<Color> fill;
};
ChipLook answer_chip(orbisk_engine::Answer answer, orbisk_app::Lang lang);
// "belegt" when a busy time that is not free overlaps [start, end), else
// "frei" unless nothing is known; none without an answer for the address.
std::optional<ChipLook> free_busy_chip(const std::string& address, const std::vector<orbisk_engine::FreeBusy>& answers,
                                       orbisk_engine::TimeMs start, orbisk_engine::TimeMs end, orbisk_app::Lang lang);

// Ids of the invite field.
inline constexpr std::string_view kInviteFieldId = "event-invite";

}  // namespace orbisk_ui
