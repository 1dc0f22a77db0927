/*
 * Draws the menus inside the window and turns a click into a command. App::title_row_menu builds a
 * fresh model and draws each of its menus through show_menu_items, which translates the clicked
 * id. The command is queued in pending after drawing instead of running in the middle of it. The
 * program-name menu gets its contents from menu_hooks.
 */
#include <imgui.h>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "shared/talvo-menue/menu_view.hpp"

namespace lumivo_app {
namespace {

using talvo_menue::MenuEntry;
using talvo_menue::MenuItem;

std::string key_text(gui::Key key) {
  switch (key) {
    case gui::Key::Enter: return "\u21B5";
    case gui::Key::Comma: return ",";
    case gui::Key::Period: return ".";
    case gui::Key::Minus: return "-";
    case gui::Key::Plus: return "+";
    case gui::Key::Equals: return "=";
    case gui::Key::OpenBracket: return "[";
    case gui::Key::CloseBracket: return "]";
    default: break;
  }
  // Relies on the ten digit keys being numbered in a row: Num7 is 7 past Num0 and gives "7".
  if (key >= gui::Key::Num0 && key <= gui::Key::Num9)
    return std::string(1, char('0' + (int(key) - int(gui::Key::Num0))));
  return std::string(gui::key_name(key));
}

// ImGui reports the item submitted last, so call this right after BeginMenu, before anything
// inside the menu is drawn.
gui::Rect item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

}  // namespace

MenuHooks& menu_hooks() {
  static MenuHooks hooks;
  return hooks;
}

std::string shortcut_label(const talvo_menue::Shortcut& s) {
  const auto [command, shift] = modifier_names();
  std::string out(command);
  if (s.alt) out += "Alt+";
  if (s.shift) out += shift;
  out += key_text(s.key);
  return out;
}

talvo_menue::MenuViewStyle menu_view_style(std::string_view hint) {
  talvo_menue::MenuViewStyle style;
  style.shortcut_label = [](const talvo_menue::Shortcut& s) { return shortcut_label(s); };
  // The lambda keeps its own copy of the hint, since the view may end before the style does.
  style.on_hover = [hint = std::string(hint)](const MenuItem& item) {
    // Passed through "%s" so that a percent sign in the hint is shown as it is.
    if (item.id == "file.share") ImGui::SetTooltip("%s", hint.c_str());
  };
  return style;
}

void show_menu_items(gui::Frame& frame, const std::vector<MenuEntry>& items, std::optional<lumivo_edit::Command>& result,
                     std::string_view hint) {
  // A click closes the menu (the toolkit does so for every menu entry).
  if (auto id = talvo_menue::show_menu_items(frame, items, menu_view_style(hint)))
    result = lumivo_edit::command_from_menu_id(*id);
}

void App::title_row_menu(gui::Frame& frame) {
  const talvo_menue::MenuModel model = menu_model();
  const std::string hint = share_hint().second;
  std::optional<lumivo_edit::Command> result;

  const bool lumivo_open = ImGui::BeginMenu("Lumivo");
  frame.access().record(gui::Role::Menu, "Lumivo", true, item_rect());
  if (lumivo_open) {
    if (menu_hooks().app_menu) menu_hooks().app_menu(*this, frame);
    ImGui::EndMenu();
  }
  for (const auto& menu : model.menus) {
    const bool open = ImGui::BeginMenu(menu.title.c_str());
    frame.access().record(gui::Role::Menu, menu.title, true, item_rect());
    if (open) {
      show_menu_items(frame, menu.entries, result, hint);
      ImGui::EndMenu();
    }
  }
  // Without a click result stays empty and nothing is queued.
  if (result) pending.push_back(std::move(*result));
}

}  // namespace lumivo_app
