/*
 * Builds menu models from a test window's state and checks their titles, entry counts, ids,
 * labels, enabled flags and check marks. The tests write straight to the app's fields and then
 * call menu_model() again, because a model already taken does not follow later changes. Entries
 * are mostly looked up by id through the small helpers at the top, which return pointers into the
 * model. The UI language is shared by all windows of the process, and the expected texts are
 * German unless a test switches it.
 */
#include <gtest/gtest.h>

#include "lumivo/app/menu.hpp"
#include "lumivo/app/tests/harness.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/palette.hpp"

namespace lumivo_app {
namespace {

using talvo_menue::MenuEntry;
using talvo_menue::MenuItem;
using talvo_menue::Submenu;
using test::Window;

// Holds a UI language until the end of the enclosing block. The destructor sets German rather than
// the language found before, so a nested scope would not bring back the outer one. An early return
// from a failed ASSERT still restores German for the tests that follow.
struct LanguageScope {
  explicit LanguageScope(std::uint8_t l) { set_ui_language(l); }
  ~LanguageScope() { set_ui_language(kGerman); }
};

// Every entry of the model, submenus walked, with the path of titles.
void walk(const std::vector<MenuEntry>& entries, std::vector<const MenuItem*>& out) {
  // Collects items depth first, in menu order. A submenu adds the items below it but not itself,
  // and an entry that is neither kind adds nothing.
  for (const auto& e : entries) {
    if (const auto* i = std::get_if<MenuItem>(&e.value)) out.push_back(i);
    if (const auto* s = std::get_if<Submenu>(&e.value)) walk(s->entries, out);
  }
}
// The pointers lead into `m`, so the model must outlive the returned vector. Loops over the result
// therefore keep the model in a local variable first.
std::vector<const MenuItem*> items(const talvo_menue::MenuModel& m) {
  std::vector<const MenuItem*> out;
  for (const auto& menu : m.menus) walk(menu.entries, out);
  walk(m.app_menu, out);
  return out;
}
// Returns the first match, menus before the app menu, or null for an unknown id. With a temporary
// model the pointer is good only within the same expression, as in item(w.app->menu_model(),
// id)->enabled.
const MenuItem* item(const talvo_menue::MenuModel& m, std::string_view id) {
  for (const auto* i : items(m))
    if (i->id == id) return i;
  return nullptr;
}
// Looks at this one level only and compares the displayed title, so the caller has to pass it in
// the current UI language.
const Submenu* submenu(const std::vector<MenuEntry>& entries, std::string_view title) {
  for (const auto& e : entries)
    if (const auto* s = std::get_if<Submenu>(&e.value); s && s->title == title) return s;
  return nullptr;
}

TEST(LumivoMenuModel, MenusAndEntryCounts) {
  Window w;
  const auto m = w.app->menu_model();
  EXPECT_EQ(m.app_name, "Lumivo");
  EXPECT_TRUE(m.german);
  EXPECT_TRUE(m.standard_items);
  // The counts are for the top level of each menu: a submenu counts as one entry however many
  // items it holds. Adding an entry to a menu means raising its number here.
  const std::pair<std::string_view, std::size_t> expected[] = {
      {"Ablage", 13}, {"Bearbeiten", 14}, {"Einfügen", 19},  {"Format", 16},
      {"Anordnen", 7}, {"Darstellung", 23}, {"Wiedergabe", 7}, {"Talvo", 2}};
  // The loop below uses the model's index on `expected` too, so a different number of menus has to
  // stop the test here.
  ASSERT_EQ(m.menus.size(), std::size(expected));
  for (std::size_t i = 0; i < m.menus.size(); ++i) {
    EXPECT_EQ(m.menus[i].title, expected[i].first);
    EXPECT_EQ(m.menus[i].entries.size(), expected[i].second) << expected[i].first;
  }
  ASSERT_EQ(m.app_menu.size(), 1u);
  EXPECT_EQ(std::get<MenuItem>(m.app_menu[0].value).id, "help.search");
}

TEST(LumivoMenuModel, EveryIdButNoneRunsACommandAndShortcutsAreFlagged) {
  Window w;
  // Counts the entries that carry a check mark at all, ticked or not: 13 + 3 + 4 + 4 = 24.
  std::size_t checkable = 0;
  const auto model = w.app->menu_model();
  for (const auto* i : items(model)) {
    // The placeholder shown in an empty list of recent files has an id but no command behind it.
    if (i->id == "file.none") continue;
    EXPECT_TRUE(lumivo_edit::command_from_menu_id(i->id)) << i->id;
    EXPECT_EQ(i->via_shortcut, i->shortcut.has_value()) << i->id;
    if (i->check_mark) ++checkable;
  }
  EXPECT_EQ(checkable, 24u) << "13 view entries, 3 appearances, 4 pens and 4 single switches";
}

// "Was möchten Sie tun?" names the file commands as the menu does.
TEST(LumivoMenuModel, TheCommandListNamesTheSavesAsTheMenuDoes) {
  Window w;
  const auto model = w.app->menu_model();
  const auto entries = lumivo_edit::palette_entries();
  for (std::string_view id : {"file.save", "file.saveas", "file.talvosave"}) {
    SCOPED_TRACE(id);
    const MenuItem* entry = item(model, id);
    ASSERT_TRUE(entry);
    const auto command = lumivo_edit::command_from_menu_id(id);
    ASSERT_TRUE(command);
    // Searches the palette by the command itself, so the labels are compared only once both are
    // known to run the same thing.
    const auto listed = std::ranges::find(entries, *command, &lumivo_edit::PaletteEntry::command);
    ASSERT_NE(listed, entries.end());
    std::string label = entry->label;
    // The palette's label has no trailing ellipsis. The length to cut is taken from the literal
    // because it counts bytes, and the ellipsis character alone takes three in UTF-8.
    if (label.ends_with(" …")) label.resize(label.size() - std::string_view(" …").size());
    EXPECT_EQ(listed->label, label);
  }
}

TEST(LumivoMenuModel, RecentFiles) {
  Window w;
  const auto empty = w.app->menu_model();
  const Submenu* recent = submenu(empty.menus[0].entries, "Zuletzt geöffnet");
  ASSERT_TRUE(recent);
  ASSERT_EQ(recent->entries.size(), 1u);
  const auto& none = std::get<MenuItem>(recent->entries[0].value);
  EXPECT_EQ(none.id, "file.none");
  EXPECT_EQ(none.label, "Keine");
  EXPECT_FALSE(none.enabled);

  // Twelve files meet a limit of ten. The list keeps the order of prefs.recent from its front, so
  // "Datei 0" becomes file.recent.0 and "Datei 9" the last entry, while "Datei 10" and "Datei 11"
  // are not shown.
  for (int i = 0; i < 12; ++i) w.app->prefs.recent.push_back("/ordner/Datei " + std::to_string(i) + ".lumivo");
  w.app->prefs.recent.push_back("/ordner/");
  const auto m = w.app->menu_model();
  // Looked up again because the earlier pointer leads into `empty`, which still holds the single
  // placeholder.
  recent = submenu(m.menus[0].entries, "Zuletzt geöffnet");
  ASSERT_EQ(recent->entries.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    const auto& e = std::get<MenuItem>(recent->entries[i].value);
    EXPECT_EQ(e.id, "file.recent." + std::to_string(i));
    EXPECT_EQ(e.label, "Datei " + std::to_string(i) + ".lumivo");
  }
}

TEST(LumivoMenuModel, AnEmbeddingHostKeepsNewOpenAndCloseToItself) {
  Window w;
  EXPECT_EQ(w.app->host_mode, 2) << "every window is the desktop program";
  // Each pair is a host mode and whether New, Open and Close are enabled in it. Saving stays
  // enabled in all four modes.
  const std::pair<std::uint8_t, bool> cases[] = {{2, true}, {0, true}, {1, false}, {3, false}};
  for (const auto& [mode, enabled] : cases) {
    w.app->host_mode = mode;
    const auto m = w.app->menu_model();
    for (std::string_view id : {"file.new", "file.open", "file.close"})
      EXPECT_EQ(item(m, id)->enabled, enabled) << id << " in mode " << int(mode);
    EXPECT_TRUE(item(m, "file.save")->enabled);
  }
}

TEST(LumivoMenuModel, StatesFollowTheWindow) {
  Window w;
  // A new window has neither a selection nor an undo step, so everything that needs one of them
  // starts disabled.
  auto m = w.app->menu_model();
  for (std::string_view id : {"edit.delete", "arr.front", "arr.forward", "arr.backward", "arr.back", "arr.ungroup",
                              "arr.group", "edit.undo", "edit.redo"})
    EXPECT_FALSE(item(m, id)->enabled) << id;
  EXPECT_TRUE(item(m, "ki.ask")->enabled) << "without an account it asks to sign in";

  auto& shapes = w.app->doc.deck.slides[0].shapes;
  w.app->selection = {shapes[0].id};
  // Puts a step on the undo stack without changing the document, which is enough to enable
  // edit.undo.
  lumivo_edit::push_undo_snapshot(*w.app);
  m = w.app->menu_model();
  EXPECT_TRUE(item(m, "edit.delete")->enabled);
  EXPECT_TRUE(item(m, "arr.ungroup")->enabled);
  EXPECT_FALSE(item(m, "arr.group")->enabled) << "one shape cannot be grouped";
  EXPECT_TRUE(item(m, "edit.undo")->enabled);
  // Grouping needs at least two selected shapes, so the second id is what enables it.
  w.app->selection = {shapes[0].id, shapes[1].id};
  EXPECT_TRUE(item(w.app->menu_model(), "arr.group")->enabled);

  // The pens behave like a radio group: with pen 2 chosen, draw.2 is ticked and the other three
  // carry an explicit false.
  w.app->pen = 2;
  m = w.app->menu_model();
  EXPECT_EQ(item(m, "draw.2")->check_mark, true);
  for (std::string_view id : {"draw.0", "draw.1", "draw.3"}) EXPECT_EQ(item(m, id)->check_mark, false) << id;

  w.app->sorter_view = true;
  m = w.app->menu_model();
  EXPECT_EQ(item(m, "view.navigator")->check_mark, false);
  EXPECT_EQ(item(m, "view.slide")->check_mark, false);
  EXPECT_EQ(item(m, "view.sorter")->check_mark, true);
  // check_mark is optional. Comparing it with false, as above, asks for an entry that can be
  // ticked but is not, while EXPECT_FALSE on the optional itself asks for no mark at all.
  EXPECT_FALSE(item(m, "view.reading")->check_mark) << "not a check entry";

  w.app->prefs.appearance = lumivo_edit::Appearance::Dark;
  // Without a chosen inspector the format entry loses its tick.
  w.app->prefs.inspector = std::nullopt;
  m = w.app->menu_model();
  EXPECT_EQ(item(m, "look.dark")->check_mark, true);
  EXPECT_EQ(item(m, "look.system")->check_mark, false);
  EXPECT_EQ(item(m, "view.format")->check_mark, false);

  EXPECT_TRUE(item(m, "file.share")->enabled);
  // Naming another owner disables sharing. share_hint() answers to match: false first, then the
  // sentence that gives the reason.
  w.app->doc.cloud_owner = "Ana";
  EXPECT_FALSE(item(w.app->menu_model(), "file.share")->enabled) << "another owner's cloud file";
  EXPECT_FALSE(w.app->share_hint().first);
  EXPECT_EQ(w.app->share_hint().second, "Nur die Person, der diese Datei gehört, kann sie teilen.");
}

TEST(LumivoMenuModel, EnglishLabels) {
  Window w;
  // Has to come before menu_model(), since the labels are stored in the model as finished text.
  LanguageScope scope(kEnglish);
  const auto m = w.app->menu_model();
  EXPECT_FALSE(m.german);
  EXPECT_EQ(m.menus[0].title, "File");
  EXPECT_EQ(m.menus[2].title, "Insert");
  EXPECT_EQ(item(m, "file.saveas")->label, "Save As…");
  EXPECT_EQ(item(m, "edit.undo")->label, "Undo");
  EXPECT_EQ(item(m, "edit.select_all")->label, "Select All");
  EXPECT_EQ(item(m, "chart.doughnut")->label, "Doughnut");
  EXPECT_EQ(item(m, "insert.shape.donut")->label, "Donut");
  EXPECT_EQ(m.menus[7].title, "Talvo");
  for (const auto* i : items(m)) EXPECT_FALSE(i->label.find('|') != std::string::npos) << i->label;
}

TEST(LumivoMenuModel, GermanEditLabelsComeFromTheMenuBar) {
  Window w;
  EXPECT_EQ(item(w.app->menu_model(), "edit.undo")->label, "Rückgängig");
  EXPECT_EQ(item(w.app->menu_model(), "chart.doughnut")->label, "Ring");
}

TEST(LumivoMenuModel, HashFollowsWhatTheMenuShows) {
  Window w;
  // The hash has to depend on content alone. Two models of the same state agree, switching the
  // grid on changes the value, and switching it off again brings the first value back, which a
  // counter or an address in the hash would prevent.
  const auto a = menu_model_hash(w.app->menu_model());
  EXPECT_EQ(menu_model_hash(w.app->menu_model()), a);
  w.app->prefs.grid = true;
  const auto b = menu_model_hash(w.app->menu_model());
  EXPECT_NE(b, a);
  w.app->prefs.grid = false;
  EXPECT_EQ(menu_model_hash(w.app->menu_model()), a);
}

TEST(LumivoMenuModel, ShapeItemsForEveryCategory) {
  const auto subs = translate_menu_items(lumivo_edit::shape_categories());
  ASSERT_EQ(subs.size(), 6u);
  // Sums the shapes over all six submenus, so a preset that gets lost in translation lowers the
  // total of 52.
  std::size_t n = 0;
  for (const auto& s : subs) n += std::get<Submenu>(s.value).entries.size();
  EXPECT_EQ(n, 52u);
  EXPECT_EQ(std::get<Submenu>(subs[3].value).title, "Sterne");
  // Two presets go in and one item comes out: "star5" is known, while "blob" is dropped without
  // leaving a gap or an empty entry.
  const lumivo_edit::ShapePreset unknown[] = {{"blob", "Klecks"}, {"star5", "Stern mit 5 Zacken"}};
  EXPECT_EQ(shape_menu_items(unknown).size(), 1u) << "a preset without a row is left out";
  // The names in the source tables serve as translation keys themselves. Renaming a category,
  // preset or design without a matching key fails here.
  for (const auto& c : lumivo_edit::shape_categories()) {
    EXPECT_TRUE(is_translation_key(c.title)) << c.title;
    for (const auto& p : c.entries) EXPECT_TRUE(is_translation_key(p.name)) << p.name;
  }
  for (auto name : lumivo_edit::kDesignNames) EXPECT_TRUE(is_translation_key(name)) << name;
}

}  // namespace
}  // namespace lumivo_app
