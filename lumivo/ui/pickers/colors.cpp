/*
 * Draws the swatch grids of the colour drop-down and of the table style gallery and turns a click
 * into an answer for the caller. The picker hands back at most one choice per frame and leaves
 * applying it to the caller, while the table styles append a command to `pending`. Both lay an
 * invisible ImGui button per swatch first and paint the theme colour, tinted or shaded by a
 * factor, onto the rectangle it returns. What must outlive a frame sits in the ImGui window's
 * state storage: whether the free editor is unfolded, and an edited colour that has not been
 * handed on yet.
 */
#include "lumivo/ui/pickers/colors.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

// Row factors: ordinary, dark (sum <= 149), light (sum >= 721).
constexpr float kFactors[6][3] = {
    {0, 0, 0}, {0.8f, 0.5f, -0.05f}, {0.6f, 0.35f, -0.15f}, {0.4f, 0.25f, -0.25f}, {-0.25f, 0.15f, -0.35f},
    {-0.5f, 0.05f, -0.5f}};

// Hex digits without a leading '#', parsed on each draw; the same text also ends the recorded
// button name, as in "standard C00000".
constexpr std::string_view kStandard[] = {"C00000", "FF0000", "FFC000", "FFFF00", "92D050",
                                          "00B050", "00B0F0", "0070C0", "002060", "7030A0"};

ImVec2 iv(gui::Vec2 v) { return ImVec2(v.x, v.y); }

struct Swatch {
  bool clicked = false, hovered = false;
  gui::Rect rect;
};
// Every swatch uses the same label, so `id` alone tells them apart within a window: the theme grid
// takes 0..59, the standard row 100..109 and the table styles 200..213. Nothing is painted here;
// the caller draws into `rect`.
Swatch swatch_area(int id, gui::Vec2 size) {
  ImGui::PushID(id);
  Swatch s;
  s.clicked = ImGui::InvisibleButton("##swatch", ImVec2(size.x, size.y));
  s.hovered = ImGui::IsItemHovered();
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  s.rect = {{a.x, a.y}, {b.x, b.y}};
  ImGui::PopID();
  return s;
}

gui::Color32 opaque(const std::array<std::uint8_t, 3>& rgb) { return {rgb[0], rgb[1], rgb[2], 255}; }

}  // namespace

// The channel sum picks the column and the clamped row picks the line. White sums to 765, so row 1
// gives -0.05; black sums to 0, so row 1 gives 0.5; a mid colour gets 0.8 there. Row 0 is 0 in all
// three columns, the unchanged colour.
float swatch_factor(const std::array<std::uint8_t, 3>& rgb, int row) {
  const int sum = int(rgb[0]) + int(rgb[1]) + int(rgb[2]);
  const int column = sum <= 149 ? 1 : sum >= 721 ? 2 : 0;
  return kFactors[std::clamp(row, 0, 5)][column];
}

std::uint8_t tint_channel(std::uint8_t c, float b) {
  const float v = float(c);
  const float out = b >= 0 ? (255 - v) * b + v : (1 + b) * v;
  return std::uint8_t(std::clamp(std::floor(out + 0.5f), 0.0f, 255.0f));
}

gui::Color32 tinted(const std::array<std::uint8_t, 3>& rgb, float b) {
  return {tint_channel(rgb[0], b), tint_channel(rgb[1], b), tint_channel(rgb[2], b), 255};
}

std::array<std::uint8_t, 4> editor_color(const std::array<std::uint8_t, 4>& rgba, bool premultiplied) {
  const std::uint8_t a = rgba[3];
  // Alpha 0 would divide by zero and alpha 255 would change nothing, so both return early, as does
  // a straight colour.
  if (!premultiplied || a == 0 || a == 255) return rgba;
  const auto straight = [a](std::uint8_t c) {
    // With alpha 128 a stored 64 becomes 127.5, rounded to 128. The clamp catches a channel larger
    // than its alpha, such as 200 at alpha 100, which would give 510.
    return std::uint8_t(std::clamp(std::lround(double(c) * 255.0 / double(a)), 0L, 255L));
  };
  return {straight(rgba[0]), straight(rgba[1]), straight(rgba[2]), a};
}

lumivo_model::Slot table_style_slot(std::size_t n) {
  using lumivo_model::Slot;
  static constexpr Slot kSlots[] = {Slot::Accent1, Slot::Accent2, Slot::Accent3, Slot::Accent4,
                                    Slot::Accent5, Slot::Accent6, Slot::Dk2};
  return kSlots[n % 7];
}

PickedColor theme_color_picker(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme,
                               std::optional<gui::Color32> current, bool allow_none) {
  PickedColor out;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::TextFormat heading = text_format(c.text_muted, 11.5f);
  ImGui::Dummy(ImVec2(240, 0));
  text_label(f, tr("Designfarben"), heading);
  // No vertical spacing, so the tint rows touch; the gap after row 0 comes from the small Dummy
  // below.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 0));
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 10; ++col) {
      if (col) ImGui::SameLine();
      const lumivo_model::Slot slot = kPickerColumns[col];
      const auto& rgb = theme.colors[std::size_t(slot)];
      const float b = swatch_factor(rgb, row);
      const Swatch s = swatch_area(row * 10 + col, {19, 16});
      dl->AddRectFilled(iv(s.rect.min), iv(s.rect.max), tinted(rgb, b).to_imgui(), 2);
      dl->AddRect(iv(s.rect.min), iv(s.rect.max), c.border.to_imgui(), 2, 0, 0.5f);
      if (s.hovered)
        dl->AddRect(ImVec2(s.rect.min.x - 1, s.rect.min.y - 1), ImVec2(s.rect.max.x + 1, s.rect.max.y + 1),
                    c.highlight.to_imgui(), 2, 0, 1.5f);
      f.access().record(gui::Role::Button, "swatch " + std::to_string(row) + " " + std::to_string(col), true, s.rect);
      // The answer carries the unmodified slot and the factor, not the tinted RGB that was
      // painted.
      if (s.clicked) out = {true, lumivo_model::Color::theme(slot, b, 255), true};
    }
    if (row == 0) ImGui::Dummy(ImVec2(1, 4));
  }
  ImGui::Dummy(ImVec2(1, 4));
  ImGui::PopStyleVar();
  text_label(f, tr("Standardfarben"), heading);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  for (int col = 0; col < 10; ++col) {
    if (col) ImGui::SameLine();
    const auto parsed = lumivo_model::parse_hex_color(kStandard[col]);
    // An entry that fails to parse is painted as a default Rgb, and the click test below ignores
    // it.
    const auto rgb = parsed ? std::get<lumivo_model::Color::Rgb>(parsed->v) : lumivo_model::Color::Rgb{};
    const Swatch s = swatch_area(100 + col, {19, 16});
    dl->AddRectFilled(iv(s.rect.min), iv(s.rect.max), opaque({rgb.r, rgb.g, rgb.b}).to_imgui(), 2);
    f.access().record(gui::Role::Button, "standard " + std::string(kStandard[col]), true, s.rect);
    if (s.clicked && parsed) out = {true, *parsed, true};
  }
  ImGui::PopStyleVar();
  ImGui::Separator();

  // "Weitere Farben" opens the toolkit's colour editor inside the same
  // drop-down, which stays open. A drag in the editor is one choice (one
  // undo step): the colour is handed on once the pointer lets go.
  ImGuiStorage* st = ImGui::GetStateStorage();
  const ImGuiID more = ImGui::GetID("more-colours");
  // The flag is read again after the toggle, so the editor unfolds or folds in the same frame as
  // the click.
  if (menu_entry(f, c, "Weitere Farben", st->GetBool(more, false), 240).clicked) st->SetBool(more, !st->GetBool(more));
  if (st->GetBool(more, false)) {
    const ImGuiID held_key = ImGui::GetID("more-held"), held_rgba = ImGui::GetID("more-rgba");
    const gui::Color32 start = current.value_or(gui::Color32{128, 128, 128, 255});
    // During an edit the stored colour wins over `current`, which does not know the new value
    // until the choice is handed on; starting from `current` each frame would throw the drag back.
    // Red sits in the top byte and alpha in the lowest, so the default grey packs to 0x808080FF.
    std::uint32_t packed = st->GetBool(held_key, false)
                               ? std::uint32_t(st->GetInt(held_rgba, 0))
                               : (std::uint32_t(start.r) << 24 | std::uint32_t(start.g) << 16 |
                                  std::uint32_t(start.b) << 8 | start.a);
    float rgba[4] = {float(packed >> 24) / 255.f, float((packed >> 16) & 255) / 255.f,
                     float((packed >> 8) & 255) / 255.f, float(packed & 255) / 255.f};
    const auto ch = [](float v) { return std::uint8_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
    ImGui::SetNextItemWidth(240);
    if (ImGui::ColorPicker4("##more", rgba,
                            ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoSmallPreview |
                                ImGuiColorEditFlags_AlphaBar)) {
      packed = std::uint32_t(ch(rgba[0])) << 24 | std::uint32_t(ch(rgba[1])) << 16 |
               std::uint32_t(ch(rgba[2])) << 8 | ch(rgba[3]);
      // The storage holds ints, so a red of 128 or more is stored as a negative number; the cast
      // back to uint32_t above restores the same bits.
      st->SetInt(held_rgba, int(packed));
      st->SetBool(held_key, true);
    }
    // This test runs each frame, not only when the picker reports a change, because the pointer is
    // usually released in a frame without one.
    if (st->GetBool(held_key, false) && !ImGui::IsAnyItemActive()) {
      // The toolkit's editor works in straight alpha.
      const auto v = editor_color({std::uint8_t(packed >> 24), std::uint8_t(packed >> 16),
                                   std::uint8_t(packed >> 8), std::uint8_t(packed)},
                                  false);
      out = {true, lumivo_model::Color::rgb(v[0], v[1], v[2], v[3]), false};
      st->SetBool(held_key, false);
    }
  }
  // `chosen` with an empty colour means "no colour", which differs from an untouched PickedColor.
  if (allow_none && menu_entry(f, c, "Keine", false, 240).clicked) out = {true, std::nullopt, true};
  if (out.close) ImGui::CloseCurrentPopup();
  return out;
}

void table_style_swatches(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme, gui::Color32 highlight,
                          std::vector<lumivo_edit::Command>& pending) {
  (void)c;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Seven in a row fit the inspector's narrowest width.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  for (std::size_t n = 0; n < 14; ++n) {
    if (n % 7) ImGui::SameLine();
    const auto& rgb = theme.colors[std::size_t(table_style_slot(n))];
    const Swatch s = swatch_area(int(200 + n), {30, 22});
    // The whole tile gets a pale tint and the top 7 units a stronger band, like a table with a
    // header row. The first seven styles show the pure slot colour in the band, the second seven a
    // 0.6 tint: a channel of 100 gives 232 in the body and 193 in the second row's band.
    dl->AddRectFilled(iv(s.rect.min), iv(s.rect.max), tinted(rgb, 0.85f).to_imgui(), 2);
    dl->AddRectFilled(iv(s.rect.min), ImVec2(s.rect.max.x, s.rect.min.y + 7), tinted(rgb, n < 7 ? 0 : 0.6f).to_imgui(),
                      2);
    if (s.hovered)
      dl->AddRect(ImVec2(s.rect.min.x - 1, s.rect.min.y - 1), ImVec2(s.rect.max.x + 1, s.rect.max.y + 1),
                  highlight.to_imgui(), 2, 0, 1.5f);
    f.access().record(gui::Role::Button, "table style " + std::to_string(n), true, s.rect);
    // The command carries n itself, since styles 0 and 7 share a theme slot and only the index
    // separates them.
    if (s.clicked) pending.push_back(lumivo_edit::Command::index(lumivo_edit::code::kTableStyle, n));
  }
  ImGui::PopStyleVar();
}

}  // namespace lumivo_ui
