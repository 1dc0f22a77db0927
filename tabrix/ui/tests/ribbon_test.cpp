/*
 * Tests the ribbon in two parts: the width arithmetic that decides how many groups stay expanded,
 * using a fixed text measure, and the drawn ribbon in windows of chosen sizes. The control test
 * walks the ribbon's own tab, group and item tables, clicks the matching button and expects its id
 * in the ran list. Items that open a drop-down are covered by a separate table of labels and ids.
 * Narrow windows show the collapsed form, where a group's caption is the button that opens it.
 */
#include "tabrix/ui/ribbon.hpp"

#include <gtest/gtest.h>

#include "tabrix/ui/ribbon_menus.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

// Every label 10 points per character.
const RibbonMeasure kMeasure = [](std::string_view s) { return 10.0f * float(s.size()); };

// The measure counts bytes, so an umlaut in UTF-8 weighs 20: \"Einfügen\" has eight letters but
// nine bytes and measures 90. The tests hold for any steady measure, as both sides of each
// comparison use the same one.
TEST(RibbonFit, CollapsesFromTheRight) {
  Language german(0);
  const auto& groups = ribbon_tabs()[0].groups;
  const float pad = 4;
  float all = 0;
  for (const auto& g : groups) all += ribbon_group_width(g, true, pad, kMeasure);
  // Neighbouring groups are 13 apart, so there is one gap fewer than there are groups.
  all += 13.0f * float(groups.size() - 1);
  EXPECT_EQ(ribbon_expanded_count(groups, all + 8, pad, kMeasure), groups.size()) << "wide: all expanded";
  std::size_t last = groups.size();
  // Narrows the strip by 20 each round until no width is left. The last round has at most 20
  // points, where not even one group can stay expanded, and last carries each count into the next
  // comparison.
  for (float width = all + 8; width > 0; width -= 20) {
    const std::size_t k = ribbon_expanded_count(groups, width, pad, kMeasure);
    EXPECT_LE(k, last) << "narrowing never expands a group";
    last = k;
  }
  EXPECT_EQ(last, 0u) << "at last every group collapses";
  EXPECT_FALSE(ribbon_groups_fit(groups, 50, 0, pad, kMeasure)) << "and the strip scrolls";
  // One item: its width is at least the caption's.
  const RibbonGroup& tables = ribbon_tabs()[1].groups[0];
  // The caption measures 80 and the padding adds 4 on each side, so the group is at least 88 wide
  // whatever its item needs.
  EXPECT_GE(ribbon_group_width(tables, true, pad, kMeasure), 2 * pad + kMeasure("Tabellen"));
  EXPECT_FLOAT_EQ(ribbon_row_width(std::span<const RibbonItem>(), pad, kMeasure), 0);
}

TEST(RibbonFit, ItemWidths) {
  Language german(0);
  const RibbonItem f{"format.bold", "F"};
  // The label measures 10, and 18 with the padding on both sides, so the minimum of 24 applies;
  // the 3 is added on top and gives 27.
  EXPECT_FLOAT_EQ(ribbon_row_width(std::span<const RibbonItem>(&f, 1), 4, kMeasure), 24 + 3) << "at least 24";
  const RibbonItem paste{"edit.paste", "Einfügen"};
  EXPECT_EQ(ribbon_item_label(paste), tabrix_app::translate_ui_in("Einfügen", "paste"));
}

// What to click in a drop-down and the command id expected from it.
struct Clicked {
  std::string_view label, id;
};

// Every control of every tab, clicked in a window wide enough for all
// groups to be expanded.
TEST(Ribbon, EveryControlAndDropDownEntryHandsItsId) {
  Language german(0);
  UiWindow w(tabrix_kern::Workbook::new_blank(), {1900, 800});
  w.app->inspector_visible = false;
  w.frames(3);
  const auto& tabs = ribbon_tabs();
  std::size_t buttons = 0, entries = 0;
  for (std::size_t t = 0; t < tabs.size(); ++t) {
    ASSERT_TRUE(w.click(gui::Role::Tab, tabrix_app::translate_ui_in(tabs[t].name, "tab"))) << tabs[t].name;
    w.frames(2);
    // The app's tab index must follow the click, as the groups searched next belong to that tab.
    EXPECT_EQ(w.app->ribbon_tab, t);
    for (const RibbonGroup& g : tabs[t].groups)
      for (const RibbonItem& item : g.items) {
        // These items open a drop-down instead of running a command, so their entries are tested
        // from the table below.
        if (item.id.starts_with("menu.")) continue;
        w.ran.clear();
        // Buttons of the ribbon band (the title bar has "100 %" and "Blatt"
        // too); a label standing twice is taken by its place among equals.
        std::size_t same = 0;
        // Counts the items before this one on the tab that carry the same label. The goto leaves
        // both loops at the item itself, so the first of two equal labels gets 0 and the second 1.
        // That number then picks the button, which relies on nodes being listed in the order of
        // the items.
        for (const RibbonGroup& g2 : tabs[t].groups)
          for (const RibbonItem& other : g2.items) {
            if (&other == &item) goto counted;
            if (ribbon_item_label(other) == ribbon_item_label(item)) ++same;
          }
      counted:
        std::vector<gui::Rect> found;
        // The nodes cover the whole window, so the height band between 70 and 150 keeps only
        // buttons of the ribbon strip. A ribbon moved or made taller needs these bounds changed.
        for (const auto& n : w.nodes())
          if (n.role == gui::Role::Button && n.name == ribbon_item_label(item) && n.rect && n.rect->min.y > 70 &&
              n.rect->max.y < 150)
            found.push_back(*n.rect);
        // Guards the index below: with same at 1, at least two buttons must have been found.
        ASSERT_GT(found.size(), same) << item.label;
        w.click(found[same].center());
        EXPECT_EQ(w.ran, std::vector<std::string>{std::string(item.id)}) << item.label;
        ++buttons;
      }
  }
  EXPECT_EQ(buttons, 57u);

  // The drop-downs: open each and click each of its entries.
  const std::vector<std::pair<std::string_view, std::vector<Clicked>>> menus = {
      {"Rahmen", {{"Alle Rahmenlinien", "border.all"}, {"Rahmenlinien außen", "border.outside"},
                  {"Rahmenlinie unten", "border.bottom"}, {"Kein Rahmen", "border.none"}}},
      {"Zahlenformat", {{"Standard", "format.general"}, {"Zahl", "format.number"}, {"Währung", "format.currency"},
                        {"Prozent", "format.percent"}, {"Datum", "format.date"}, {"Text", "format.text"},
                        {"Weitere Zahlenformate …", "format.cells"}}},
      {"Bedingte Formatierung", {{"Größer als …", "rule.dialog.0"}, {"Untere Werte …", "rule.dialog.6"},
                                 {"Doppelte Werte", "rule.duplicates"}, {"Farbskala", "rule.scale"},
                                 {"Datenbalken", "rule.bar"}, {"Regeln aus Auswahl löschen", "rule.clear"}}},
      {"Zellenformatvorlagen", {{"Gut", "style.good"}, {"Schlecht", "style.bad"}, {"Neutral", "style.neutral"},
                                {"Titel", "style.title"}, {"Überschrift", "style.heading"},
                                {"Ergebnis", "style.total"}, {"Standard", "style.normal"}}},
      {"Einfügen", {{"Blattzeilen einfügen", "insert.row_above"}, {"Blattspalten einfügen", "insert.col_left"},
                    {"Blatt einfügen", "sheet.add"}}},
      {"Format", {{"Spaltenbreite automatisch anpassen", "cols.autofit"}, {"Zeilen ausblenden", "rows.hide"},
                  {"Zeilen einblenden", "rows.show"}, {"Spalten ausblenden", "cols.hide"},
                  {"Spalten einblenden", "cols.show"}, {"Blatt umbenennen", "sheet.rename"},
                  {"Zellen formatieren …", "format.cells"}}},
      {"AutoSumme", {{"Summe", "formula.sum"}, {"Mittelwert", "formula.average"}, {"Anzahl", "formula.count"},
                     {"Max", "formula.max"}, {"Min", "formula.min"}, {"Weitere Funktionen …", "insert.function"}}},
      {"Sortieren und Filtern", {{"Von A bis Z sortieren", "table.sort_up"}, {"Von Z bis A sortieren", "table.sort_down"},
                                 {"Filtern", "data.filter"}, {"Filter löschen", "data.filter_clear"}}},
  };
  // The loop above ends on the last tab, while all these drop-downs belong to the first.
  w.click(gui::Role::Tab, tabrix_app::translate_ui_in("Start", "tab"));
  w.frames(2);
  for (const auto& [button, items] : menus) {
    // An entry closes its drop-down, so the button is clicked again for each entry.
    for (const Clicked& c : items) {
      w.ran.clear();
      // "Löschen" and "Einfügen" stand twice; the drop-down is the later button.
      ASSERT_TRUE(w.click(gui::Role::Button, button)) << button;
      w.frames(2);
      ASSERT_TRUE(w.click(gui::Role::MenuItem, c.label)) << button << " › " << c.label;
      w.frames(2);
      EXPECT_EQ(w.ran, std::vector<std::string>{std::string(c.id)}) << c.label;
      ++entries;
    }
  }
  // The table lists 44 entries, so a few may be removed before this fails.
  EXPECT_GT(entries, 40u);
}

TEST(Ribbon, ASwatchIsOneUndoStep) {
  Language german(0);
  UiWindow w(tabrix_kern::Workbook::new_blank(), {1900, 800});
  // Nine cells are selected, A1 to C3. Filling them must still leave one undo step, and the far
  // corner is checked to show that the fill reached the whole selection.
  w.app->doc.selection = {0, 0, 2, 2};
  w.frames(3);
  ASSERT_TRUE(w.click(gui::Role::Button, "Füllfarbe"));
  w.frames(2);
  // Swatches are found by their index, the same one swatch_rgb takes, so the expected colour comes
  // from the palette itself.
  ASSERT_TRUE(w.click(gui::Role::Button, "swatch-2"));
  w.frames(2);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().style_at(2, 2).fill_color, swatch_rgb(2));
  EXPECT_FALSE(w.node(gui::Role::Button, "swatch-3")) << "the drop-down closed";
}

TEST(Ribbon, NarrowWindowCollapsesAndTheDropDownRunsCommands) {
  Language german(0);
  // At 700 points not all groups fit, and groups collapse from the right, so the last one is the
  // first to go.
  UiWindow w(tabrix_kern::Workbook::new_blank(), {700, 700});
  w.frames(3);
  const std::string caption(tabrix_app::translate_ui_in("Bearbeiten", "group"));
  // A button bearing the caption exists because the group is collapsed; clicking it opens the
  // group's items, among which the fill command is then found and run.
  ASSERT_TRUE(w.click(gui::Role::Button, caption)) << "the last group is collapsed";
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "Ausfüllen"));
  w.frames(2);
  EXPECT_EQ(w.ran, std::vector<std::string>{"edit.fill_down"});
}

}  // namespace
}  // namespace tabrix_ui
