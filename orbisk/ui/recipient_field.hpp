#pragma once
// The compose window's recipient rows: a caption cell, then a white frame
// holding the recipients as chips (a click removes one) and a text field for
// further addresses, with the contact suggestions in a pop-up list below it.
// What typing does is orbisk_app's recipients.hpp; this draws and reports.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// The text field of row 0 To, 1 Cc, 2 Bcc.
std::string recipient_field_id(std::uint8_t row);
// The owner of the compose fields' texts: the mail being written, so that
// no field undoes its way into the mail written before.
gui::Id compose_field_owner(const orbisk_app::ComposeState& compose);

// Draws row `row` with its caption and applies what happened; true when the
// draft's recipients or typed text changed. Nothing without a compose state.
// More recipients than `chip_rows` rows of chips (1 to 3) hold scroll there.
bool recipient_row(orbisk_app::ClientState& client, gui::Frame& ui, std::uint8_t row, std::string_view label,
                   int chip_rows = 3);

// The rows one below the other, `gap` apart, in `room` points of height
// where they fit: long lists show fewer rows of chips (one at least), by the
// heights the rows had in the frame before.
struct RecipientRow {
  std::uint8_t row = 0;
  std::string_view label;
};
bool recipient_rows(orbisk_app::ClientState& client, gui::Frame& ui, std::span<const RecipientRow> rows, float gap,
                    float room);

// The rows of the suggestion list (328 × 40 each); the clicked entry.
std::optional<orbisk_engine::Person> suggestion_popup(gui::Frame& ui,
                                                      const std::vector<orbisk_app::ContactSuggestion>& suggestions);

// The caption cell of the compose rows: 58 × 30, "hanken-bold" 12.5 px, #5C6B83.
void compose_row_label(gui::Frame& ui, std::string_view text);

}  // namespace orbisk_ui
