#pragma once
// The recipient rows of the compose window as logic: typed text becomes
// recipients (at "," or ";" outside quotes and angle brackets, on a complete
// "Name <address>", on Enter or Tab, when the field is left, before sending),
// Backspace in an empty field takes the last recipient, and every other
// change of the typed text asks the service for contacts once. The drawing
// (orbisk/ui recipient_field) reports what happened in a frame as a
// RecipientFieldInput and applies the answer.
//
// Rows are numbered 0 To, 1 Cc, 2 Bcc.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/compose_state.hpp"

namespace orbisk_app {

using orbisk_engine::Person;

// The typed text cut at "," and ";" that stand outside double quotes and
// angle brackets ("Müller, Hans" <h@x.de> is one piece); pieces trimmed,
// empty ones left out, in text order.
std::vector<std::string> split_recipient_text(std::string_view text);

// Pasted text of several lines as one list: each line break becomes ", ".
// True when there was one between two lines with text.
bool lines_to_recipient_list(std::string& pasted);

// Addresses are compared ignoring the case of ASCII letters.
bool same_address(std::string_view a, std::string_view b);
// Appends `person` unless the list has its address already; true when appended.
bool add_recipient(std::vector<Person>& list, Person person);

std::vector<Person>& recipient_list(orbisk_engine::Draft& draft, std::uint8_t row);
std::string& recipient_input(ComposeState& compose, std::uint8_t row);

// Recipients a row takes at most, as mail services accept them.
inline constexpr std::size_t kMaxRecipients = 500;

// Turns the typed text of all three rows into recipients. A piece that is no
// address, or one past kMaxRecipients, goes back into its field (several are
// joined with ", "). True when no piece was refused.
bool commit_recipient_inputs(ComposeState& compose);

// What a recipient field saw in one frame.
struct RecipientFieldInput {
  bool text_changed = false;  // the typed text was edited in this frame
  bool has_focus = false;
  bool lost_focus = false;    // it had the keyboard focus until this frame
  bool enter_or_tab = false;  // pressed in this frame
  bool backspace = false;
  bool pasted_list = false;   // a paste of several lines arrived (lines_to_recipient_list)
};

// The field's answer for its row.
inline constexpr std::size_t kLastChip = std::numeric_limits<std::size_t>::max();
struct RecipientOutputs {
  bool changed = false;
  std::optional<std::size_t> remove;  // a chip index, or kLastChip
  std::optional<std::string> query;   // ask the service for contacts
  std::optional<Person> chosen;       // a suggestion taken
  bool refocus = false;               // the field asks for the keyboard focus again
};

// The field's reaction to typing and keys (recipients may be committed here).
RecipientOutputs react_to_recipient_field(ComposeState& compose, std::uint8_t row, const RecipientFieldInput& in);

// Applies a frame's outputs to the row; `submit_contacts` gets a new query
// with its tag (the tag steps by 1000 × window + 1). True when the row's
// recipients changed.
bool apply_recipient_outputs(ComposeState& compose, std::uint8_t row, RecipientOutputs& out,
                             const std::function<void(std::string query, std::uint64_t tag)>& submit_contacts);

// The suggestion pop-up shows under row `row`: its text is the newest query,
// answers are there, and the field holds the focus.
bool suggestions_shown(const ComposeState& compose, std::uint8_t row, bool has_focus);

}  // namespace orbisk_app
