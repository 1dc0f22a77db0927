#pragma once
// The slide's rows in the navigator's outline: the slide number, and its
// title and body as text fields that edit the slide's shapes in place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivo/app/app.hpp"

namespace lumivo_ui {

// A slide's title and body text, each with its shape (at most two).
struct NavigatorTextItem {
  std::uint64_t shape_id = 0;
  std::string text;
  bool title = false;
};
std::vector<NavigatorTextItem> navigator_text_items(const lumivo_model::Slide& slide);

// Writes `text` into the slide's shape as one keyed edit: typing into one
// shape within 1.5 s is one undo step. False when the shape has no text.
bool set_navigator_text(lumivo_app::App& app, std::size_t slide, std::uint64_t shape_id, const std::string& text);

// The number button and the text fields of slide `i`, `width` wide.
void outline_slide_row(lumivo_app::App& app, gui::Frame& f, std::size_t i, float width);

}  // namespace lumivo_ui
