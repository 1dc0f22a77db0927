/*
 * Wraps toolkit and ImGui widgets into the controls the inspector pages are built from. Most draw
 * one widget, pass its rectangle to the accessibility record and report whether the user changed
 * something; storing the new value is left to the caller. drag and one_step_per_gesture work as a
 * pair through a small Gesture kept in the context's store: drag notes which field was drawn last
 * and clears a finished gesture, and one_step_per_gesture, called straight after it, decides
 * whether an edit keeps its own undo step.
 */
#include "lumivo/ui/inspector/controls.hpp"

#include <imgui.h>

#include <cmath>

#include "lumivo/ui/texts.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_ui::inspector {

namespace {

// Takes the rectangle of the item drawn last, so it has to follow its widget before any other item
// is drawn.
void record(Ctx& x, gui::Role role, std::string_view name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  x.f.access().record(role, std::string(name), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
}

// ImGui reads "%" in a format; ours are shown as they are.
std::string escaped(std::string_view text) {
  std::string out;
  for (char ch : text) out += ch == '%' ? std::string("%%") : std::string(1, ch);
  return out;
}

// The field a gesture already took its undo step for.
struct Gesture {
  std::uint64_t last = 0;     // the drag field drawn last
  std::uint64_t stepped = 0;  // the held field whose gesture has its step
};
Gesture& gesture(Ctx& x) { return x.f.context().store().get_or_default<Gesture>(gui::Id::from_text("inspector-gesture")); }

}  // namespace

// Rounds to the nearest whole number, halves away from zero: 12.5 shows as 13.
std::string percent_text(double value) {
  const auto [before, after] = lumivo_app::percent_text();
  return std::string(before) + std::to_string(std::lround(value)) + std::string(after);
}

void caption(Ctx& x, std::string_view text) {
  row_caption(x.f, x.c, text);
  ImGui::SameLine(0, 4);
}

bool drag(Ctx& x, std::string_view name, float& value, float speed, float lo, float hi, const char* format,
          float width) {
  // A width of 0 stands for the rest of the line.
  ImGui::SetNextItemWidth(width > 0 ? width : ImGui::GetContentRegionAvail().x);
  const bool changed = localized_drag_float(("##" + std::string(name)).c_str(), &value, speed, lo, hi, format,
                                            lo < hi ? ImGuiSliderFlags_AlwaysClamp : 0);
  record(x, gui::Role::Slider, tr(name));
  // The value as the field writes it, for whoever reads the window out.
  record(x, gui::Role::Label, localized_number_text(format, double(value)));
  // A released field ends its gesture.
  Gesture& g = gesture(x);
  // The lowest bit is set so that a field's number is never 0, which means "no gesture". Fields
  // are told apart by name alone.
  g.last = std::hash<std::string_view>{}(name) | 1;
  // A fresh press on the same field counts as a new gesture too, even if no frame was drawn
  // between release and press.
  if (g.stepped == g.last && (!ImGui::IsItemActive() || ImGui::IsItemActivated())) g.stepped = 0;
  // A value that is not finite may already be in `value`; false keeps the caller from storing it.
  return changed && std::isfinite(value);
}

bool slider(Ctx& x, std::string_view name, float& value, float lo, float hi, const std::string& shown, float width) {
  ImGui::SetNextItemWidth(width > 0 ? width : ImGui::GetContentRegionAvail().x);
  // The shown text serves as the format string, hence the escaping: "25 %" goes in as "25 %%".
  const bool changed = ImGui::SliderFloat(("##" + std::string(name)).c_str(), &value, lo, hi, escaped(shown).c_str(),
                                          ImGuiSliderFlags_AlwaysClamp);
  record(x, gui::Role::Slider, tr(name));
  return changed && std::isfinite(value);
}

// On the first change `stepped` is 0, so the step stays and the field is noted. While it remains
// held, later changes find their own number there and drop the step they just pushed. No item may
// be drawn between the drag field and this call, as IsItemActive asks about the last one.
void one_step_per_gesture(Ctx& x, const std::function<void()>& edit) {
  Gesture& g = gesture(x);
  const bool joins = g.stepped != 0 && g.stepped == g.last && ImGui::IsItemActive();
  auto& undo = x.app.doc.undo_stack;
  const std::size_t before = undo.size();
  edit();
  // Removes a step only if the edit added exactly one; an edit that pushed none must not cost an
  // older step.
  if (joins && undo.size() == before + 1) undo.pop_back();
  g.stepped = ImGui::IsItemActive() ? g.last : 0;
}

std::optional<std::size_t> combo(Ctx& x, std::string_view id, std::string_view shown, float width,
                                 std::span<const std::string_view> labels, std::optional<std::size_t> selected) {
  const WidgetResponse face = combo_face(x.f, x.c, id, shown, width);
  // end_dropdown is owed only once begin_dropdown has returned true.
  if (!begin_dropdown(id, face.rect)) return std::nullopt;
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ImGui::PushID(int(i));
    if (menu_entry(x.f, x.c, labels[i], selected == i, std::max(width, 120.0f)).clicked) chosen = i;
    ImGui::PopID();
  }
  if (chosen) close_dropdown();
  end_dropdown();
  return chosen;
}

bool selectable(Ctx& x, std::string_view text, bool selected, gui::Vec2 min) {
  const gui::TextFormat fmt = text_format(selected ? x.c.text : x.c.text, 12);
  const gui::Vec2 size = text_size(x.f, text, fmt);
  // The text plus padding, but at least `min`: with a minimum width of 70, a text 40 wide gives 70
  // and one 80 wide gives 92.
  const ImVec2 box(std::max(min.x, size.x + 12), std::max(min.y, size.y + 6));
  // The text is the id, so equal texts in one window need an id pushed by the caller, as the order
  // list does with its row number.
  ImGui::PushID(text.data(), text.data() + text.size());
  const bool clicked = ImGui::InvisibleButton("##sel", box);
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected)
    dl->AddRectFilled(a, b, tint(x.c.highlight, 0.22f).to_imgui(), 5);
  else if (hovered)
    dl->AddRectFilled(a, b, x.c.hover_bg.to_imgui(), 5);
  if (selected) dl->AddRect(a, b, x.c.highlight.to_imgui(), 5, 0, 1);
  draw_text(x.f, {a.x + 6, (a.y + b.y) / 2}, gui::Align::Left, gui::VAlign::Center, text, fmt);
  record(x, gui::Role::Button, text);
  return clicked;
}

bool button(Ctx& x, std::string_view german, bool enabled) { return gui::button(x.f, tr(german), enabled).clicked; }

bool checkbox(Ctx& x, std::string_view german, bool& value) {
  return gui::checkbox(x.f, tr(german), value).clicked;
}

// Moves to the same line first, because only there does the available width tell what is left; if
// the item does not fit, NewLine takes the move back.
void flow(bool first, float width, float spacing) {
  if (first) return;
  ImGui::SameLine(0, spacing);
  if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
}

bool text_field(Ctx& x, std::string_view id, std::string& text, int rows, std::string_view hint,
                std::string_view label, float width) {
  gui::TextInputOptions o;
  // More than one row also switches the editor to multi-line input.
  o.edit.multiline = rows > 1;
  o.rows = rows;
  o.width = width > 0 ? width : ImGui::GetContentRegionAvail().x;
  o.format.family = "sans";
  o.format.size = 12.5f;
  o.format.color = x.c.text;
  o.fill = x.c.control_bg;
  o.border = x.c.border;
  o.border_focused = x.c.highlight;
  o.hint_color = x.c.text_faint;
  o.selection_color = tint(x.c.highlight, 0.35f);
  o.hint = std::string(tr(hint));
  o.label = std::string(tr(label));
  return gui::text_input(x.f, id, text, o).changed;
}

}  // namespace lumivo_ui::inspector
