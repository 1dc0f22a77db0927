// The menu model built from a window snapshot, and the menus in the title row.

#include "vantrel/app/menu.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-menue/menu_labels.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/ui/maker.hpp"

namespace vantrel_app {
namespace {

namespace tm = talvo_menue;
namespace fs = std::filesystem;

// at() throws when the bar has fewer menus than asked for. The result refers into the model, so
// the model has to outlive it.
const tm::Menu& menu(const tm::MenuModel& m, std::size_t i) { return m.menus.at(i); }

// The entry with this id anywhere in the model, submenus included.
const tm::MenuItem* find(const std::vector<tm::MenuEntry>& entries, std::string_view id) {
  // Goes depth first in menu order and returns the first match. A submenu is only descended into
  // and never returned itself, and entries of other kinds are passed over.
  for (const auto& e : entries) {
    if (const auto* i = std::get_if<tm::MenuItem>(&e.value); i && i->id == id) return i;
    if (const auto* s = std::get_if<tm::Submenu>(&e.value))
      if (const auto* i = find(s->entries, id)) return i;
  }
  return nullptr;
}
// The menus of the bar are searched before app_menu, so an id present in both gives the bar's
// entry. Most tests dereference the result at once, so the ids they ask for must exist. The
// pointer leads into the model and is good only as long as that lives.
const tm::MenuItem* find(const tm::MenuModel& m, std::string_view id) {
  for (const auto& x : m.menus)
    if (const auto* i = find(x.entries, id)) return i;
  return find(m.app_menu, id);
}
// Looks at the menu's top level only and compares the title as shown, so the caller has to set the
// language first. It returns a reference and has no null to give, hence the exception, which gtest
// reports as a failure.
const tm::Submenu& submenu(const tm::Menu& m, std::string_view title) {
  for (const auto& e : m.entries)
    if (const auto* s = std::get_if<tm::Submenu>(&e.value); s && s->title == title) return *s;
  throw std::runtime_error("no submenu " + std::string(title));
}

TEST(VantrelMenuModel, SevenMenusWithTheirEntryCounts) {
  test::Language en(0);
  const tm::MenuModel m = menu_bar(MenuState{});
  // Stops the test here on a wrong count, before the loop asks for a menu that isn't there.
  ASSERT_EQ(m.menus.size(), 7u);
  // The numbers count top-level entries; a submenu counts as one, whatever it holds.
  const std::pair<std::string_view, std::size_t> expected[] = {{"File", 17}, {"Edit", 13},  {"View", 12}, {"Insert", 13},
                                                               {"Format", 12}, {"Table", 10}, {"Tools", 5}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(menu(m, i).title, expected[i].first);
    EXPECT_EQ(menu(m, i).entries.size(), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(m.app_name, "Vantrel");
  EXPECT_TRUE(m.standard_items) << "the second flag is always set";
  ASSERT_EQ(m.app_menu.size(), 2u);
  EXPECT_EQ(find(m, "help.web")->label, "Vantrel on " + std::string(vantrel_ui::maker_domain()));
}

// The web entry is one text in each language, as the About window's link:
// the name and the address change places in Turkish.
TEST(VantrelMenuModel, TheWebEntrySpeaksTheInterfaceLanguage) {
  const std::string domain(vantrel_ui::maker_domain());
  const std::pair<std::uint8_t, std::string> expected[] = {{0, "Vantrel on " + domain},
                                                           {1, "Vantrel auf " + domain},
                                                           {2, domain + "'da Vantrel"}};
  for (const auto& [language, label] : expected) {
    test::Language l(language);
    EXPECT_EQ(find(menu_bar(MenuState{}), "help.web")->label, label) << int(language);
  }
  // In Polish only the absence of the English wording is checked. The label is copied because the
  // temporary model is gone once the statement ends.
  test::Language pl(3);
  const std::string polish = find(menu_bar(MenuState{}), "help.web")->label;
  EXPECT_EQ(polish.find(" on "), std::string::npos) << polish;
}

TEST(VantrelMenuModel, RecentDocuments) {
  test::Language en(0);
  MenuState s;
  const tm::MenuModel empty = menu_bar(s);
  const tm::Submenu& none = submenu(menu(empty, 0), "Open Recent");
  ASSERT_EQ(none.entries.size(), 1u);
  // std::get throws if the entry is of another kind, so this line also checks that the placeholder
  // is a plain item.
  const auto& item = std::get<tm::MenuItem>(none.entries[0].value);
  EXPECT_EQ(item.id, "file.recent.none");
  EXPECT_EQ(item.label, "No Recent Documents");
  EXPECT_FALSE(item.enabled);

  std::vector<fs::path> recent;
  // Twelve paths, two more than the submenu shows: file0.docx to file9.docx are expected, less the
  // one replaced below.
  for (int i = 0; i < 12; ++i) recent.push_back("/docs/file" + std::to_string(i) + ".docx");
  recent[3] = "/";  // a root has no file name
  s.recent = recent;
  const tm::MenuModel twelve = menu_bar(s);
  const tm::Submenu& list = submenu(menu(twelve, 0), "Open Recent");
  ASSERT_EQ(list.entries.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    const auto& e = std::get<tm::MenuItem>(list.entries[i].value);
    // The id carries the position in the list, so the root at 3 keeps its place as file.recent.3
    // with an empty label, and the entries after it don't move up.
    EXPECT_EQ(e.id, "file.recent." + std::to_string(i));
    EXPECT_EQ(e.label, i == 3 ? "" : "file" + std::to_string(i) + ".docx");
    EXPECT_TRUE(e.enabled);
    EXPECT_FALSE(e.shortcut);
  }
}

TEST(VantrelMenuModel, EnabledStatesFollowTheSnapshot) {
  test::Language en(0);
  MenuState s;
  const tm::MenuModel outside = menu_bar(s);
  // Inserting a table needs no table around the cursor, unlike the commands checked next.
  EXPECT_TRUE(find(outside, "insert.table")->enabled);
  for (auto id : {"table.row_above", "table.row_below", "table.col_left", "table.col_right", "table.delete_row",
                  "table.delete_col", "table.delete"})
    EXPECT_FALSE(find(outside, id)->enabled) << id;
  EXPECT_FALSE(find(outside, "edit.delete")->enabled);

  s.in_table = true;
  s.has_selection = true;
  const tm::MenuModel inside = menu_bar(s);
  EXPECT_TRUE(find(inside, "table.delete")->enabled);
  EXPECT_TRUE(find(inside, "edit.delete")->enabled);
}

TEST(VantrelMenuModel, ChecksAndShortcutFlags) {
  test::Language en(0);
  // Each row gives the appearance setting and the one entry that should then be checked.
  struct Row {
    std::string_view appearance;
    std::string_view checked;  // empty: none
  };
  // The setting is compared with case: "Dark" matches no entry, just as the empty text does.
  const Row rows[] = {{"system", "view.look.system"}, {"light", "view.look.light"}, {"white", "view.look.white"},
                      {"dark", "view.look.dark"},     {"Dark", ""},                 {"", ""}};
  for (const auto& r : rows) {
    MenuState s;
    s.appearance = r.appearance;
    const tm::MenuModel m = menu_bar(s);
    // All four entries must hold a value, true or false, as an empty check_mark would mean a plain
    // entry. For "white" they are false, false, true, false; for "Dark" all four are false.
    for (auto id : {"view.look.system", "view.look.light", "view.look.white", "view.look.dark"})
      EXPECT_EQ(find(m, id)->check_mark, std::optional<bool>(id == r.checked)) << r.appearance << " " << id;
  }
  MenuState s;
  s.ruler = false;
  s.nav = true;
  s.smart_quotes = false;
  const tm::MenuModel m = menu_bar(s);
  EXPECT_EQ(find(m, "view.ruler")->check_mark, std::optional<bool>(false));
  EXPECT_EQ(find(m, "view.nav")->check_mark, std::optional<bool>(true));
  EXPECT_EQ(find(m, "tools.smart_quotes")->check_mark, std::optional<bool>(false));
  // Not set above, so this is the default of MenuState: autoformat is on.
  EXPECT_EQ(find(m, "tools.autoformat")->check_mark, std::optional<bool>(true));
  // Tests that the optional is empty. A check entry that is merely off holds false, which still
  // counts as a value, and would fail here.
  EXPECT_FALSE(find(m, "view.marks")->check_mark) << "never a check entry";

  const tm::MenuItem* full = find(m, "view.fullscreen");
  ASSERT_TRUE(full->shortcut);
  // After the key come Shift, Alt and a third modifier. Ctrl has no field: the labels below show
  // it for S with Shift and for 1 with Alt.
  EXPECT_EQ(*full->shortcut, (tm::Shortcut{gui::Key::F, false, false, true}));
  // Having a shortcut doesn't imply via_shortcut: this entry has the first without the second,
  // Save As has both and the PDF export neither.
  EXPECT_FALSE(full->via_shortcut);
  EXPECT_EQ(menu_shortcut_label(*full->shortcut), "") << "the third modifier has no key here";

  const tm::MenuItem* save_as = find(m, "file.save_as");
  EXPECT_EQ(*save_as->shortcut, (tm::Shortcut{gui::Key::S, true, false, false}));
  EXPECT_TRUE(save_as->via_shortcut);
  EXPECT_FALSE(find(m, "file.pdf")->shortcut);
  EXPECT_FALSE(find(m, "file.pdf")->via_shortcut);
  EXPECT_EQ(*find(m, "edit.replace")->shortcut, (tm::Shortcut{gui::Key::F, false, true, false}));
}

// Entries are found by id and only their flags are read, so no language needs to be set here.
TEST(VantrelMenuModel, UndoAndRedoAreEnabledOnlyWithAStep) {
  MenuState s;
  s.can_undo = false;
  s.can_redo = true;
  tm::MenuModel m = menu_bar(s);
  EXPECT_FALSE(find(m, "edit.undo")->enabled);
  EXPECT_TRUE(find(m, "edit.redo")->enabled);
  s.can_undo = true;
  s.can_redo = false;
  m = menu_bar(s);
  EXPECT_TRUE(find(m, "edit.undo")->enabled);
  EXPECT_FALSE(find(m, "edit.redo")->enabled);
}

TEST(VantrelMenuModel, LanguagesOfTheLabels) {
  {
    // Each language has its own block, so the first Language object is gone before the next is
    // made.
    test::Language de(1);
    MenuState s;
    s.german = true;
    const tm::MenuModel m = menu_bar(s);
    EXPECT_TRUE(m.german);
    EXPECT_EQ(menu(m, 0).title, tm::menu_tr("File", true));
    // Without this line the check above would also pass if menu_tr handed back its key
    // untranslated.
    EXPECT_NE(menu(m, 0).title, "File");
    EXPECT_EQ(find(m, "edit.undo")->label, tm::menu_tr("Undo", true));
    EXPECT_EQ(find(m, "design.watermark.ENTWURF")->label, "ENTWURF");
    EXPECT_EQ(find(m, "design.watermark.VERTRAULICH")->label, "VERTRAULICH");
    EXPECT_EQ(menu_shortcut_label(tm::Shortcut{gui::Key::S, true}), "Strg+Umschalt+S");
  }
  {
    test::Language pl(3);
    // The shared menu labels have a language setting of their own beside the program's, so both
    // are set to Polish.
    tm::set_menu_language("pl");
    const tm::MenuModel m = menu_bar(MenuState{});
    EXPECT_EQ(menu(m, 0).title, tm::menu_tr("File", false));
    EXPECT_EQ(find(m, "view.ruler")->label, "Linijka") << "program labels through tr";
    EXPECT_EQ(find(m, "design.watermark.VERTRAULICH")->label, "VERTRAULICH");
    EXPECT_EQ(menu_shortcut_label(tm::Shortcut{gui::Key::Num1, false, true}), "Ctrl+Alt+1");
    // This setting is not tied to the block, so English is put back by hand; the title row tests
    // look for menus by their English names.
    tm::set_menu_language("en");
  }
}

TEST(VantrelTitleRowMenus, AChosenEntryRunsItsCommand) {
  test::Window w;
  w.frames(3);
  ASSERT_TRUE(w.find(gui::Role::Menu, "View"));
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "View"));
  w.frames(2);
  auto nav = w.find(gui::Role::MenuItem, "Navigation Pane");
  ASSERT_TRUE(nav);
  // The setting is compared with its value before the click, so the test doesn't depend on the
  // default.
  const bool before = w.app->settings.nav;
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Navigation Pane"));
  // The click is only handled as frames run, so the setting and the closed menu are checked after
  // them.
  w.frames(3);
  EXPECT_NE(w.app->settings.nav, before);
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Navigation Pane")) << "the menu closed";

  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Insert"));
  w.frames(2);
  ASSERT_TRUE(w.find(gui::Role::MenuItem, "Page Break"));
  w.key(gui::Key::Escape);
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Page Break")) << "Escape closes the menu";

  // A menu entry with a shortcut acts as the shortcut.
  w.type("abc");
  // The text typed before gives Select All something to select; in an empty document the selection
  // could stay empty.
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Edit"));
  w.frames(2);
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Select All"));
  w.frames(3);
  EXPECT_FALSE(w.app->editor.selection.empty());
}

// A click beside an open menu closes it as the frame starts; an Escape that
// came with the click in the same frame finds no menu left to close.
TEST(VantrelTitleRowMenus, EscapeInTheFrameOfAClickThatClosedTheMenu) {
  test::Window w;
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Insert"));
  w.frames(2);
  ASSERT_TRUE(w.find(gui::Role::MenuItem, "Page Break"));
  // Both events are handed over with no frame run in between, so that they arrive together. The
  // point has to lie outside the open Insert menu, or the click would choose an entry.
  w.hb->click(gui::kRootViewport, {660, 600});
  w.hb->press_key(gui::kRootViewport, gui::Key::Escape);
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::MenuItem, "Page Break"));
  EXPECT_TRUE(w.find(gui::Role::Menu, "Insert")) << "the window goes on drawing";
}

}  // namespace
}  // namespace vantrel_app
