#pragma once
// Orbisk's text fields on the toolkit's text input (every character
// survives, emoji included): a white box with the theme's borders, roomier
// margins, "hanken" 14 px and an animated blue focus ring; the common
// one-line field with a hint; and the rounded search box whose magnifier
// lights up while it has the focus.

#include <string>
#include <string_view>

#include "orbisk/ui/widgets.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {

// A text input the caller prepared (one or more rows, hint, limits), bound
// to its text under a window-unique id.
struct TextEdit {
  std::string_view id;
  std::string& text;
  gui::TextInputOptions options{};
};

// Adds the input with the mail look (font, margins, width, borders) and
// paints the focus ring around it.
gui::TextInputResponse framed_text_edit(gui::Frame& ui, TextEdit edit, float width);
// A one-line field with `hint` shown in the placeholder colour while empty.
gui::TextInputResponse text_field(gui::Frame& ui, std::string_view id, std::string& text, std::string_view hint,
                                  float width);
// The search field: width × 32 px, magnifier at the left, the text between
// 32 px from the left and 8 px from the right edge. `id` gives it the focus
// (gui::focus_text_input) and tells whether it has it.
gui::TextInputResponse search_box(gui::Frame& ui, std::string& text, std::string_view hint, float width,
                                  std::string_view id);

}  // namespace orbisk_ui
