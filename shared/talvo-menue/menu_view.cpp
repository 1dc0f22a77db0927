/*
 * Draws a menu model with ImGui and reports which entry was clicked, rebuilding everything each
 * frame and keeping no state of its own. menu_bar_row opens the bar and calls back into the
 * program, which normally calls show_menus there; that opens each title and hands its entries to
 * show_menu_items, which recurses for submenus. A clicked id travels back up through the return
 * values. Along the way every title and entry is also written to the frame's accessibility record.
 */
#include "shared/talvo-menue/menu_view.hpp"

#include <algorithm>

#include <imgui.h>

namespace talvo_menue {

namespace {

// ImGui answers for the last submitted item, so call this before submitting another one.
gui::Rect item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

// An unset shortcut_label is tested first because calling an empty std::function throws.
std::string shortcut_text(const MenuItem& item, const MenuViewStyle& style) {
  if (!item.shortcut || !style.shortcut_label) return {};
  return style.shortcut_label(*item.shortcut);
}

}  // namespace

// "Save" with the keys "Ctrl+S" gives "Save    Ctrl+S"; empty keys add no trailing spaces.
std::string menu_entry_text(const MenuItem& item, const MenuViewStyle& style) {
  if (style.shortcut_column) return item.label;
  const std::string keys = shortcut_text(item, style);
  if (keys.empty()) return item.label;
  return item.label + "    " + keys;
}

// The returned view is the item's id, not a copy; it stays valid after the model is rebuilt only
// because ids are static text.
std::optional<std::string_view> show_menu_items(gui::Frame& frame, const std::vector<MenuEntry>& entries,
                                                const MenuViewStyle& style) {
  std::optional<std::string_view> chosen;
  for (const MenuEntry& e : entries) {
    if (std::holds_alternative<Separator>(e.value)) {
      ImGui::Separator();
    } else if (const auto* sub = std::get_if<Submenu>(&e.value)) {
      // Inside a menu this opens beside it; in a menu bar, below.
      const bool open = ImGui::BeginMenu(sub->title.c_str());
      // Recorded whether open or not, and before the submenu's own entries become ImGui's last
      // item.
      frame.access().record(gui::Role::Menu, sub->title, true, item_rect());
      if (open) {
        // A pop-up measures itself in the frame it appears and shows in the next.
        if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
        // Assigned only when something was clicked, so an untouched submenu does not erase a
        // choice made before it.
        if (auto id = show_menu_items(frame, sub->entries, style)) chosen = id;
        ImGui::EndMenu();
      }
    } else if (const auto* item = std::get_if<MenuItem>(&e.value)) {
      const std::string text = menu_entry_text(*item, style);
      const std::string keys = style.shortcut_column ? shortcut_text(*item, style) : std::string();
      // ImGui derives an item's identity from its label, so the id is added to keep two entries
      // with equal labels apart. Both ends are passed because a string_view need not end in a null
      // byte.
      ImGui::PushID(item->id.data(), item->id.data() + item->id.size());
      const bool clicked = ImGui::MenuItem(text.c_str(), keys.empty() ? nullptr : keys.c_str(),
                                           item->check_mark.value_or(false), item->enabled);
      ImGui::PopID();
      frame.access().record(gui::Role::MenuItem, text, item->enabled, item_rect());
      // Without this flag ImGui reports no hover for a disabled entry, and its hover text would
      // not show.
      if (style.on_hover && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) style.on_hover(*item);
      if (clicked) chosen = item->id;
    }
  }
  return chosen;
}

std::optional<std::string_view> show_menus(gui::Frame& frame, std::span<const Menu> menus, const MenuViewStyle& style) {
  std::optional<std::string_view> chosen;
  for (const Menu& menu : menus) {
    const bool open = ImGui::BeginMenu(menu.title.c_str());
    frame.access().record(gui::Role::Menu, menu.title, true, item_rect());
    if (open) {
      if (ImGui::IsWindowAppearing()) frame.context().request_repaint();
      if (auto id = show_menu_items(frame, menu.entries, style)) chosen = id;
      ImGui::EndMenu();
    }
  }
  return chosen;
}

float menu_bar_row(gui::Frame& frame, gui::Rect bar, const std::function<void()>& titles) {
  (void)frame;
  ImGui::SetCursorScreenPos(ImVec2(bar.min.x, bar.min.y));
  // Returned unchanged when the child or its menu bar is not shown and titles is never called.
  float end = bar.min.x;
  // No padding around the bar; the menus' own windows keep theirs.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  const bool shown = ImGui::BeginChild("##menu-row", ImVec2(bar.width(), bar.height()), false,
                                       ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar |
                                           ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  if (shown && ImGui::BeginMenuBar()) {
    // Menus opened by titles take their padding from the style in force now, which is why the zero
    // padding was popped first.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 8));
    const float start = ImGui::GetCursorScreenPos().x;
    titles();
    ImGui::PopStyleVar();
    // The cursor stands after the last title (with the bar's item spacing).
    end = std::max(start, ImGui::GetCursorScreenPos().x);
    ImGui::EndMenuBar();
  }
  // ImGui requires EndChild even when BeginChild returned false, unlike EndMenuBar and EndMenu,
  // which go only with a true result.
  ImGui::EndChild();
  return end;
}

}  // namespace talvo_menue
