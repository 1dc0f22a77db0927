/*
 * Tests the menu model without drawing menus: the tree from build_sheet_menus, the lookup from a
 * key press to a command id, the shortcut texts and the toggle states. Labels and key names depend
 * on the interface language in force, so a Language object is set up before labels are compared.
 * Toggle states are computed from the app and context on request.
 */
#include "tabrix/ui/menu_model.hpp"

#include <gtest/gtest.h>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using gui::Key;
using test::Language;

// Counts each item itself plus all below it, so a submenu with three entries adds four. Separators
// count too.
std::size_t count_all(const std::vector<SheetMenuItem>& items) {
  std::size_t n = 0;
  for (const auto& i : items) n += 1 + count_all(i.items);
  return n;
}

TEST(MenuModel, SevenMenusWith157Entries) {
  Language german(0);
  const auto menus = build_sheet_menus();
  ASSERT_EQ(menus.size(), 7u);
  // These top-level counts add up to 112. The remaining 45 of the 157 entries sit inside submenus.
  const std::size_t top[] = {14, 18, 14, 22, 12, 13, 19};
  std::size_t all = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(menus[i].items.size(), top[i]) << menus[i].title;
    all += count_all(menus[i].items);
  }
  EXPECT_EQ(all, 157u);
  EXPECT_EQ(menus[0].title, "Datei");
  EXPECT_EQ(menus[6].title, "Ansicht");
}

TEST(MenuModel, KeyLookup) {
  struct Case {
    Key key;
    gui::Modifiers mods;
    std::optional<std::string> id;
    const char* why;
  };
  // The lambda takes shift first and then alt, while from_keys takes alt, ctrl, shift. Ctrl is
  // always held here; the one case without it calls from_keys directly.
  const auto ctrl = [](bool shift = false, bool alt = false) { return gui::Modifiers::from_keys(alt, true, shift); };
  const Case cases[] = {
      {Key::Z, ctrl(), "edit.undo", "undo"},
      {Key::Z, ctrl(true), std::nullopt, "undo has no shift"},
      {Key::S, ctrl(), "file.save", "save"},
      {Key::S, ctrl(true), "file.save_as", "save as"},
      {Key::V, ctrl(true, true), "edit.paste_values", "inside the submenu"},
      {Key::V, ctrl(false, true), std::nullopt, "paste values needs shift"},
      {Key::S, gui::Modifiers::from_keys(true, false, false), std::nullopt, "Alt without Ctrl"},
      {Key::Plus, ctrl(), std::nullopt, "zoom entries carry no shortcut"},
      {Key::Minus, ctrl(), std::nullopt, "zoom entries carry no shortcut"},
      {Key::Num0, ctrl(), std::nullopt, "zoom entries carry no shortcut"},
      {Key::X, ctrl(true), "format.strike", "strike is found although it has no toggle"},
      {Key::Num1, ctrl(false, true), "view.grid", "digit keys"},
      {Key::ArrowRight, ctrl(false, true), "sheet.next", "arrow keys"},
      {Key::F, ctrl(true), "data.filter", "filter"},
  };
  // An empty optional stands for a key press that belongs to no menu entry. Modifiers must match
  // exactly: a surplus Shift is as much a miss as an absent one.
  for (const Case& c : cases) EXPECT_EQ(menu_command_for_key(c.key, c.mods), c.id) << c.why;
}

TEST(MenuModel, ShortcutTextsSpeakTheInterfaceLanguage) {
  {
    Language english(1);
    EXPECT_EQ(shortcut_text({false, false, Key::Z}), "Ctrl+Z");
    // The fields are shift, alt, key. Ctrl has no field, since it is part of every menu shortcut,
    // and the text puts it first, then Shift, then Alt.
    EXPECT_EQ(shortcut_text({true, false, Key::S}), "Ctrl+Shift+S");
    EXPECT_EQ(shortcut_text({true, true, Key::V}), "Ctrl+Shift+Alt+V");
    EXPECT_EQ(shortcut_text({false, true, Key::Num1}), "Ctrl+Alt+1");
    EXPECT_EQ(shortcut_text({false, true, Key::ArrowRight}), "Ctrl+Alt+Right");
    EXPECT_NE(build_sheet_menus()[0].title, "Datei") << "labels are translated";
  }
  // The block above has ended by now, so the English setting object is gone before the German one
  // is made.
  Language german(0);
  EXPECT_EQ(shortcut_text({false, false, Key::N}), "Strg+N");
  EXPECT_EQ(shortcut_text({true, false, Key::S}), "Strg+Umschalt+S");
}

TEST(MenuModel, StandardIsLookedUpInTwoContexts) {
  Language english(1);
  const auto menus = build_sheet_menus();
  // Both views stay empty if an id is not found one level down in the fourth menu. The German word
  // is the same for both entries, so only the context passed to the translation tells them apart.
  std::string_view general, normal;
  for (const auto& item : menus[3].items)
    for (const auto& sub : item.items) {
      if (sub.id == "format.general") general = sub.label;
      if (sub.id == "style.normal") normal = sub.label;
    }
  EXPECT_EQ(general, tabrix_app::translate_ui_in("Standard", "format"));
  EXPECT_EQ(normal, tabrix_app::translate_ui_in("Standard", "style"));
}

TEST(MenuModel, ToggleStates) {
  test::UiWindow w;
  // Each call reads the document and the context afresh, so the changes below show at once and no
  // frames are run between them.
  auto state = [&](std::string_view id) { return command_toggle_state(*w.app, *w.ctx, id); };
  EXPECT_EQ(state("format.bold"), ToggleState::Off);
  // None means the command has no on or off state at all, which is different from a toggle that is
  // off.
  EXPECT_EQ(state("format.strike"), ToggleState::None);
  EXPECT_EQ(state("edit.undo"), ToggleState::None);
  EXPECT_EQ(state("view.grid"), ToggleState::On);
  EXPECT_EQ(state("view.sheet"), ToggleState::Off);
  EXPECT_EQ(state("view.gridlines"), ToggleState::On);
  tabrix_kern::CellStyle bold;
  bold.bold = true;
  w.app->doc.workbook.sheets[0].set_style(0, 0, bold);
  EXPECT_EQ(state("format.bold"), ToggleState::On);
  // A1 stays bold; only the cursor moves to D4, so the state follows the cursor cell and not the
  // sheet.
  w.app->doc.selection = tabrix_app::SheetSelection::at(3, 3);
  EXPECT_EQ(state("format.bold"), ToggleState::Off) << "an unformatted cursor cell";
  tabrix_app::set_theme_preference(*w.ctx, tabrix_app::ThemePreference::Dark);
  EXPECT_EQ(state("view.look_dark"), ToggleState::On);
  EXPECT_EQ(state("view.look_system"), ToggleState::Off);
}

}  // namespace
}  // namespace tabrix_ui
