/*
 * Draws one slide's tile and turns pointer input into state changes. An invisible button claims
 * the thumbnail's area first, and its click, hover and drag state is read before another item
 * replaces it as ImGui's last item. The picture and number follow. After the group closes, the
 * results go to the App's command queue, its view flag and the sorter's fields in `tile`.
 */
#include "lumivo/ui/windows/sorter_tile.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/menus/app_menus.hpp"
#include "lumivo/ui/status_bar.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;

}  // namespace

void sorter_tile(lumivo_app::App& app, gui::Frame& f, lumivo_app::SorterTile& tile) {
  const auto& deck = app.doc.deck;
  const std::size_t i = tile.slide;
  if (i >= deck.slides.size()) return;
  // The height follows the deck's proportions: a 160 wide tile of a 960 x 540 deck is 90 high.
  const float w = tile.width, h = w * deck.height / std::max(deck.width, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
  ImGui::PushID(int(i));
  ImGui::BeginGroup();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const gui::Rect thumb = gui::Rect::from_min_size({at.x, at.y}, {w, h});
  const bool clicked = ImGui::InvisibleButton("##folie", ImVec2(w, h));
  const bool hovered = ImGui::IsItemHovered();
  const bool double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  const bool drag_started = ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 4);
  if (ImGui::BeginPopupContextItem("##folienmenue")) {
    slide_context_menu(app, f, i, deck.slides[i].hidden);
    ImGui::EndPopup();
  }
  lumivo_app::slide_thumbnail(app, f, i, thumb, i == lumivo_edit::current_slide_index(app));
  f.access().record(gui::Role::Button, slide_position_text(i, deck.slides.size()), true, thumb);

  // The number, centred under the thumbnail.
  const std::string number = std::to_string(i + 1);
  const gui::TextFormat fmt = text_format(tile.label, 11);
  ImGui::SetCursorScreenPos(ImVec2(thumb.center().x - text_size(f, number, fmt).x / 2, ImGui::GetCursorScreenPos().y));
  text_label(f, number, fmt);
  ImGui::EndGroup();
  // After EndGroup the last item is the whole group, so this rectangle takes in the number as well
  // as the thumbnail.
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImGui::PopID();
  ImGui::PopStyleVar();

  if (clicked) app.pending.push_back(Command::index(code::kGoToSlide, i));
  if (double_clicked) {
    app.pending.push_back(Command::index(code::kGoToSlide, i));
    app.sorter_view = false;
  }
  // IsMouseDragging stays true while the drag lasts, so an index already held is kept.
  if (drag_started && tile.dragged && !*tile.dragged) *tile.dragged = i;
  if (tile.tiles) tile.tiles->push_back({i, gui::Rect{{min.x, min.y}, {max.x, max.y}}});
}

}  // namespace lumivo_ui
