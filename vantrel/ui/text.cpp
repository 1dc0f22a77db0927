/*
 * Lays interface text out through the toolkit's text engine and draws it into the current ImGui
 * window. A format from ui_format goes to lay_out, whose galley carries the measured size, and
 * draw_text paints that galley; draw_text_centred and text_item do both in one call.
 */
#include "vantrel/ui/text.hpp"

#include <imgui.h>

#include "shared/gui/text_draw.hpp"

namespace vantrel_ui {

gui::TextFormat ui_format(float size, gui::Color32 color, bool bold) {
  gui::TextFormat f;
  f.family = bold ? "ui-bold" : std::string(gui::FontDefinitions::kProportional);
  f.size = size;
  f.color = color;
  return f;
}

std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, std::string_view text, const gui::TextFormat& format,
                                           float wrap) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = format;
  if (wrap > 0) job.wrap_width = wrap;
  return gui::text_engine(ctx).layout(job);
}

gui::Vec2 text_size(gui::Context& ctx, std::string_view text, const gui::TextFormat& format) {
  return lay_out(ctx, text, format)->size;
}

void draw_text(gui::Frame& frame, const gui::Galley& galley, gui::Vec2 at) {
  gui::TextDrawOptions o;
  o.pixels_per_point = frame.info().pixels_per_point;
  gui::draw_galley(ImGui::GetWindowDrawList(), gui::text_engine(frame.context()), galley, at, o);
}

float draw_text_centred(gui::Frame& frame, std::string_view text, const gui::TextFormat& format, float x, float y) {
  auto g = lay_out(frame.context(), text, format);
  // Half the height goes up from `y`: a galley 18 high centred on 100 starts at 91.
  draw_text(frame, *g, {x, y - g->size.y / 2});
  return g->size.x;
}

gui::Rect text_item(gui::Frame& frame, std::string_view text, const gui::TextFormat& format, float wrap) {
  auto g = lay_out(frame.context(), text, format, wrap);
  // Read before Dummy moves the cursor on; the drawing and the recorded rectangle both need the
  // old position.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // A galley of zero size still takes 1 by 1 in the layout, while the recorded rectangle keeps the
  // true size.
  ImGui::Dummy(ImVec2(std::max(g->size.x, 1.f), std::max(g->size.y, 1.f)));
  draw_text(frame, *g, {p.x, p.y});
  const gui::Rect r = gui::Rect::from_min_size({p.x, p.y}, g->size);
  frame.access().record(gui::Role::Label, std::string(text), true, r);
  return r;
}

}  // namespace vantrel_ui
