#include "tabrix/grid/formula_bar.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_edit.hpp"
#include "tabrix/app/commands.hpp"
#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;
using tabrix_kern::Area;

void bar(tabrix_app::SheetApp& app, gui::Frame& f, const gui::Rect& r) {
  formula_bar(app, f, gui::Rect{r.min, {r.max.x, r.min.y + 34}});
}

TEST(FormulaBar, NameBoxShowsTheSelection) {
  EXPECT_EQ(name_box_text({4, 2, 1, 0}), "A2:C5") << "from C5 (anchor) to A2 (cursor)";
  EXPECT_EQ(name_box_text(tabrix_app::SheetSelection::at(2, 1)), "B3");
}

TEST(FormulaBar, TypingAnAddressAndEnterJumpsThere) {
  ViewHarness h(bar);
  h.frame();
  h.click({50, 17});
  EXPECT_TRUE(gui::text_input_has_focus(*h.ctx, "name-box"));
  for (int i = 0; i < 3; ++i) h.key(gui::Key::Backspace);
  h.type("D10");
  h.frame();
  h.key(gui::Key::Enter);
  EXPECT_EQ(h.app.doc.selection.area(), (Area{9, 3, 9, 3}));
  EXPECT_TRUE(h.app.scroll_to_cursor);

  h.app.scroll_to_cursor = false;
  h.click({50, 17});
  for (int i = 0; i < 3; ++i) h.key(gui::Key::Backspace);
  h.type("B2");
  h.click({400, 300});  // elsewhere: nothing moves
  EXPECT_EQ(h.app.doc.selection.area(), (Area{9, 3, 9, 3}));
  EXPECT_FALSE(h.app.scroll_to_cursor);
}

TEST(FormulaBar, ClickingIntoTheBarOpensTheEditor) {
  ViewHarness h(bar);
  h.put("A1", "41");
  h.frame();
  h.click({300, 17});
  ASSERT_TRUE(h.app.cell_edit.open());
  EXPECT_TRUE(h.app.cell_edit.in_bar);
  EXPECT_EQ(h.app.cell_edit.text, "41");
  h.type("2");
  EXPECT_EQ(h.app.cell_edit.text, "412");
}

// The bar's field serves every cell in turn: undo in it after a move to
// another cell never brings back the cell edited before, whose text Enter
// would then write into this one.
TEST(FormulaBar, UndoInTheBarStaysWithTheCellItEdits) {
  ViewHarness h(bar);
  h.put("A1", "41");
  h.put("B1", "Umsatz");
  h.frame();
  h.click({300, 17});
  ASSERT_TRUE(h.app.cell_edit.open());
  h.type("2");
  ASSERT_EQ(h.app.cell_edit.text, "412");
  // Enter as the program takes it: stored, the fields let go, on to B1.
  ASSERT_TRUE(h.app.commit_cell_edit(0, 1));
  tabrix_app::release_editor_focus(*h.ctx);
  h.frame(2);
  ASSERT_FALSE(h.app.cell_edit.open());
  h.click({300, 17});
  ASSERT_TRUE(h.app.cell_edit.open());
  ASSERT_EQ(h.app.cell_edit.text, "Umsatz");
  for (int i = 0; i < 3; ++i) {
    h.hb->press_key(gui::kRootViewport, gui::Key::Z, gui::Modifiers::from_keys(false, true, false));
    h.frame();
  }
  EXPECT_EQ(h.app.cell_edit.text, "Umsatz") << "A1's text came back into B1's edit";
  h.type("!");
  EXPECT_EQ(h.app.cell_edit.text, "Umsatz!");
}

// The bar lays out no more than it can show: a cell's first line, cut where
// even the narrowest characters no longer fit.
TEST(FormulaBar, ShowsTheFirstLineAsFarAsItFits) {
  const std::string long_line(10000, 'i');
  const std::string umlauts = std::string(3000, 'a') + "\xC3\xA4\xC3\xA4";  // "ää" at the cut
  struct Case {
    std::string text;
    float width;
    std::string shown;
  } cases[] = {
      {"kurz", 500, "kurz"},
      {"erste\nzweite", 500, "erste"},
      {long_line, 131, std::string(58, 'i')},  // 131 / (13 * 0.2) + 8 characters
      {umlauts, 7782, std::string(3000, 'a') + "\xC3\xA4"},  // cut between the two, not inside one
      {"", 500, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bar_shown_part(c.text, c.width, 13), c.shown) << c.text.substr(0, 20);
}

// Clicking into the bar on a long text edits all of it, with what is typed
// where the caret went, though the bar showed only its start.
TEST(FormulaBar, ClickingIntoALongTextEditsAllOfIt) {
  ViewHarness h(bar);
  const std::string text = std::string(20000, 'a') + "\nzweite Zeile";
  h.sheet().set_content(0, 0, tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText(text))));
  h.app.doc.recalc();
  h.frame();
  h.click({300, 17});
  ASSERT_TRUE(h.app.cell_edit.open());
  EXPECT_EQ(h.app.cell_edit.text, text);
  h.type("x");
  const std::string& edited = h.app.cell_edit.text;
  EXPECT_EQ(edited.size(), text.size() + 1);
  EXPECT_NE(edited.find('x'), std::string::npos);
  EXPECT_TRUE(edited.ends_with("a\nzweite Zeile"));
}

}  // namespace
}  // namespace tabrix_grid
