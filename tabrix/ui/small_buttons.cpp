/*
 * Draws small controls at the caller's cursor and reports clicks through reference parameters.
 * Those are written only when something happens, so in a frame without a click the caller's
 * variables keep their values. The width calculations repeat the minimum sizes given to the
 * buttons and have to be changed with them.
 */
#include "tabrix/ui/small_buttons.hpp"

#include <imgui.h>

#include <string>

#include "tabrix/app/translate.hpp"
#include "tabrix/ui/look.hpp"

namespace tabrix_ui {
namespace {

gui::TextFormat plain() { return text_format("proportional", 13, {0, 0, 0, 0}); }

}  // namespace

// `value` itself is not changed; the caller takes over `new_value`. The pushed id keeps several
// steppers in one window apart, as their buttons share the names "minus" and "plus".
void stepper(gui::Frame& frame, std::string_view id, std::uint32_t value, std::uint32_t minimum,
             std::uint32_t maximum, std::optional<std::uint32_t>& new_value) {
  frame.ui();
  // Reads "−", value, "+" from left to right.
  ImGui::PushID(std::string(id).c_str());
  ButtonLook look;
  look.format = plain();
  look.min_size = {24, 22};
  look.enabled = minimum < value;
  if (text_button(frame, "minus", "\u2212", look).clicked) new_value = value - 1;
  ImGui::SameLine();
  const std::string shown = std::to_string(value);
  const gui::TextFormat semibold = text_format("semibold", 13, colour(sheet_palette(frame.context()), text));
  // The floor of 18 keeps "+" from shifting when a narrow number gains a digit.
  const float w = std::max(18.0f, text_width(frame.context(), shown, semibold));
  ImGui::Dummy({w, 22});
  const gui::Rect r = last_item_rect();
  paint_text(frame, r.center(), gui::Align::Center, gui::VAlign::Center, shown, semibold);
  frame.access().record(gui::Role::Label, shown, true, r);
  ImGui::SameLine();
  look.enabled = value < maximum;
  if (text_button(frame, "plus", "+", look).clicked) new_value = value + 1;
  ImGui::PopID();
}

// Adds up what stepper draws. With both buttons at 24, a short number at 18 and a spacing of 8,
// that is 24 + 18 + 24 + 2 * 8 = 82.
float stepper_width(gui::Frame& frame, std::uint32_t value) {
  const std::string shown = std::to_string(value);
  const float w = std::max(18.0f, text_width(frame.context(), shown, text_format("semibold", 13, {})));
  const float minus = std::max(24.0f, button_width(frame, "\u2212", plain()));
  const float plus = std::max(24.0f, button_width(frame, "+", plain()));
  return minus + w + plus + 2 * ImGui::GetStyle().ItemSpacing.x;
}

void dialog_footer(gui::Frame& frame, std::optional<std::string_view> confirm_label, bool confirm_request,
                   bool& confirmed, bool& open) {
  frame.ui();
  // Right-aligned: the confirm button at the right edge, "Abbrechen" left of it.
  const std::string_view second =
      confirm_label ? tabrix_app::translate_ui("Abbrechen") : tabrix_app::translate_ui("Schließen");
  ButtonLook cancel;
  cancel.format = plain();
  cancel.min_size = {72, 24};
  ButtonLook confirm;
  confirm.format = text_format("semibold", 13, {255, 255, 255, 255});
  confirm.fill = colour(sheet_palette(frame.context()), accent);
  confirm.min_size = {72, 24};
  float total = std::max(72.0f, button_width(frame, second, cancel.format));
  if (confirm_label)
    total += std::max(72.0f, button_width(frame, *confirm_label, confirm.format)) + ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
  // With 300 available and 152 needed the row starts 148 further right. If the buttons need more
  // than there is, it starts at the cursor and not left of it.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - total));
  if (text_button(frame, "cancel", second, cancel).clicked) open = false;
  if (confirm_label) {
    ImGui::SameLine();
    // A request to confirm counts only when there is a confirm button.
    if (text_button(frame, "confirm", *confirm_label, confirm).clicked || confirm_request) confirmed = true;
  }
}

void close_button(gui::Frame& frame, bool& open) {
  ButtonLook look;
  look.format = plain();
  if (text_button(frame, "close", tabrix_app::translate_ui("Schließen"), look).clicked) open = false;
}

}  // namespace tabrix_ui
