/*
 * Chooses one of three fixed ten-colour sets and paints the shared push button and list row from
 * it. Both controls follow one pattern: an invisible ImGui button takes the mouse and the layout
 * space, the window's draw list paints its rectangle, and an access record describes the result.
 * The palette comes in with each call and is not kept here. apply_chrome_style instead writes it
 * into the current ImGui context's style, where it stays until it is written again.
 */
#include "vantrel/ui/chrome.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/gui/focus.hpp"
#include "vantrel/ui/text.hpp"

namespace vantrel_ui {

namespace {

// The byte casts drop the higher bits, so 0x2D405C splits into 0x2D, 0x40 and 0x5C.
constexpr gui::Color32 rgb(std::uint32_t hex) {
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Moves each channel the fraction `t` from `a` to `b`; `t` must stay within 0 to 1 for the result
// to fit a byte. 42 mixed towards 0 at 0.12 is 36.96, stored as 37. The result is opaque whatever
// alpha the inputs have.
gui::Color32 mix(gui::Color32 a, gui::Color32 b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(float(x) + (float(y) - float(x)) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

}  // namespace

ChromePalette chrome_palette(bool dark, bool white) {
  ChromePalette p;
  if (dark) {
    // The position in the list is the meaning: the palette's accessors read these entries by
    // index, so all three sets must keep the same order.
    p.c = {rgb(0x26272B), rgb(0x2E2F34), rgb(0x1C1D20), rgb(0x3A3C42), rgb(0xE8E9EC),
           rgb(0x9A9DA6), rgb(0x6EA3E8), rgb(0x2D405C), rgb(0x3A3C43), rgb(0x1F2024)};
    p.dark = true;
  } else if (white) {
    p.c = {rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xF2F3F5), rgb(0xE6E8EB), rgb(0x1F2328),
           rgb(0x6B7280), rgb(0x2A5F9E), rgb(0xE4EDF8), rgb(0xF1F3F6), rgb(0xFFFFFF)};
  } else {
    p.c = {rgb(0xF3F4F6), rgb(0xFBFBFC), rgb(0xE6E8EC), rgb(0xDCDFE4), rgb(0x1F2328),
           rgb(0x6B7280), rgb(0x2A5F9E), rgb(0xDFE9F6), rgb(0xE8EAEE), rgb(0xFFFFFF)};
  }
  return p;
}

float dialog_button_width(gui::Context& ctx, std::string_view label) {
  return std::max(84.f, std::ceil(text_size(ctx, label, ui_format(13, {})).x) + 26);
}

gui::WidgetResponse dialog_button(gui::Frame& frame, const ChromePalette& pal, std::string_view label, bool primary,
                                  bool enabled) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const float w = dialog_button_width(ctx, label);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // The label is the ImGui ID, so two buttons with the same label in one ID scope would collide.
  // Both ends are passed because a string_view need not end in a null character.
  ImGui::PushID(label.data(), label.data() + label.size());
  bool pressed = ImGui::InvisibleButton("##dialog-button", ImVec2(w, kDialogButtonHeight));
  // Asks about the last item, so it has to follow the invisible button directly.
  const bool hovered = ImGui::IsItemHovered() && enabled;
  const gui::Rect r = gui::Rect::from_min_size({p.x, p.y}, {w, kDialogButtonHeight});
  // In the dialog's Tab order: Space and Enter press it while it holds the focus.
  if (gui::focus_control(frame, r, enabled).pressed) pressed = true;
  ImGui::PopID();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::Color32 text = pal.text();
  if (primary) {
    // The hover shade goes towards white in the dark look and towards black in the others, so it
    // stands out from the accent in each.
    gui::Color32 fill = hovered ? mix(pal.accent(), pal.dark ? gui::Color32{255, 255, 255, 255} : gui::Color32{0, 0, 0, 255}, 0.12f)
                                : pal.accent();
    dl->AddRectFilled(iv(r.min), iv(r.max), fill.to_imgui(), 6);
    text = pal.dark ? gui::Color32{20, 24, 32, 255} : gui::Color32{255, 255, 255, 255};
  } else {
    dl->AddRectFilled(iv(r.min), iv(r.max), (hovered ? pal.hover() : pal.field()).to_imgui(), 6);
    // The half-point inset puts the centre of the 1-wide stroke inside the edge, so the border
    // does not spill out of the button's rectangle.
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), pal.border().to_imgui(), 6,
                0, 1);
  }
  // Comes after both branches have chosen a text colour, so primary and plain labels fade alike;
  // the fill stays as it is.
  if (!enabled) text.a = 110;
  auto g = lay_out(ctx, label, ui_format(13, text));
  draw_text(frame, *g, {std::round(r.center().x - g->size.x / 2), std::round(r.center().y - g->size.y / 2)});
  frame.access().record({gui::Role::Button, std::string(label), enabled, r, gui::Id::from_text(label)});
  return {pressed && enabled, hovered, r};
}

gui::WidgetResponse dropdown_row(gui::Frame& frame, const ChromePalette& pal, std::string_view label, bool marked) {
  frame.ui();
  // Fills the width left in the list, but a list narrower than 170 still gets rows of 170.
  const float w = std::max(170.f, ImGui::GetContentRegionAvail().x);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::PushID(label.data(), label.data() + label.size());
  const bool clicked = ImGui::InvisibleButton("##dropdown-row", ImVec2(w, 24));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  const gui::Rect r = gui::Rect::from_min_size({p.x, p.y}, {w, 24});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered) dl->AddRectFilled(iv(r.min), iv(r.max), pal.accent().to_imgui(), 4);
  const gui::Color32 text = hovered ? gui::Color32{255, 255, 255, 255} : pal.text();
  // The mark sits inside the 26-wide inset before the label, so marked and unmarked labels line
  // up.
  if (marked) draw_text_centred(frame, "✓", ui_format(12, text), r.min.x + 8, r.center().y);
  draw_text_centred(frame, label, ui_format(13, text), r.min.x + 26, r.center().y);
  gui::AccessNode n{gui::Role::MenuItem, std::string(label), true, r, gui::Id::from_text(label)};
  n.selected = marked;
  frame.access().record(std::move(n));
  return {clicked, hovered, r};
}

void apply_chrome_style(const ChromePalette& pal) {
  ImGuiStyle& style = ImGui::GetStyle();
  // Replaces the whole colour table, so it must run before the single colours below are set.
  if (pal.dark) ImGui::StyleColorsDark(&style);
  else ImGui::StyleColorsLight(&style);
  style.FrameRounding = 5;
  style.GrabRounding = 5;
  style.PopupRounding = 8;
  style.WindowRounding = 10;
  // ImGui takes channels from 0 to 1, hence the division by 255.
  auto c = [](gui::Color32 x, float a = 1.f) { return ImVec4(x.r / 255.f, x.g / 255.f, x.b / 255.f, a); };
  style.Colors[ImGuiCol_Text] = c(pal.text());
  style.Colors[ImGuiCol_FrameBg] = c(pal.field());
  style.Colors[ImGuiCol_FrameBgHovered] = c(pal.hover());
  style.Colors[ImGuiCol_FrameBgActive] = c(pal.selected());
  style.Colors[ImGuiCol_PopupBg] = c(pal.field());
  style.Colors[ImGuiCol_Border] = c(pal.border());
  style.Colors[ImGuiCol_CheckMark] = c(pal.accent());
  style.Colors[ImGuiCol_SliderGrab] = c(pal.accent());
  style.Colors[ImGuiCol_SliderGrabActive] = c(pal.accent());
  style.Colors[ImGuiCol_Header] = c(pal.selected());
  style.Colors[ImGuiCol_HeaderHovered] = c(pal.hover());
  style.Colors[ImGuiCol_HeaderActive] = c(pal.selected());
  style.Colors[ImGuiCol_Button] = c(pal.field());
  style.Colors[ImGuiCol_ButtonHovered] = c(pal.hover());
  style.Colors[ImGuiCol_ButtonActive] = c(pal.border());
  style.FrameBorderSize = 1;
}

}  // namespace vantrel_ui
