/*
 * Lays out two clickable grids in the current ImGui window. Both walk their entries in order,
 * place an invisible button at the cursor for layout and clicks, paint the cell over the same
 * square and record it as a button through frame.access(). They differ in where a click goes: the
 * symbol grid hands the text to the editor at once, the swatch grid fills the caller's optional.
 */
#include "vantrel/ui/grids.hpp"

#include <algorithm>

#include <imgui.h>

#include "vantrel/ui/text.hpp"

namespace vantrel_ui {

namespace {

constexpr std::string_view kSymbols[] = {
    "€", "£", "$", "¥", "¢", "§", "¶", "©", "®", "™",
    "°", "±", "×", "÷", "≈", "≠", "≤", "≥", "∞", "µ",
    "½", "¼", "¾", "„", "“", "”", "‚", "‘", "’", "«",
    "»", "‹", "›", "–", "…", "•", "·", "→", "←", "↑",
    "↓", "✓", "✗", "ä", "ö", "ü", "Ä", "Ö", "Ü", "ß",
    "ẞ", "é", "è", "ê", "à", "â", "ç", "ñ", "å", "ø",
    "æ", "œ"};
static_assert(std::size(kSymbols) == 62);

}  // namespace

std::span<const std::string_view> symbol_set() { return kSymbols; }

void symbol_grid(gui::Frame& frame, const ChromePalette& pal, vantrel_editor::Editor& editor) {
  frame.ui();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 2));
  for (std::size_t i = 0; i < std::size(kSymbols); ++i) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The buttons share one label, so the index is what keeps their ImGui ids apart.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("##symbol", ImVec2(26, 26));
    ImGui::PopID();
    const gui::Rect r = gui::Rect::from_min_size({p.x, p.y}, {26, 26});
    if (ImGui::IsItemHovered()) dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), pal.hover().to_imgui(), 4);
    auto g = lay_out(frame.context(), kSymbols[i], ui_format(15, pal.text()));
    draw_text(frame, *g, {r.center().x - g->size.x / 2, r.center().y - g->size.y / 2});
    frame.access().record(gui::Role::Button, std::string(kSymbols[i]), true, r);
    if (clicked) editor.replace_selection(kSymbols[i]);
    // Symbol 9 ends the first row because 10 % 10 is 0. The last symbol also skips SameLine, so
    // whatever follows the grid starts on a new line.
    if ((i + 1) % kSymbolsPerRow != 0 && i + 1 != std::size(kSymbols)) ImGui::SameLine();
  }
  ImGui::PopStyleVar();
}

void colour_swatch_grid(gui::Frame& frame, std::span<const vantrel_doc::Rgb> colours, std::size_t columns,
                        std::optional<vantrel_doc::Rgb>& picked) {
  frame.ui();
  // A count of 0 would make i % columns below a division by zero; 1 gives a single column.
  columns = std::max<std::size_t>(columns, 1);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const vantrel_doc::Rgb c = colours[i];
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("##swatch", ImVec2(18, 18));
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    dl->AddRectFilled(p, ImVec2(p.x + 18, p.y + 18), IM_COL32(c.r, c.g, c.b, 255), 3);
    dl->AddRect(p, ImVec2(p.x + 18, p.y + 18), IM_COL32(150, 150, 150, 255), 3, 0, hovered ? 2.f : 1.f);
    char name[16];
    std::snprintf(name, sizeof name, "#%02X%02X%02X", c.r, c.g, c.b);
    frame.access().record(gui::Role::Button, name, true, gui::Rect::from_min_size({p.x, p.y}, {18, 18}));
    // Without a click, picked keeps whatever the caller left in it.
    if (clicked) picked = c;
    if (i % columns != columns - 1 && i + 1 != colours.size()) ImGui::SameLine();
  }
  ImGui::PopStyleVar();
}

}  // namespace vantrel_ui
