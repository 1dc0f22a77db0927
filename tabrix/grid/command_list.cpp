/*
 * Draws one ImGui button per search result and writes the clicked one's id to chosen, which stays
 * untouched in a frame without a click.
 */
#include "tabrix/grid/command_list.hpp"

#include <imgui.h>

namespace tabrix_grid {

void command_search_list(gui::Frame& frame, const std::vector<CommandSearchResult>& results,
                         const SheetPalette& palette, std::optional<std::string>& chosen) {
  frame.ui();
  // At least 320 points of content, whatever the labels.
  ImGui::Dummy({kCommandListWidth, 0});
  ImGui::PushStyleColor(ImGuiCol_Text, pal(palette, kText).straight().to_imgui());
  for (std::size_t i = 0; i < results.size(); ++i) {
    // ImGui derives a button's identity from its label, so the index keeps results with equal
    // labels apart.
    ImGui::PushID(int(i));
    if (ImGui::Button(results[i].label.c_str(), {kCommandButtonWidth, kCommandButtonHeight})) chosen = results[i].id;
    // Refers to the item submitted last, so it must directly follow the button.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    frame.access().record(gui::Role::Button, results[i].label, true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
    ImGui::PopID();
  }
  ImGui::PopStyleColor();
}

}  // namespace tabrix_grid
