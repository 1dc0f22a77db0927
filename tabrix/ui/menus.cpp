/*
 * Draws the menu model and the fixed entry tables as ImGui menus, anew in each frame.
 * sheet_menu_bar builds the model, show_sheet_menu_items draws its entries and calls itself for
 * submenus, and run hands a chosen id to run_command before closing the popup. The About entry and
 * the zoom presets bypass the dispatcher: one sets a flag in the app, the other writes the
 * caller's float. Whoever gets true from begin_menu must call ImGui::EndMenu.
 */
#include "tabrix/ui/menus.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "shared/talvo-konto-ui/language.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/chart/menu.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/look.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_fmt;
using tabrix_app::translate_ui_in;

// A menu entry: ImGui's row (its check mark is the selected look); true when chosen.
bool entry(gui::Frame& frame, std::string_view label, const char* shortcut = nullptr, bool selected = false,
           bool enabled = true) {
  // ImGui wants a null-terminated string, which a string_view does not promise, hence the copy.
  const std::string text(label);
  const bool chosen = ImGui::MenuItem(text.c_str(), shortcut, selected, enabled);
  note_item(frame, gui::Role::MenuItem, label, enabled);
  return chosen && enabled;
}

// A submenu, or a top-level menu button outside any menu (ImGui decides by
// the window it is drawn in).
bool begin_menu(gui::Frame& frame, std::string_view label) {
  const std::string text(label);
  const bool open = ImGui::BeginMenu(text.c_str());
  // Recorded whether the menu is open or closed, so a closed menu button is listed too.
  frame.access().record(gui::Role::Menu, text, true, last_item_rect());
  if (open) keep_popup_on_screen(frame);
  return open;
}

void run(SheetApp& app, gui::Frame& frame, std::string_view id) {
  run_command(app, frame.context(), id);
  close_popup(frame);
}

}  // namespace

void show_sheet_menu_items(SheetApp& app, gui::Frame& frame, const std::vector<SheetMenuItem>& items) {
  gui::Context& ctx = frame.context();
  for (const SheetMenuItem& item : items) {
    switch (item.kind) {
      case SheetMenuItem::Kind::Separator: ImGui::Separator(); break;
      case SheetMenuItem::Kind::Submenu:
        if (begin_menu(frame, item.label)) {
          show_sheet_menu_items(app, frame, item.items);
          ImGui::EndMenu();
        }
        break;
      case SheetMenuItem::Kind::Command: {
        // Kept in a local because the c_str() handed to entry below must stay valid during that
        // call.
        const std::string shortcut = item.shortcut ? shortcut_text(*item.shortcut) : std::string();
        // None and Off look the same here; just On draws the check mark.
        const ToggleState toggle = command_toggle_state(app, ctx, item.id);
        bool enabled = true;
        std::string_view hint;
        // Sharing is greyed out when the document has a shared_owner, and the hint then says why.
        if (item.id == "file.share" && app.doc.shared_owner) {
          enabled = false;
          hint = talvo_konto_ui::shared_tr(tabrix_app::ui_language(),
                                           "Only the person who owns this file can share it.");
        }
        const bool chosen =
            entry(frame, item.label, item.shortcut ? shortcut.c_str() : nullptr, toggle == ToggleState::On, enabled);
        // A disabled item does not count as hovered by default; without this flag the hint would
        // never show.
        if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
          ImGui::SetTooltip("%s", std::string(hint).c_str());
        if (chosen) run(app, frame, item.id);
        break;
      }
    }
  }
}

void help_menu_items(SheetApp& app, gui::Frame& frame) {
  static constexpr std::pair<std::string_view, std::string_view> kItems[] = {
      {"Von Excel umsteigen", "help.excel"},
      {"Tastenkürzel", "help.keys"},
      {"Funktionen", "insert.function"},
      {"Was möchten Sie tun?", "view.search"},
  };
  for (const auto& [label, id] : kItems)
    if (entry(frame, translate_ui(label))) run(app, frame, id);
  // About has no command id, so it stays out of the table and has to close the popup itself.
  if (entry(frame, translate_ui("Über Tabrix"))) {
    app.about_open = true;
    close_popup(frame);
  }
}

void sheet_menu_bar(SheetApp& app, gui::Frame& frame) {
  frame.ui();
  // The temporary model lives until the loop ends, so the entries passed down by reference stay
  // valid.
  for (const SheetMenu& menu : build_sheet_menus()) {
    if (begin_menu(frame, menu.title)) {
      show_sheet_menu_items(app, frame, menu.items);
      ImGui::EndMenu();
    }
  }
  if (begin_menu(frame, translate_ui("Hilfe"))) {
    help_menu_items(app, frame);
    ImGui::EndMenu();
  }
}

void cell_context_menu(SheetApp& app, gui::Frame& frame) {
  frame.ui();
  for (const ContextEntry& e : kContextEntries) {
    if (e.id.empty()) {
      ImGui::Separator();
      continue;
    }
    // "Einfügen" is also the German word for inserting, so the paste entry is translated with its
    // own context.
    const std::string_view label = e.id == "edit.paste" ? translate_ui_in(e.label, "paste") : translate_ui(e.label);
    if (entry(frame, label)) run(app, frame, e.id);
  }
  ImGui::Separator();
  if (begin_menu(frame, translate_ui("Diagramm erstellen"))) {
    tabrix_grid::chart_type_menu(app, frame);
    ImGui::EndMenu();
  }
}

void sheet_tab_menu(SheetApp& app, gui::Frame& frame, std::size_t sheet) {
  tabrix_app::SheetDoc& doc = app.doc;
  // The commands below receive just an id, not a sheet index, so the sheet is made active before
  // they can run. An index past the end leaves the active sheet as it was.
  if (sheet < doc.workbook.sheets.size()) doc.active_sheet = sheet;
  if (entry(frame, translate_ui("Umbenennen"))) run(app, frame, "sheet.rename");
  if (entry(frame, translate_ui("Duplizieren"))) run(app, frame, "sheet.duplicate");
  // Disabled while the workbook has a single sheet, so this entry cannot remove the last one.
  if (entry(frame, translate_ui("Löschen"), nullptr, false, doc.workbook.sheets.size() > 1))
    run(app, frame, "sheet.delete");
}

void sheet_zoom_menu(float& zoom, gui::Frame& frame) {
  for (float z : kZoomPresets) {
    // Rounding, not truncating, keeps the percentage exact: 0.75 gives 75 even if the float
    // product lands just below it.
    if (entry(frame, translate_ui_fmt("{} %", int(std::lround(z * 100))))) {
      zoom = z;
      close_popup(frame);
    }
  }
}

}  // namespace tabrix_ui
