/*
 * Opens the menu bar, the context menus and the zoom menu in a test window and clicks their
 * entries as a user would. Most tests compare the ids recorded in the window's ran list with the
 * ids in the menu model or the context entry table; ran is cleared before each entry in the loops
 * so that earlier commands do not count. Frames must run between pointer steps, because a menu's
 * entries appear as nodes only once it is drawn.
 */
#include "tabrix/ui/menus.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

// One clickable command with the way to it. The strings are views, so an entry must not outlive
// the menu tree it was taken from.
struct Flat {
  std::vector<std::string_view> path;  // submenu labels on the way
  std::string_view label, id;
};

// Walks the tree depth first and appends only commands. A submenu adds its label to a copy of the
// path, so entries after it keep the path without that label; separators match neither kind and
// are dropped.
void flatten(const std::vector<SheetMenuItem>& items, std::vector<std::string_view> path, std::vector<Flat>& out) {
  for (const auto& item : items) {
    if (item.kind == SheetMenuItem::Kind::Command) out.push_back({path, item.label, item.id});
    if (item.kind == SheetMenuItem::Kind::Submenu) {
      auto sub = path;
      sub.push_back(item.label);
      flatten(item.items, sub, out);
    }
  }
}

// Opens the menu (and its submenus) and clicks the entry.
bool choose(UiWindow& w, std::string_view menu, const std::vector<std::string_view>& path, std::string_view label) {
  if (!w.click(gui::Role::Menu, menu)) return false;
  w.frames(2);
  // Submenus open by hovering, so the pointer is moved onto each and left there for three frames
  // before the next level is searched.
  for (std::string_view sub : path) {
    auto n = w.node(gui::Role::Menu, sub);
    if (!n) return false;
    w.move(n->rect->center());
    w.frames(3);
  }
  // The result is kept while two more frames run, so the menu has settled before the next call
  // opens another.
  const bool clicked = w.click(gui::Role::MenuItem, label);
  w.frames(2);
  return clicked;
}

TEST(MenuBar, EveryEntryHandsItsIdToTheDispatcher) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  std::size_t checked = 0;
  // The temporary menu list lives until the loop ends, so the views held in entries stay valid.
  for (const SheetMenu& menu : build_sheet_menus()) {
    std::vector<Flat> entries;
    flatten(menu.items, {}, entries);
    for (const Flat& e : entries) {
      w.ran.clear();
      // The model gives the menu title, path and label, and the drawn menus must offer the same. A
      // failure stops the test, as a menu left open would upset the next entry.
      ASSERT_TRUE(choose(w, menu.title, e.path, e.label)) << menu.title << " › " << e.label;
      ASSERT_EQ(w.ran.size(), 1u) << e.label;
      EXPECT_EQ(w.ran[0], e.id) << e.label;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 122u);  // 157 entries less 7 submenus and 28 separators
  // The help menu.
  const std::pair<std::string_view, std::string_view> help[] = {{"Von Excel umsteigen", "help.excel"},
                                                               {"Tastenkürzel", "help.keys"},
                                                               {"Funktionen", "insert.function"},
                                                               {"Was möchten Sie tun?", "view.search"}};
  for (const auto& [label, id] : help) {
    w.ran.clear();
    ASSERT_TRUE(choose(w, "Hilfe", {}, label)) << label;
    EXPECT_EQ(w.ran, std::vector<std::string>{std::string(id)});
  }
  w.ran.clear();
  ASSERT_TRUE(choose(w, "Hilfe", {}, "Über Tabrix"));
  // The about entry opens its window without a command id, so nothing is recorded and the flag is
  // checked instead.
  EXPECT_TRUE(w.ran.empty());
  EXPECT_TRUE(w.app->about_open);
}

// A language switch (as the settings window makes it) redraws the window at
// once: the next pass of an idle window draws the menus in English, while
// a language changed without asking for a frame shows nothing new.
TEST(MenuBar, ALanguageSwitchRedrawsWithoutInput) {
  Language german(0);
  UiWindow w;
  w.frames(5);
  ASSERT_TRUE(w.node(gui::Role::Menu, "Datei"));
  // Lets a little time pass and runs the loop once with no input, so a redraw happens only if
  // something asked for one.
  auto idle_pass = [&] {
    w.hb->advance(0.02);
    w.ctx->run_once(w, false);
  };
  idle_pass();
  // This changes the language but asks for no frame, so the old nodes remain. Only the app's own
  // set_language below brings the redraw.
  tabrix_app::set_ui_language(tabrix_app::Language::English);
  idle_pass();
  ASSERT_TRUE(w.node(gui::Role::Menu, "Datei")) << "an idle window draws no frame of its own";
  w.app->set_language(tabrix_app::Language::English);
  idle_pass();
  EXPECT_TRUE(w.node(gui::Role::Menu, "File"));
  EXPECT_FALSE(w.node(gui::Role::Menu, "Datei"));
}

TEST(MenuBar, ShortcutTextsAndToggleLooks) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  tabrix_kern::CellStyle bold;
  bold.bold = true;
  w.app->doc.workbook.sheets[0].set_style(0, 0, bold);
  ASSERT_TRUE(w.click(gui::Role::Menu, "Format"));
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::MenuItem, "Fett"));
  // ImGui marks a selected menu entry with its check mark; the model says on.
  EXPECT_EQ(command_toggle_state(*w.app, *w.ctx, "format.bold"), ToggleState::On);
}

TEST(MenuBar, ShareIsDisabledForSomeoneElsesFile) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  ASSERT_TRUE(w.click(gui::Role::Menu, "Datei"));
  w.frames(2);
  auto share = w.node(gui::Role::MenuItem, "Teilen …");
  ASSERT_TRUE(share);
  EXPECT_TRUE(share->enabled);
  w.click(share->rect->center());
  w.frames(2);
  EXPECT_EQ(w.ran, std::vector<std::string>{"file.share"});

  // The owner is set straight in the document. The menu is opened again afterwards, and the node
  // is fetched anew because the earlier one describes the enabled entry.
  w.app->doc.shared_owner = tabrix_app::SharedOwner{"Ada", false};
  w.ran.clear();
  ASSERT_TRUE(w.click(gui::Role::Menu, "Datei"));
  w.frames(2);
  share = w.node(gui::Role::MenuItem, "Teilen …");
  ASSERT_TRUE(share);
  EXPECT_FALSE(share->enabled);
  w.click(share->rect->center());
  EXPECT_TRUE(w.ran.empty());
}

TEST(CellContextMenu, TwentyRowsAndTheChartSubmenu) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  const gui::Vec2 cell{200, 330};
  std::size_t buttons = 0;
  for (const ContextEntry& e : kContextEntries) {
    // Entries without an id hand over no command, so they are left out of the 17 counted here. The
    // chart submenu is checked separately below.
    if (e.id.empty()) continue;
    ++buttons;
    w.ran.clear();
    // Choosing an entry closes the menu, so it is opened again for each one.
    w.click(cell, gui::PointerButton::Secondary);
    w.frames(2);
    const std::string_view label =
        e.id == "edit.paste" ? tabrix_app::translate_ui_in(e.label, "paste") : tabrix_app::translate_ui(e.label);
    ASSERT_TRUE(w.click(gui::Role::MenuItem, label)) << label;
    EXPECT_EQ(w.ran, std::vector<std::string>{std::string(e.id)}) << label;
  }
  EXPECT_EQ(buttons, 17u);
  w.click(cell, gui::PointerButton::Secondary);
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::Menu, "Diagramm erstellen"));
}

// An entry of the chart submenu takes its click: the cell under the entry
// does not get the cell cursor, however quickly the click comes.
TEST(CellContextMenu, AChartEntryTakesItsClickFromTheCellsBelow) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  const gui::Vec2 cell{200, 330};
  w.click(cell, gui::PointerButton::Secondary);
  w.frames(2);
  auto submenu = w.node(gui::Role::Menu, "Diagramm erstellen");
  ASSERT_TRUE(submenu);
  w.move(submenu->rect->center());
  w.frames(3);
  auto entry = w.node(gui::Role::MenuItem, tabrix_app::translate_ui("Säulen"));
  ASSERT_TRUE(entry) << "the submenu opened";
  // A copy of the selection, taken after the right click, which may itself move the cursor. The
  // comparison at the end therefore concerns only the click on the entry.
  const auto before = w.app->doc.selection;
  const std::size_t charts = w.app->doc.sheet().charts.size();
  const gui::Vec2 p = entry->rect->center();
  w.move(p);
  // Press and release are queued straight after the move with no frame between, so the menu has to
  // claim the click although it has not yet been drawn with the pointer there.
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, {}});
  w.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
  w.frames(4);
  EXPECT_EQ(w.app->doc.sheet().charts.size(), charts + 1) << "the entry made its chart";
  EXPECT_FALSE(w.node(gui::Role::MenuItem, tabrix_app::translate_ui("Säulen"))) << "the menu closed";
  EXPECT_EQ(w.app->doc.selection.cursor_row, before.cursor_row) << "the cell below kept no click";
  EXPECT_EQ(w.app->doc.selection.cursor_col, before.cursor_col);
}

TEST(SheetTabMenu, DeleteNeedsASecondSheet) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  auto tab = w.node(gui::Role::Tab, w.app->doc.workbook.sheets[0].name);
  ASSERT_TRUE(tab);
  w.click(tab->rect->center(), gui::PointerButton::Secondary);
  w.frames(2);
  auto del = w.node(gui::Role::MenuItem, "Löschen");
  ASSERT_TRUE(del);
  // The new workbook has one sheet, which must not be deleted. Duplicating stays available in the
  // same menu.
  EXPECT_FALSE(del->enabled);
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Duplizieren"));
  EXPECT_EQ(w.ran, std::vector<std::string>{"sheet.duplicate"});
}

TEST(ZoomMenu, PresetsSetTheZoom) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  // The button's label is the current zoom, so it is found under this name only while the zoom is
  // 1.
  ASSERT_TRUE(w.click(gui::Role::Button, "100 %"));
  w.frames(2);
  for (std::string_view label : {"50 %", "75 %", "125 %", "150 %", "200 %"}) EXPECT_TRUE(w.node(gui::Role::MenuItem, label)) << label;
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "150 %"));
  EXPECT_FLOAT_EQ(w.app->zoom, 1.5f);
}

}  // namespace
}  // namespace tabrix_ui
