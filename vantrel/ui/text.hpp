#pragma once
// Interface text of Vantrel's panels and dialogs: the proportional family
// (or "ui-bold"), laid out through the toolkit's text engine and drawn into
// the current ImGui window.

#include <memory>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"

namespace vantrel_ui {

gui::TextFormat ui_format(float size, gui::Color32 color, bool bold = false);
std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, std::string_view text, const gui::TextFormat& format,
                                           float wrap = 0);
// The width and height a one-row text takes.
gui::Vec2 text_size(gui::Context& ctx, std::string_view text, const gui::TextFormat& format);
// Draws a laid-out text with its top-left corner at `at` (window coordinates).
void draw_text(gui::Frame& frame, const gui::Galley& galley, gui::Vec2 at);
// A text vertically centred on `y`, starting at `x`; returns its width.
float draw_text_centred(gui::Frame& frame, std::string_view text, const gui::TextFormat& format, float x, float y);
// A text at ImGui's cursor that takes its room in the layout and notes
// itself as a label; `wrap` 0: one row.
gui::Rect text_item(gui::Frame& frame, std::string_view text, const gui::TextFormat& format, float wrap = 0);

}  // namespace vantrel_ui
