#include "tabrix/ui/sheet_tabs.hpp"

#include <gtest/gtest.h>

#include "tabrix/app/sample.hpp"
#include "tabrix/kern/workbook/sheets.hpp"
#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

using test::Language;
using test::UiWindow;

tabrix_kern::Workbook three_sheets() {
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  wb.sheets[0].name = "Eins";
  wb.sheets.push_back(tabrix_kern::Sheet::named("Zwei"));
  wb.sheets.push_back(tabrix_kern::Sheet::named("Drei"));
  return wb;
}

gui::Vec2 tab(UiWindow& w, std::string_view name) {
  auto n = w.node(gui::Role::Tab, name);
  EXPECT_TRUE(n) << name;
  return n ? n->rect->center() : gui::Vec2{};
}

// The window with the program's panels: the title, a tab per sheet and the
// grid; a click on a tab chooses its sheet, which is no edit.
TEST(SheetTabs, TheWindowShowsTitleTabsAndGridAndATabChoosesItsSheet) {
  Language german(0);
  UiWindow w(tabrix_app::build_sample_workbook());
  w.app->view_mode = tabrix_app::ViewMode::Grid;  // the sample's tables open the sheet view
  w.frames(2);
  EXPECT_TRUE(w.node(gui::Role::Label, "Ohne Titel"));
  EXPECT_TRUE(w.node(gui::Role::Panel, "grid"));
  w.click(tab(w, "Kosten"));
  w.frames(3);
  EXPECT_EQ(w.app->doc.active_sheet, 1u);
  EXPECT_FALSE(w.app->doc.modified);
}

TEST(SheetTabs, AClickWhileAFormulaWaitsForAReferenceKeepsTheEditor) {
  Language german(0);
  UiWindow w(three_sheets());
  w.frames(3);
  w.app->begin_cell_edit("=SUMME(", false);
  w.frames();
  w.click(tab(w, "Zwei"));
  EXPECT_EQ(w.app->doc.active_sheet, 1u);
  EXPECT_TRUE(w.app->cell_edit.open()) << "the user points at cells of the other sheet";

  w.app->begin_cell_edit("=1+1", false);
  w.app->cell_edit.sheet = 1;
  w.frames();
  w.click(tab(w, "Drei"));
  EXPECT_EQ(w.app->doc.active_sheet, 2u);
  EXPECT_FALSE(w.app->cell_edit.open()) << "committed first";
}

TEST(SheetTabs, RenameEscapeAndRefusal) {
  Language german(0);
  UiWindow w(three_sheets());
  w.frames(3);
  const gui::Vec2 zwei = tab(w, "Zwei");
  w.press(zwei);
  w.release(zwei);
  w.press(zwei, 2);
  w.release(zwei);
  w.frames(2);
  ASSERT_TRUE(w.app->sheet_rename);
  EXPECT_EQ(w.app->sheet_rename->second, "Zwei");
  EXPECT_EQ(w.app->doc.active_sheet, 1u);
  // The old name stands selected: what is typed replaces it.
  w.type("Umsatz");
  ASSERT_TRUE(w.app->sheet_rename);
  EXPECT_EQ(w.app->sheet_rename->second, "Umsatz");
  w.key(gui::Key::Enter);
  w.frames();
  EXPECT_FALSE(w.app->sheet_rename);
  EXPECT_EQ(w.app->doc.workbook.sheets[1].name, "Umsatz");
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);

  // Escape discards, although the field also loses the focus.
  w.app->sheet_rename = std::make_pair(std::uint64_t(1), std::string("Anders"));
  w.frames(2);
  w.key(gui::Key::Escape);
  w.frames();
  EXPECT_FALSE(w.app->sheet_rename);
  EXPECT_EQ(w.app->doc.workbook.sheets[1].name, "Umsatz");

  // A name another sheet has (ignoring case) is refused with a message.
  w.app->sheet_rename = std::make_pair(std::uint64_t(1), std::string("eins"));
  w.frames(2);
  w.key(gui::Key::Enter);
  w.frames();
  EXPECT_EQ(w.app->doc.workbook.sheets[1].name, "Umsatz");
  ASSERT_EQ(w.boxes.size(), 1u);
  EXPECT_EQ(w.boxes[0].second, "Der Name geht nicht.");

  // A rename index past the sheet list (after an undo) is dropped.
  w.app->sheet_rename = std::make_pair(std::uint64_t(9), std::string("X"));
  w.frames(2);
  EXPECT_EQ(w.app->doc.workbook.sheets.size(), 3u);
}

TEST(SheetTabs, DragMovesByHalfATabWidth) {
  Language german(0);
  UiWindow w(three_sheets());
  w.frames(3);
  auto first = w.node(gui::Role::Tab, "Eins");
  ASSERT_TRUE(first);
  const gui::Rect r = *first->rect;
  w.press(r.center());
  w.move({r.center().x + r.width() * 0.25f, r.center().y});
  w.frames(2);
  EXPECT_EQ(w.app->doc.workbook.sheets[0].name, "Eins") << "a quarter moves nothing";
  w.move({r.center().x + r.width() * 0.5f + 1, r.center().y});
  w.frames(2);
  EXPECT_EQ(w.app->doc.workbook.sheets[1].name, "Eins");
  EXPECT_EQ(w.app->doc.active_sheet, 1u);
  w.release({r.center().x + r.width() * 0.5f + 1, r.center().y});
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
}

TEST(SheetTabs, AddButtonRunsSheetAdd) {
  Language german(0);
  UiWindow w;
  w.frames(3);
  ASSERT_TRUE(w.click(gui::Role::Button, "Blatt hinzufügen"));
  EXPECT_EQ(w.ran, std::vector<std::string>{"sheet.add"});
}

}  // namespace
}  // namespace tabrix_ui
