/*
 * Supplies the modal frame and the controls the dialogs are put together from. Values stay with
 * the caller: each control is called once per frame with the current text, number or flag and
 * reports a click or change. modal_dialog sets the vertical item spacing to 0, so dialogs place
 * their rows with `gap`, while choice_box sets a spacing of its own for its list. Controls drawn
 * directly with ImGui also add their own access records.
 */
#include "vantrel/ui/controls.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "vantrel/ui/counts.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

// Describes the item submitted last, so it must be called before anything else is drawn.
gui::Rect item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

}  // namespace

// Draws the card and runs `body` inside it, then passes the events on. It closes nothing itself;
// the caller decides what Escape or a backdrop click means.
DialogEvents modal_dialog(gui::Frame& frame, const ChromePalette& pal, std::string_view id, std::string_view title,
                          float content_width, const std::function<void()>& body, bool outline) {
  gui::ModalStyle s;
  s.backdrop = {0, 0, 0, 100};
  s.fill = pal.panel();
  s.outline = pal.border();
  s.outline_width = outline ? 1.f : 0.f;
  s.rounding = 12;
  s.margin = 20;
  s.content_width = content_width;
  // No spacing between items: each dialog states its gaps.
  const gui::ModalResponse r = gui::modal(frame, id, s, [&] {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    if (!title.empty()) text_item(frame, title, ui_format(14, pal.text(), true), content_width);
    // Calling an empty std::function would throw, so a dialog without a body is skipped here.
    if (body) body();
    // Popped inside the callback, so the push and pop stay paired within the modal's own window.
    ImGui::PopStyleVar();
  });
  return {r.enter, r.escape, r.backdrop_clicked, r.first_frame, r.card};
}

// Adds exactly `points` only while the item spacing is 0, as inside modal_dialog; elsewhere
// ImGui's spacing comes on top.
void gap(float points) { ImGui::Dummy(ImVec2(1, points)); }

// The first button stands rightmost, and the result is an index in the order given. In a width of
// 440, two buttons of 84 start at 356 and, after the gap of 8, at 264.
std::optional<std::size_t> button_row_right_to_left(gui::Frame& frame, const ChromePalette& pal, float width,
                                                    std::span<const RowButton> buttons) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float right = start.x + width;
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const float w = dialog_button_width(frame.context(), buttons[i].label);
    ImGui::SetCursorScreenPos(ImVec2(right - w, start.y));
    if (dialog_button(frame, pal, buttons[i].label, buttons[i].primary, buttons[i].enabled).clicked) clicked = i;
    right -= w + 8;
  }
  // The buttons moved the cursor about, so it returns to the start and one item of the full width
  // stands for the row; what follows then begins below it.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(width, kDialogButtonHeight));
  return clicked;
}

gui::TextInputOptions field_options(const ChromePalette& pal, float width, std::string_view hint, std::string_view label) {
  gui::TextInputOptions o;
  o.width = width;
  o.hint = std::string(hint);
  o.label = std::string(label);
  o.format.family = std::string(gui::FontDefinitions::kProportional);
  o.format.size = 13;
  o.format.color = pal.text();
  o.hint_color = pal.secondary();
  o.fill = pal.field();
  o.border = pal.border();
  o.border_focused = pal.accent();
  o.corner_radius = 5;
  o.margin = gui::Margin{6, 6, 5, 5};
  return o;
}

// `id` also serves as the field's label.
gui::TextInputResponse text_field(gui::Frame& frame, const ChromePalette& pal, std::string_view id, std::string& text,
                                  float width, std::string_view hint, bool enabled) {
  gui::TextInputOptions o = field_options(pal, width, hint, id);
  o.enabled = enabled;
  return gui::text_input(frame, id, text, o);
}

std::optional<std::size_t> choice_box(gui::Frame& frame, std::string_view id, float width, std::string_view face,
                                      const std::vector<ChoiceRow>& rows, float max_height) {
  frame.ui();
  // ImGui does not draw what follows "##" but still builds the ID from it.
  const std::string label = "##" + std::string(id);
  const std::string preview(face);
  ImGui::SetNextItemWidth(width);
  // Applies to the next window begun, so it has to come before BeginCombo, whose list it limits to
  // `max_height`.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, max_height));
  std::optional<std::size_t> picked;
  // The list gets room of its own, whatever spacing the dialog around it uses.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
  const bool open = ImGui::BeginCombo(label.c_str(), preview.c_str(), ImGuiComboFlags_HeightLargest);
  // The padding is read when the list window begins, so it can be taken back at once, open or not.
  ImGui::PopStyleVar();
  const gui::Rect box = item_rect();
  if (open) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
    picked = draw_choice_rows(frame, rows);
    ImGui::PopStyleVar();
    // EndCombo belongs only to a BeginCombo that returned true.
    ImGui::EndCombo();
  }
  gui::AccessNode n{gui::Role::ComboBox, std::string(id), true, box, gui::Id::from_text(id)};
  frame.access().record(std::move(n));
  // The box is recorded under its id and its current choice as a separate label.
  frame.access().record(gui::Role::Label, preview, true, box);
  return picked;
}

bool number_field(gui::Frame& frame, std::string_view id, float& value, float min, float max, float speed,
                  const char* format, float width) {
  frame.ui();
  const std::string label = "##" + std::string(id);
  ImGui::SetNextItemWidth(width);
  // Works on a clamped copy: a value out of range is shown at the limit, but the caller's value
  // stays as it was until the user changes it.
  float v = std::clamp(value, min, max);
  // The field shows the number with the interface language's decimal
  // sign: it is handed over already written, as a format without a
  // conversion. A comma typed into the field is read as the decimal sign.
  char written[64];
  // `format` must take exactly one double; snprintf cuts text longer than the buffer.
  std::snprintf(written, sizeof written, format, double(v));
  const std::string shown = localize_decimal(written);
  const bool comma = current_language() != Language::English;
  std::string literal;
  for (char c : shown) {
    literal += c;
    // ImGui reads the text as a format, so each percent sign is doubled: "50%" is handed over as
    // "50%%" and appears as "50%".
    if (c == '%') literal += '%';
  }
  // Limited to the moment this field is active, so commas typed elsewhere are untouched. It must
  // run before DragFloat, which reads the queue.
  if (comma && ImGui::GetActiveID() == ImGui::GetID(label.c_str()))
    for (ImWchar& c : ImGui::GetIO().InputQueueCharacters)
      if (c == ',') c = '.';
  const bool changed = ImGui::DragFloat(label.c_str(), &v, speed, min, max, literal.c_str(), ImGuiSliderFlags_AlwaysClamp);
  frame.access().record({gui::Role::Slider, std::string(id), true, item_rect(), gui::Id::from_text(id)});
  // `shown` was written before the drag, so in the frame of a change this label still has the
  // previous number.
  frame.access().record(gui::Role::Label, shown, true, item_rect());
  if (changed) value = std::clamp(v, min, max);
  return changed;
}

bool check_box(gui::Frame& frame, std::string_view label, bool& value, bool enabled) {
  return gui::checkbox(frame, label, value, enabled).clicked;
}

// Does not store the choice: the caller passes `selected` for each button of a group and must
// update its own value on a click.
bool radio_button(gui::Frame& frame, std::string_view label, bool selected, bool enabled) {
  frame.ui();
  const std::string l(label);
  // Greys the button and blocks input; it needs its EndDisabled even when `enabled` is true.
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::RadioButton(l.c_str(), selected) && enabled;
  ImGui::EndDisabled();
  gui::AccessNode n{gui::Role::RadioButton, l, enabled, item_rect(), gui::Id::from_text(label)};
  n.selected = selected;
  frame.access().record(std::move(n));
  return clicked;
}

}  // namespace vantrel_ui
