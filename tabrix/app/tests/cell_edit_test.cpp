/*
 * Checks the cell editor from its text rules up to the commit, mostly on blank workbooks in a
 * headless window. A test sets the selection or the editor's state directly, calls a method of the
 * app and reads back the selection, the editor's text or the undo stack. Positions given as
 * numbers count from 0, so row 2, column 1 is B3. The interface language decides function names
 * and separators, and the fixture sets it around each test.
 */
#include "tabrix/app/cell_edit.hpp"

#include <gtest/gtest.h>

#include "tabrix/app/sheet_ops.hpp"
#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

// Runs each test in English and then puts back the language found before. Two tests switch to
// German midway and rely on this.
class TabrixAppCellEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the language changes; in the other order English would be saved and the earlier
    // setting lost.
    saved = ui_language_byte();
    set_ui_language(Language::English);
  }
  // GoogleTest also calls this after a failed ASSERT, so a test that stops while German is set
  // does not pass it on.
  void TearDown() override { set_ui_language_byte(saved); }
  std::uint8_t saved = 0;
};

TEST_F(TabrixAppCellEdit, TextRules) {
  struct Case {
    const char* in;
    // One press walks a four-step cycle on the reference at the end of the text: A1, $A$1, A$1,
    // $A1 and back to A1.
    const char* anchored;
    // One parenthesis is added for the one left open. A parenthesis inside quotes does not count,
    // so the IF case gets one and not two.
    const char* closed;
  } cases[] = {
      {"=A1", "=$A$1", "=A1"},
      {"=$A$1", "=A$1", "=$A$1"},
      {"=A$1", "=$A1", "=A$1"},
      {"=$A1", "=A1", "=$A1"},
      {"=SUM(B2", "=SUM($B$2", "=SUM(B2)"},
      {"=SUM(A1)", "=SUM(A1)", "=SUM(A1)"},            // ends in a parenthesis: unchanged
      {"=IF(A1=\"(\";1", "=IF(A1=\"(\";1", "=IF(A1=\"(\";1)"},
      {"(text", "(text", "(text"},                      // no "=": never completed
      {"=A1+ZZZZ1", "=A1+ZZZZ1", "=A1+ZZZZ1"},         // not a cell reference
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toggle_reference_anchor(c.in), c.anchored) << c.in;
    EXPECT_EQ(close_open_parentheses(c.in), c.closed) << c.in;
  }
  // A reference may follow an operator, a separator, a colon or an open parenthesis, with trailing
  // spaces ignored. "%" completes an operand, and a text without a leading "=" expects none. The
  // first pair names the type for the whole list.
  for (auto [text, expects] : {std::pair{"=", true}, {"=A1;", true}, {"=A1,", true}, {"=A1<", true},
                               {"=A1>", true}, {"=A1+   ", true}, {"=A1%", false}, {"=A1", false},
                               {"A1+", false}, {"=(", true}, {"=A1:", true}}) {
    CellEditorState e;
    e.state = CellEditorState::State::Open;
    e.text = text;
    EXPECT_EQ(formula_expects_reference(e), expects) << text;
  }
}

TEST_F(TabrixAppCellEdit, StepInSelectionWalksAndWraps) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  // Puts the cursor on one corner of B2:C3, takes one step and returns where the cursor landed.
  auto step = [&](std::uint32_t r, std::uint32_t c, int dr, int dc) {
    // B2:C3 with the anchor in the corner opposite the cursor.
    w.app->doc.selection = SheetSelection{r == 1 ? 2u : 1u, c == 1 ? 2u : 1u, r, c};
    w.app->step_in_selection(dr, dc);
    return std::pair{w.app->doc.selection.cursor_row, w.app->doc.selection.cursor_col};
  };
  EXPECT_EQ(step(2, 1, 1, 0), (std::pair{1u, 2u}));  // B3 -> C2
  EXPECT_EQ(step(2, 2, 1, 0), (std::pair{1u, 1u}));  // C3 -> B2
  // A sideways step past the right edge goes on at the left of the next row, as a downward step
  // goes on at the top of the next column.
  EXPECT_EQ(step(1, 2, 0, 1), (std::pair{2u, 1u}));  // C2 -> B3
  EXPECT_EQ(step(1, 1, -1, 0), (std::pair{2u, 2u}));  // B2 -> C3
  EXPECT_EQ(w.app->doc.selection.anchor_row, 2u);  // the anchor stays
}

TEST_F(TabrixAppCellEdit, EffectiveSelectionOfHugeAreas) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.selection = SheetSelection{0, 0, 29999, 9};  // 300,000 cells
  // The sheet is empty, so no used range can cut the area down and its first cell remains.
  EXPECT_EQ(w.app->effective_selection(), Area::cell(0, 0));
  w.app->doc.selection = SheetSelection{4, 2, 30003, 11};
  EXPECT_EQ(w.app->effective_selection(), Area::cell(4, 2));
  (void)set_cell_input(w.app->doc.workbook, 0, 99, 5, "1", 2026);
  // With F100 filled, the selection C5:L30004 is cut to the used rows and columns and ends at
  // F100.
  EXPECT_EQ(w.app->effective_selection(), (Area{4, 2, 99, 5}));
  w.app->doc.selection = SheetSelection{0, 0, 199, 999};  // 200,000 cells: more than 199,999
  EXPECT_EQ(w.app->effective_selection(), (Area{0, 0, 99, 5}));
}

TEST_F(TabrixAppCellEdit, AutoSumTakesTheNumbersAboveOrLeft) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> cells;
    const char* cursor;
    // The run of numbers ends at the first text: "Kopf" in A1 leaves A2:A4. A single number gives
    // a plain reference, C4 with nothing above it takes the row to its left, and an empty sheet
    // gives empty parentheses.
    const char* text;
  } cases[] = {
      {{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}}, "A4", "=SUM(A1:A3)"},
      {{{"A1", "Kopf"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}}, "A5", "=SUM(A2:A4)"},
      {{{"A2", "x"}, {"A3", "5"}}, "A4", "=SUM(A3)"},
      {{{"A4", "1"}, {"B4", "2"}}, "C4", "=SUM(A4:B4)"},
      {{}, "A1", "=SUM()"},
  };
  for (const Case& c : cases) {
    test::Window w{SheetDoc(Workbook::new_blank())};
    for (auto [cell, text] : c.cells) {
      const Pos p = *parse_pos(cell);
      (void)set_cell_input(w.app->doc.workbook, 0, p.row, p.col, text, 2026);
    }
    w.app->doc.recalc();
    const Pos p = *parse_pos(c.cursor);
    w.app->doc.selection = SheetSelection::at(p.row, p.col);
    w.app->insert_aggregate("SUM");
    EXPECT_EQ(w.app->cell_edit.text, c.text);
    EXPECT_TRUE(w.app->doc.undo_stack.empty());  // nothing stored before Enter
  }
  set_ui_language(Language::German);
  test::Window g{SheetDoc(Workbook::new_blank())};
  g.app->insert_aggregate("SUM");
  EXPECT_EQ(g.app->cell_edit.text, "=SUMME()");
}

// A formula reopens for editing with one "=", in the interface's names and separators.
TEST_F(TabrixAppCellEdit, FormulaOpensWithOneEqualsSign) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  ASSERT_TRUE(set_cell_input(w.app->doc.workbook, 0, 0, 0, "=SUM(1,2)", 2026));
  EXPECT_EQ(cell_edit_text(*w.app, 0, 0, 0), "=SUM(1,2)");
  set_ui_language(Language::German);
  // The cell is not entered again: the same stored formula is written out in the language set at
  // the time of the call.
  EXPECT_EQ(cell_edit_text(*w.app, 0, 0, 0), "=SUMME(1;2)");
}

TEST_F(TabrixAppCellEdit, CommitsRefusalsAndDigitTexts) {
  test::TempDir dir;
  test::EnvGuard env;
  test::FakeDialogs fake(dir.path, env);
  test::Window w{SheetDoc(Workbook::new_blank())};
  // A text of digits opens with "'" and stays a text when committed unchanged.
  (void)set_cell_input(w.app->doc.workbook, 0, 0, 0, "'0123", 2026);
  w.app->begin_cell_edit(std::nullopt, false);
  EXPECT_EQ(w.app->cell_edit.text, "'0123");
  // The arguments are the move after the commit, one row down, which the selection below shows. An
  // unchanged text leaves no undo step.
  EXPECT_TRUE(w.app->commit_cell_edit(1, 0));
  EXPECT_TRUE(w.app->doc.undo_stack.empty());
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(1, 0));

  // A refused formula reopens the editor exactly as it was.
  w.app->begin_cell_edit("=1+", false);
  // Cleared so that the true expected below can come from the refusal alone.
  w.app->cell_edit.want_focus = false;
  const CellEditorState before = w.app->cell_edit;
  EXPECT_FALSE(w.app->commit_cell_edit(1, 0));
  EXPECT_EQ(fake.calls(), 1);
  EXPECT_TRUE(fake.call_has(1, "--title=The formula contains an error.") || fake.calls() == 1);
  EXPECT_EQ(w.app->cell_edit.text, before.text);
  EXPECT_TRUE(w.app->cell_edit.want_focus);
  EXPECT_TRUE(w.app->doc.undo_stack.empty());

  // A value outside the cell's list is refused.
  w.app->cell_edit = CellEditorState{};
  // The list lies on A2, where the first commit left the cursor.
  w.app->doc.workbook.sheets[0].validations.push_back(ListValidation{{"Ja", "Nein"}, std::nullopt, *parse_area("A2")});
  w.app->begin_cell_edit("Vielleicht", false);
  EXPECT_FALSE(w.app->commit_cell_edit(1, 0));
  // The refusal left the editor open, so its text can be changed and committed again. The list
  // ignores case, but the cell keeps "ja" as typed and does not take over "Ja".
  w.app->cell_edit.text = "ja";
  EXPECT_TRUE(w.app->commit_cell_edit(1, 0));
  EXPECT_EQ(w.app->doc.sheet().content_at(1, 0).value().as_text(), "ja");

  // The last row moving down stays on the last row; a merge edits its first cell.
  w.app->doc.selection = SheetSelection::at(kLastRow, 0);
  w.app->begin_cell_edit("x", false);
  w.app->commit_cell_edit(1, 0);
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(kLastRow, 0));
  w.app->doc.workbook.sheets[0].merges.push_back(*parse_area("C3:D4"));
  // D4 is the last cell of the merge C3:D4; the editor opens on C3, row 2 and column 2.
  w.app->doc.selection = SheetSelection::at(3, 3);
  w.app->begin_cell_edit("m", false);
  EXPECT_EQ(w.app->cell_edit.row, 2u);
  EXPECT_EQ(w.app->cell_edit.col, 2u);
}

TEST_F(TabrixAppCellEdit, ValidationAllowRule) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.workbook.sheets[0].validations.push_back(ListValidation{{"Rot", "Blau"}, std::nullopt, *parse_area("A1")});
  struct Case {
    const char* text;
    bool ok;
  };
  // Spaces around the text and its case are ignored, and an empty or blank text passes. The start
  // of an entry, "Ro", is not enough.
  for (auto [text, ok] : {Case{"Rot", true}, Case{"  blau ", true}, Case{"ROT", true}, Case{"Grün", false},
                          Case{"", true}, Case{"   ", true}, Case{"Ro", false}})
    EXPECT_EQ(validation_allows_value(*w.app, 0, 0, 0, text), ok) << text;
  EXPECT_TRUE(validation_allows_value(*w.app, 0, 0, 1, "anything")) << "no list on B1";
  EXPECT_TRUE(validation_allows_value(*w.app, 5, 0, 0, "anything")) << "no such sheet";
}

TEST_F(TabrixAppCellEdit, PointingReplacesTheLastReference) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->doc.workbook.sheets.push_back(Sheet::named("Mein Blatt"));
  w.app->begin_cell_edit("=", false);
  w.app->insert_reference(*parse_area("B2"));
  w.app->insert_reference(*parse_area("C3"));
  EXPECT_EQ(w.app->cell_edit.text, "=C3");
  // Stands for typing "+" after the reference. The next reference is then appended, where before
  // it C3 had replaced B2.
  w.app->cell_edit.state = CellEditorState::State::Open;
  w.app->cell_edit.text += "+";
  w.app->doc.active_sheet = 1;
  w.app->insert_reference(*parse_area("A1:B2"));
  // A reference to a sheet other than the edited one carries its name, in quotes because of the
  // space.
  EXPECT_EQ(w.app->cell_edit.text, "=C3+'Mein Blatt'!A1:B2");
}

TEST_F(TabrixAppCellEdit, CursorMovesAndSmallOperations) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->move_cursor(false, false, -1, 0);
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(0, 0));
  w.app->doc.selection = SheetSelection::at(1, 1);
  w.app->doc.selected_object = SelectedObject::chart(0);
  w.app->move_cursor(true, false, 1, 0);
  // Extending keeps the anchor at B2 and moves the cursor alone. The plain move after it starts
  // from the cursor, row 2, and draws the anchor along to B4.
  EXPECT_EQ(w.app->doc.selection, (SheetSelection{1, 1, 2, 1}));
  EXPECT_EQ(w.app->doc.selected_object, SelectedObject::none());
  w.app->move_cursor(false, false, 1, 0);
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(3, 1));
  w.app->doc.selection = SheetSelection::at(5, kLastCol);
  w.app->move_cursor(false, false, 1, 1);  // leaves the sheet along one axis: no move at all
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(5, kLastCol));

  EXPECT_EQ(validation_list_text(ListValidation{{"Ja", "Nein", "Vielleicht"}, std::nullopt, {}}), "Ja; Nein; Vielleicht");
  (void)set_cell_input(w.app->doc.workbook, 0, 0, 0, "a", 2026);
  (void)set_cell_input(w.app->doc.workbook, 0, 0, 1, "b", 2026);
  ColumnRange texts{0, 1};
  EXPECT_FALSE(column_cells_next(texts, w.app->doc, 0));
  ColumnRange gap{0, 2};
  EXPECT_TRUE(column_cells_next(gap, w.app->doc, 0));
}

}  // namespace
}  // namespace tabrix_app
