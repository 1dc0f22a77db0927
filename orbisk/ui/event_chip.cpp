/*
 * Paints one calendar event into a rectangle in two steps: a plan with colours, icons and text
 * lines is worked out from the event, the rectangle's size and the language, then drawn onto the
 * window's draw list. The painter reads nothing but the plan and the rectangle, so a plan prepared
 * elsewhere goes through the same code.
 */
#include "orbisk/ui/event_chip.hpp"

#include <imgui.h>

#include "orbisk/ui/icons.hpp"
#include "orbisk/ui/labels.hpp"

namespace orbisk_ui {

namespace {

ImU32 col(Color c) { return straight(c).to_imgui(); }

}  // namespace

std::uint32_t event_palette_index(const orbisk_app::ClientState& c, const CalendarEvent& e) {
  return event_palette_index(e, c.start_data ? &c.start_data->categories : nullptr, c.calendar.calendars);
}

void paint_chip_plan(ImDrawList* dl, gui::Context& ctx, const gui::Rect& r, const ChipPlan& p) {
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), col(scoped(p.fill)), 6);
  if (p.border)
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), col(scoped(*p.border)),
                5.5f, 0, 1);
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.min.x + 3, r.max.y), col(scoped(p.accent)), 2);
  // Icons run from the right edge inwards, 11 px wide at a step of 14: in a chip that ends at x =
  // 200 they start at 184, 170 and 156.
  float x = r.max.x - 16;
  for (std::uint8_t icon : p.icons) {
    paint_icon(icon, dl, {{x, r.min.y + 4}, {x + 11, r.min.y + 15}}, scoped(p.accent));
    x -= 14;
  }
  dl->PushClipRect(ImVec2(r.min.x + 2, r.min.y + 1), ImVec2(r.max.x - p.clip_right, r.max.y - 1), true);
  // A line longer than the chip ends in "…" instead of being cut mid-letter.
  const float right = r.max.x - p.clip_right;
  for (const ChipLine& line : p.lines) {
    const gui::Vec2 at{r.min.x + line.x, r.min.y + line.y};
    auto g = elided_galley(ctx, line.text, line.font, line.colour, right - at.x);
    paint_galley(dl, ctx, *g, {at.x, line.centred ? at.y - g->size.y / 2 : at.y});
  }
  dl->PopClipRect();
}

void paint_event_chip(const orbisk_app::ClientState& c, gui::Frame& ui, const gui::Rect& r, const CalendarEvent& e,
                      bool compact) {
  ui.ui();
  // An event outside the visible area returns before its plan is worked out.
  if (!ImGui::IsRectVisible(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y))) return;
  const ChipPlan plan = chip_plan(e, event_palette_index(c, e), r.width(), r.height(), compact, c.lang());
  paint_chip_plan(ImGui::GetWindowDrawList(), ui.context(), r, plan);
}

}  // namespace orbisk_ui
