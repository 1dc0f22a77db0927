/*
 * Drives the inspector panel through a test window: each test puts cells, objects or styles
 * straight into the document, runs frames so the panel redraws, then clicks controls and reads the
 * document back. Panel state such as the open tab and half-typed field text lives in the context's
 * store under fixed ids, so tests can set it without typing. The size of the undo stack shows
 * whether an action counted as an edit.
 */
#include "tabrix/ui/inspector.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

// Writes the tab index under the store id the inspector uses, bypassing the tab's click, then runs
// two frames so that nodes looked up afterwards belong to the new tab.
void select_tab(UiWindow& w, int tab) {
  w.ctx->store().insert<int>(gui::Id::from_text("inspector-tab"), tab);
  w.frames(2);
}

TEST(Inspector, TextBoxSizeSteppers) {
  Language german(0);
  UiWindow w;
  tabrix_kern::TextBox box;
  box.text = "Hallo";
  box.size = 7.5f;
  box.width = 200;
  w.app->doc.workbook.sheets[0].text_boxes.push_back(box);
  w.app->doc.selected_object = tabrix_app::SelectedObject::text_box(0);
  w.frames(3);
  ASSERT_TRUE(w.node(gui::Role::Label, "7")) << "7.5 shows 7";
  EXPECT_FALSE(w.node(gui::Role::Button, "\u2212")->enabled) << "at 8 and below";
  EXPECT_TRUE(w.node(gui::Role::Button, "+")->enabled);
  // From 7.5 the step lands on 8, not 8.5: the stepper goes to a whole size.
  w.click(gui::Role::Button, "+");
  EXPECT_FLOAT_EQ(w.app->doc.sheet().text_boxes[0].size, 8);
  // Setting the size directly skips the panel, so frames must run before the button's enabled
  // state is read again.
  w.app->doc.workbook.sheets[0].text_boxes[0].size = 96;
  w.frames(2);
  EXPECT_FALSE(w.node(gui::Role::Button, "+")->enabled) << "at 96";
}

TEST(Inspector, ChartDataAndLegend) {
  Language german(0);
  UiWindow w;
  w.put("A1", "1");
  w.put("A2", "2");
  tabrix_kern::Chart chart;
  // The area is first row, first column, last row, last column, counted from zero, so this is
  // A1:A2, the two cells filled above.
  chart.data = tabrix_kern::Area{0, 0, 1, 0};
  chart.size = {300, 200};
  w.app->doc.workbook.sheets[0].charts.push_back(chart);
  w.app->doc.selected_object = tabrix_app::SelectedObject::chart(0);
  w.frames(3);
  // A half-typed area changes nothing when the field is left.
  auto data = w.node(gui::Role::TextInput, "chart-data");
  ASSERT_TRUE(data);
  w.click(data->rect->center());
  // The text goes straight into the store as the field's draft. Dropping the focus afterwards is
  // what leaves the field; the draft has no second corner, so the chart must keep A1:A2.
  w.ctx->store().insert(gui::Id::from_text("inspector-chart-data"), std::string("A1:"));
  w.frames();
  gui::focus_text_input(*w.ctx, std::nullopt);
  w.frames(2);
  EXPECT_EQ(w.app->doc.sheet().charts[0].data, (tabrix_kern::Area{0, 0, 1, 0}));
  // Zero also shows that neither the cells put in above nor the chart pushed into the sheet left
  // an undo step, so the counts below come from the check box alone.
  EXPECT_EQ(w.app->doc.undo_stack.size(), 0u);
  // "Legende" twice in two frames: two undo steps.
  ASSERT_TRUE(w.click(gui::Role::CheckBox, "Legende"));
  ASSERT_TRUE(w.click(gui::Role::CheckBox, "Legende"));
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
  EXPECT_FALSE(w.app->doc.sheet().charts[0].legend);
  // A stale index draws only the heading.
  w.app->doc.selected_object = tabrix_app::SelectedObject::chart(5);
  w.frames(2);
  EXPECT_FALSE(w.node(gui::Role::CheckBox, "Legende"));
}

TEST(Inspector, CellTabRememberedAcrossObjects) {
  Language german(0);
  UiWindow w;
  // Starting from tab 2 makes the click on the cell tab a real change to 1, which the last line
  // expects to survive selecting a text box and dropping that selection.
  select_tab(w, 2);
  ASSERT_TRUE(w.click(gui::Role::Tab, "Zelle"));
  EXPECT_EQ(inspector_tab(*w.ctx), 1);
  tabrix_kern::TextBox box;
  box.size = 12;
  w.app->doc.workbook.sheets[0].text_boxes.push_back(box);
  w.app->doc.selected_object = tabrix_app::SelectedObject::text_box(0);
  w.frames(2);
  w.app->doc.selected_object = tabrix_app::SelectedObject::none();
  w.frames(2);
  EXPECT_EQ(inspector_tab(*w.ctx), 1);
}

TEST(Inspector, NumberFormatsAndTheOwnCode) {
  Language german(0);
  UiWindow w;
  w.put("A1", "3");
  select_tab(w, 1);
  EXPECT_FALSE(w.node(gui::Role::Label, "Dezimalstellen")) << "general: no decimals stepper";
  w.app->doc.apply_style(tabrix_app::set_number_format(std::string("0%")));
  w.frames(2);
  ASSERT_TRUE(w.node(gui::Role::Label, "Dezimalstellen"));
  EXPECT_FALSE(w.node(gui::Role::CheckBox, "Tausendertrennzeichen")) << "only for numbers";
  // Each press adds one decimal to the code and keeps the percent sign: 0% becomes 0.0%, then
  // 0.00%.
  w.click(gui::Role::Button, "+");
  w.click(gui::Role::Button, "+");
  EXPECT_EQ(std::string(w.app->doc.sheet().style_at(0, 0).number_format->view()), "0.00%");
  // Taken after the style and both presses, so the checks below count only what the code field
  // does.
  const std::size_t steps = w.app->doc.undo_stack.size();
  // Typing and leaving without Enter changes nothing; Enter applies.
  auto field = w.node(gui::Role::TextInput, "custom-code");
  ASSERT_TRUE(field);
  w.click(field->rect->center());
  w.key(gui::Key::End);
  w.type("0");
  gui::focus_text_input(*w.ctx, std::nullopt);
  w.frames(2);
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps);
  w.click(field->rect->center());
  // The draft uses the German decimal comma. Enter has to turn it into the stored form with a
  // point, so 0,000% is kept as 0.000%.
  w.ctx->store().insert(gui::Id::from_text("inspector-custom-code"), std::string("0,000%"));
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 1);
  EXPECT_EQ(std::string(w.app->doc.sheet().style_at(0, 0).number_format->view()), "0.000%");
  // Enter on the code as shown, untouched, is no change.
  w.click(field->rect->center());
  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 1);
}

TEST(Inspector, BorderColourFollowsTheThemeAndMergeLabel) {
  Language german(0);
  UiWindow w;
  select_tab(w, 1);
  tabrix_app::set_theme_preference(*w.ctx, tabrix_app::ThemePreference::Dark);
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "Alle"));
  // The border colour is fixed at the moment of the click from the theme in force, so the same
  // button writes a light grey under the dark theme and a dark grey under the light one.
  EXPECT_EQ(w.app->doc.sheet().style_at(0, 0).border_top.color, (tabrix_kern::Rgb{0xA8, 0xA8, 0xAD}));
  tabrix_app::set_theme_preference(*w.ctx, tabrix_app::ThemePreference::Light);
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::Button, "Alle"));
  EXPECT_EQ(w.app->doc.sheet().style_at(0, 0).border_top.color, (tabrix_kern::Rgb{0x3A, 0x3A, 0x3C}));

  select_tab(w, 2);
  EXPECT_TRUE(w.node(gui::Role::Button, "Zellen verbinden"));
  w.app->doc.workbook.sheets[0].merges.push_back(tabrix_kern::Area{1, 1, 2, 2});
  // The selection covers A1:B2 and the merge B2:C3, so they share only B2. That single cell is
  // enough to change the button to unmerging.
  w.app->doc.selection = {0, 0, 1, 1};
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::Button, "Zellverbund aufheben")) << "touching one merge";
}

TEST(Inspector, TableTab) {
  Language german(0);
  UiWindow w(tabrix_kern::Workbook::new_blank(), {1240, 1200});
  select_tab(w, 0);
  EXPECT_TRUE(w.node(gui::Role::Button, "Als Tabelle formatieren"));
  w.put("A1", "Name");
  w.put("B1", "Wert");
  w.frames(2);
  EXPECT_FALSE(w.node(gui::Role::Button, "Tabelle auflösen (Zellen bleiben)")) << "a numbered block is no stored table";
  ASSERT_TRUE(w.node(gui::Role::Label, "Kopfzeilen"));
  // A one-row table: header and footer rows bounded 0 to 1.
  std::size_t plus = 0;
  for (const auto& n : w.nodes())
    if (n.role == gui::Role::Button && n.name == "+") plus += n.enabled ? 1 : 0;
  EXPECT_LE(plus, 3u);
  // Read before the click, since the click flips it. The sheet stores no table yet; sheet_tables
  // still reports the filled block as one.
  const bool banded = tabrix_grid::sheet_tables(w.app->doc.sheet())[0].banded;
  ASSERT_TRUE(w.click(gui::Role::CheckBox, "Abwechselnde Zeilenfarbe"));
  ASSERT_EQ(w.app->doc.sheet().tables.size(), 1u) << "the shown block became a stored table";
  EXPECT_NE(w.app->doc.sheet().tables[0].banded, banded);
  // Storing the table and changing its banding together make one undo step, so a single undo takes
  // back both.
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tabrix_ui
