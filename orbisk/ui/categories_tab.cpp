// The Categories tab of the settings page: one row per category of the
// account (colour swatch with its palette pop-up, name, delete) and the row
// that adds one. The list is the account's, not a mailbox's.

#include <string>

#include <imgui.h>

#include "orbisk/ui/compose_menus.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/settings_page.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;

ImU32 col(Color c) { return straight(c).to_imgui(); }

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

// The category's swatch: its light colour outlined in its strong one.
Response swatch(gui::Frame& ui, std::uint8_t colour) {
  Response r = detail::add_item(ui, "##swatch", {26, 26});
  const ColorPair pair = color_pair(colour & 7);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Rect in{{r.rect.min.x + 3, r.rect.min.y + 3}, {r.rect.max.x - 3, r.rect.max.y - 3}};
  dl->AddRectFilled(ImVec2(in.min.x, in.min.y), ImVec2(in.max.x, in.max.y), col(scoped(pair.fill)), 4);
  dl->AddRect(ImVec2(in.min.x + 0.75f, in.min.y + 0.75f), ImVec2(in.max.x - 0.75f, in.max.y - 0.75f),
              col(scoped(pair.text)), 4, 0, 1.5f);
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, "colour " + std::to_string(colour & 7), true, r.rect, r.id});
  return r;
}

// The eight palette colours in a row; a click picks one.
void palette_row(gui::Frame& ui, std::uint8_t& colour) {
  for (std::uint8_t i = 0; i < 8; ++i) {
    if (i) ImGui::SameLine(0, 0);
    ImGui::PushID(i);
    Response r = detail::add_item(ui, "##palette", {26, 26});
    ImGui::PopID();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const gui::Vec2 c = r.rect.center();
    dl->AddCircleFilled(ImVec2(c.x, c.y), 10, col(scoped(color_pair(i).text)), 24);
    if ((colour & 7) == i) dl->AddCircle(ImVec2(c.x, c.y), 12.5f, col(scoped(palette::kInk)), 28, 2);
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    ui.access().record({gui::Role::Button, "palette " + std::to_string(i), true, r.rect, r.id});
    if (r.clicked) {
      colour = i;
      close_menu();
    }
  }
}

}  // namespace

void settings_categories_tab(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  const oa::Lang lang = c.lang();
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < s.categories.size(); ++i) {
    oe::Category& cat = s.categories[i];
    ImGui::PushID(int(i));
    // The row is as high as the name field (32); the swatch and the delete
    // button sit on its middle.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + 3));
    Response sw = swatch(ui, cat.color);
    const std::uint8_t before = cat.color;
    popup_menu(ui, "category-palette", toggle_menu(ui, "category-palette", sw.clicked), {sw.rect.min.x, sw.rect.max.y + 4},
               [&] { palette_row(ui, cat.color); });
    if (cat.color != before) s.categories_changed = true;
    ImGui::SetCursorScreenPos(ImVec2(row.x + 26 + 8, row.y));
    if (text_field(ui, "category-" + std::to_string(i), cat.name, "", 300).changed) s.categories_changed = true;
    ImGui::SameLine(0, 8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x, row.y + 2));
    if (square_icon_button(ui, 7, lang.text("Kategorie löschen", "Delete category"), palette::kDanger, 28).clicked)
      remove = i;
    ImGui::PopID();
    gap(4);
  }
  if (remove) {
    s.categories.erase(s.categories.begin() + std::ptrdiff_t(*remove));
    s.categories_changed = true;
  }
  gap(8);
  text_field(ui, "category-new", s.new_category, lang.text("Neue Kategorie", "New category"), 300);
  ImGui::SameLine(0, 8);
  const bool valid = oa::category_name_valid(s.categories, s.new_category);
  ImGui::BeginDisabled(!valid);
  if (button(ui, ButtonKind::secondary, 13, lang.text("Hinzufügen", "Add"), 32).clicked && valid)
    oa::add_typed_category(s);
  ImGui::EndDisabled();
}

}  // namespace orbisk_ui
