/*
 * Submits each widget to ImGui, reads hover and rectangle back from that item, and records it for
 * accessibility. Buttons and check boxes also take presses from focus_control, which needs the
 * rectangle and so runs after the item is drawn. Labels are laid out and drawn by the text engine
 * instead, with ImGui only reserving their space.
 */
#include "shared/gui/widgets.hpp"

#include <imgui.h>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/focus.hpp"

namespace gui {

namespace {

Rect last_item_rect() {
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

// ImGui 1.86 has no public "disabled" scope; a faded style and ignoring the
// click give the same result for our buttons.
struct Disabled {
  // Kept so that the destructor pops exactly when the constructor pushed; ImGui's style stack must
  // stay balanced.
  bool on;
  explicit Disabled(bool disabled) : on(disabled) {
    if (on) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.5f);
  }
  ~Disabled() {
    if (on) ImGui::PopStyleVar();
  }
};

}  // namespace

WidgetResponse button(Frame& frame, std::string_view text, bool enabled) {
  frame.ui();
  std::string l(text);
  WidgetResponse r;
  {
    Disabled d(!enabled);
    // The ImGui call comes first in the condition, so a disabled button is still drawn and only
    // its click is dropped.
    r.clicked = ImGui::Button(l.c_str()) && enabled;
  }
  r.hovered = ImGui::IsItemHovered();
  r.rect = last_item_rect();
  if (focus_control(frame, r.rect, enabled).pressed) r.clicked = true;
  frame.access().record({Role::Button, std::string(text), enabled, r.rect, Id::from_text(text)});
  return r;
}

WidgetResponse checkbox(Frame& frame, std::string_view text, bool& value, bool enabled) {
  frame.ui();
  std::string l(text);
  WidgetResponse r;
  // ImGui toggles this copy, so a click on a disabled box never reaches the caller's value.
  bool v = value;
  {
    Disabled d(!enabled);
    if (ImGui::Checkbox(l.c_str(), &v) && enabled) {
      value = v;
      r.clicked = true;
    }
  }
  r.hovered = ImGui::IsItemHovered();
  r.rect = last_item_rect();
  if (focus_control(frame, r.rect, enabled).pressed) {
    value = !value;
    r.clicked = true;
  }
  frame.access().record({Role::CheckBox, std::string(text), enabled, r.rect, Id::from_text(text)});
  return r;
}

WidgetResponse label(Frame& frame, std::string_view text, const TextFormat& format, float wrap_width) {
  frame.ui();
  TextEngine& te = text_engine(frame.context());
  LayoutJob job;
  job.default_format = format;
  job.text = std::string(text);
  if (wrap_width == 0) wrap_width = ImGui::GetContentRegionAvail().x;
  // A negative width skips this and leaves the job's default wrap width.
  if (wrap_width > 0) job.wrap_width = wrap_width;
  auto g = te.layout(job);
  ImVec2 p = ImGui::GetCursorScreenPos();
  draw_galley(ImGui::GetWindowDrawList(), te, *g, {p.x, p.y}, {.pixels_per_point = frame.info().pixels_per_point});
  // Drawing into the draw list does not move ImGui's cursor. The dummy item takes up the text's
  // size and becomes the item that the hover and rectangle queries below refer to.
  ImGui::Dummy(ImVec2(g->size.x, g->size.y));
  WidgetResponse r;
  r.hovered = ImGui::IsItemHovered();
  r.rect = last_item_rect();
  frame.access().record({Role::Label, std::string(text), true, r.rect, {}});
  return r;
}

}  // namespace gui
