/*
 * Turns palette slots into colours, measures and paints text through the text engine, and builds a
 * push button from an invisible ImGui item. The button shows how the pieces combine: the label is
 * measured, ImGui handles the click, and then fill, frame and label are painted over the item's
 * rectangle. Helpers that read ImGui's last item must be called right after the item they concern.
 * No state is kept here; it lives in ImGui and the gui context.
 */
#include "tabrix/ui/look.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

namespace tabrix_ui {

const SheetPalette& sheet_palette(gui::Context& ctx) { return tabrix_app::ui_palette(ctx); }

gui::Color32 colour(const SheetPalette& palette, Slot slot) { return palette.color(slot); }

gui::Color32 at_opacity(const SheetPalette& palette, Slot slot, float factor) {
  const auto& c = palette.entries[slot];
  auto scale = [&](std::uint8_t v) {
    // Clamped before narrowing, as a byte would wrap: 300 would become 44. All four premultiplied
    // bytes are scaled alike, which keeps the hue: 200, 100, 50, 255 at 0.5 gives 100, 50, 25,
    // 128.
    return std::uint8_t(std::clamp(std::lround(float(v) * factor), 0L, 255L));
  };
  return gui::from_premultiplied(scale(c.r), scale(c.g), scale(c.b), scale(c.a));
}

gui::Color32 rgb(std::uint32_t hex, std::uint8_t alpha) {
  // Each cast keeps the lowest eight bits after the shift, so 0x2F7A4F splits into 0x2F, 0x7A and
  // 0x4F.
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), alpha};
}

gui::TextFormat text_format(std::string_view family, float size, gui::Color32 colour) {
  gui::TextFormat f;
  f.family = std::string(family);
  f.size = size;
  f.color = colour;
  return f;
}

float text_width(gui::Context& ctx, std::string_view text, const gui::TextFormat& format) {
  if (text.empty()) return 0;
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = format;
  return gui::text_engine(ctx).layout(job)->size.x;
}

gui::Rect paint_text(gui::Frame& frame, gui::Vec2 at, gui::Align h, gui::VAlign v, std::string_view text,
                     const gui::TextFormat& format) {
  if (text.empty()) return {at, at};
  return gui::draw_text(ImGui::GetWindowDrawList(), gui::text_engine(frame.context()), at, h, v, text, format,
                        frame.info().pixels_per_point);
}

void keep_popup_on_screen(gui::Frame& frame) {
  // A pop-up is laid out hidden in the frame it appears in; without another
  // frame it would show only at the next input.
  if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize(), display = ImGui::GetIO().DisplaySize;
  // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow; a
  // pop-up larger than the display sits at 0. On a display 800 wide, a pop-up 300 wide at x = 600
  // moves to 500.
  const ImVec2 fixed(std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - size.x)),
                     std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - size.y)));
  if (fixed.x != pos.x || fixed.y != pos.y) ImGui::SetWindowPos(fixed);
}

void close_popup(gui::Frame& frame) {
  ImGui::CloseCurrentPopup();
  frame.context().request_repaint();
}

void place_popup_below(const gui::Rect& anchor) {
  // Placed only on appearing; placing it on each frame would undo the shift made by
  // keep_popup_on_screen.
  ImGui::SetNextWindowPos({anchor.min.x, anchor.max.y + 2}, ImGuiCond_Appearing);
}

gui::Rect last_item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

void note_item(gui::Frame& frame, gui::Role role, std::string_view name, bool enabled) {
  frame.access().record(role, std::string(name), enabled, last_item_rect());
}

float button_width(gui::Frame& frame, std::string_view label, const gui::TextFormat& format) {
  return text_width(frame.context(), label, format) + 2 * ImGui::GetStyle().FramePadding.x;
}

ButtonResponse text_button(gui::Frame& frame, std::string_view id, std::string_view label, const ButtonLook& look) {
  frame.ui();
  const ImGuiStyle& style = ImGui::GetStyle();
  gui::TextFormat format = look.format;
  if (format.color.a == 0) {
    const ImVec4 c = style.Colors[look.enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled];
    format.color = {std::uint8_t(c.x * 255), std::uint8_t(c.y * 255), std::uint8_t(c.z * 255), std::uint8_t(c.w * 255)};
  } else if (!look.enabled) {
    format.color.a = std::uint8_t(format.color.a * style.DisabledAlpha);
  }
  gui::Context& ctx = frame.context();
  const float label_w = text_width(ctx, label, format);
  gui::LayoutJob probe;
  // The height comes from a fixed sample with an ascender and a descender, so buttons of one
  // format are equally high whatever their label.
  probe.text = "Ag";
  probe.default_format = format;
  const float label_h = gui::text_engine(ctx).layout(probe)->size.y;
  // An exact width overrides both the minimum width and the measured label, but the minimum height
  // still applies.
  ImVec2 size(look.width > 0 ? look.width : std::max(look.min_size.x, label_w + 2 * style.FramePadding.x),
              std::max(look.min_size.y, label_h + 2 * style.FramePadding.y));
  ImGui::PushID(std::string(id).c_str());
  ImGui::PushID(std::string(label).c_str());
  ImGui::BeginDisabled(!look.enabled);
  const bool clicked = ImGui::InvisibleButton("b", size) && look.enabled;
  ImGui::EndDisabled();
  const bool hovered = ImGui::IsItemHovered();
  const bool held = ImGui::IsItemActive();
  ImGui::PopID();
  ImGui::PopID();
  const gui::Rect r = last_item_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImU32 fill = 0;
  if (look.fill) {
    gui::Color32 f = *look.fill;
    // A custom fill reacts to the pointer by losing a tenth of its alpha: 255 becomes 229.
    if (look.enabled && (hovered || held)) f.a = std::uint8_t(std::min(255, int(f.a) * 9 / 10));
    fill = f.to_imgui();
  } else {
    // Held takes precedence over hovered. The slot -1 means no fill, which an idle frameless
    // button has unless it is selected.
    const int slot = look.selected ? (held ? ImGuiCol_HeaderActive : hovered ? ImGuiCol_HeaderHovered : ImGuiCol_Header)
                                   : (held ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered
                                             : look.frameless ? -1 : ImGuiCol_Button);
    if (slot >= 0 && look.enabled) fill = ImGui::GetColorU32(slot);
    // A disabled button with a frame gets the dimmed plain button colour even if selected; a
    // frameless one gets none.
    if (slot >= 0 && !look.enabled && !look.frameless) fill = ImGui::GetColorU32(ImGuiCol_Button, style.DisabledAlpha);
  }
  if (fill) dl->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y}, fill, style.FrameRounding);
  if (style.FrameBorderSize > 0 && !look.frameless)
    dl->AddRect({r.min.x, r.min.y}, {r.max.x, r.max.y}, ImGui::GetColorU32(ImGuiCol_Border), style.FrameRounding, 0,
                style.FrameBorderSize);
  paint_text(frame, r.center(), gui::Align::Center, gui::VAlign::Center, label, format);
  frame.access().record(gui::Role::Button, std::string(label), look.enabled, r);
  return {clicked, hovered, r};
}

}  // namespace tabrix_ui
