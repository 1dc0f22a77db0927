#pragma once
// Small controls several panels embed: the integer stepper ("−", value,
// "+"), the footer of the dialogs (confirm and cancel, or close) and the
// lone "Schließen" of the help window. Each is added into the caller's
// right-to-left row and writes its outcome into the caller's variables.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shared/gui/context.hpp"

namespace tabrix_ui {

// "−", the value, "+" (left to right); a button is disabled at its bound,
// so the new value never leaves [minimum, maximum].
void stepper(gui::Frame& frame, std::string_view id, std::uint32_t value, std::uint32_t minimum,
             std::uint32_t maximum, std::optional<std::uint32_t>& new_value);
// The width the stepper takes, for right alignment.
float stepper_width(gui::Frame& frame, std::uint32_t value);

// Right-aligned in the available width: the confirm button at the right
// edge (accent fill; a click or `confirm_request` sets `confirmed`) with
// "Abbrechen" to its left, or "Schließen" alone without a label; those
// clear `open`.
void dialog_footer(gui::Frame& frame, std::optional<std::string_view> confirm_label, bool confirm_request,
                   bool& confirmed, bool& open);

// "Schließen": a click clears `open`.
void close_button(gui::Frame& frame, bool& open);

}  // namespace tabrix_ui
