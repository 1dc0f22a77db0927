#pragma once
// The controls of Vantrel's dialogs, on ImGui and the toolkit's text field,
// each noting itself in the accessibility record: the modal dialog frame,
// the right-to-left button row, text fields, choice boxes, number fields,
// check boxes and radio buttons in the palette's colours.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/modal.hpp"
#include "shared/gui/text_edit.hpp"
#include "vantrel/ui/chrome.hpp"
#include "vantrel/ui/choice_lists.hpp"

namespace vantrel_ui {

// --- the modal dialog frame
struct DialogEvents {
  bool enter = false;     // Enter while this dialog is the topmost
  bool escape = false;    // Escape while this dialog is the topmost
  bool backdrop = false;  // a click on the dimmed area around the card
  bool first_frame = false;
  gui::Rect card;
};
// A centred card over the whole window on a backdrop of black at alpha
// 100: inner margin 20, radius 12, fill c1, a 1-point outline in c3 (none
// when `outline` is false), the body `content_width` wide. A non-empty
// `title` opens the body in "ui-bold" 14 points in c4.
DialogEvents modal_dialog(gui::Frame& frame, const ChromePalette& pal, std::string_view id, std::string_view title,
                          float content_width, const std::function<void()>& body, bool outline = true);

// Vertical room in the layout.
void gap(float points);

// --- buttons
struct RowButton {
  std::string_view label;
  bool primary = false;
  bool enabled = true;
};
// Buttons laid out from the right edge of a row `width` wide leftwards, the
// first one at the right edge, 8 points apart; the index clicked, if any.
std::optional<std::size_t> button_row_right_to_left(gui::Frame& frame, const ChromePalette& pal, float width,
                                                    std::span<const RowButton> buttons);

// --- fields
gui::TextInputOptions field_options(const ChromePalette& pal, float width, std::string_view hint = {},
                                    std::string_view label = {});
gui::TextInputResponse text_field(gui::Frame& frame, const ChromePalette& pal, std::string_view id, std::string& text,
                                  float width, std::string_view hint = {}, bool enabled = true);

// A closed box showing `face`; while open, its rows; the index picked.
// The list is at most `max_height` points high and clipped to what shows.
std::optional<std::size_t> choice_box(gui::Frame& frame, std::string_view id, float width, std::string_view face,
                                      const std::vector<ChoiceRow>& rows, float max_height = 380);

// A number dragged or typed (double-click), clamped to [min, max]; true
// when the user changed it in this frame. `format` is printf's ("%.1f pt").
bool number_field(gui::Frame& frame, std::string_view id, float& value, float min, float max, float speed,
                  const char* format, float width = 120);

bool check_box(gui::Frame& frame, std::string_view label, bool& value, bool enabled = true);
// True when clicked.
bool radio_button(gui::Frame& frame, std::string_view label, bool selected, bool enabled = true);

}  // namespace vantrel_ui
