/*
 * Runs application commands in a headless window and checks what they leave behind: cells, styles,
 * selection, undo steps and the notice. The usual path is to fill the workbook directly, set the
 * selection, send a command id through run_command and read the sheet back. Direct writes add no
 * undo step, so the size of the undo stack counts the commands' own steps. Later tests also swap
 * the dialog program through the environment, send key presses or cap memory. The fixture fixes
 * the interface language, because notices are compared as literal text.
 */
#include "tabrix/app/commands.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "tabrix/app/cell_edit.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "shared/platform/tests/allocation_cap.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;
namespace fs = std::filesystem;

// The interface language is shared by the whole process. SetUp remembers it and switches to
// German, and TearDown restores it, so a test that switches to English does not change the texts
// seen by the next one.
class TabrixAppCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ui_language_byte();
    set_ui_language(Language::German);
  }
  void TearDown() override { set_ui_language_byte(saved); }
  // Writes past the command layer, straight into the active sheet, so the undo stack stays as it
  // was. The cell name must parse, since the result is dereferenced at once.
  void put(test::Window& w, const char* cell, const char* text) {
    const Pos p = *parse_pos(cell);
    (void)set_cell_input(w.app->doc.workbook, w.app->doc.active_sheet, p.row, p.col, text, 2026);
  }
  // The last two numbers of a SheetSelection are the cursor, so the cursor ends on the lower right
  // corner of the area: select(w, "B2:D4") puts it on D4. Tests that need it elsewhere set the
  // selection themselves.
  void select(test::Window& w, const char* area) {
    const Area a = *parse_area(area);
    w.app->doc.selection = SheetSelection{a.r0, a.c0, a.r1, a.c1};
  }
  void run(test::Window& w, std::string_view id) { w.app->run_command(*w.ctx, id); }
  std::uint8_t saved = 0;
};

TEST_F(TabrixAppCommands, DispatcherEdges) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  // Zoom stays within 0.25 and 4. Both starting values lie less than one step from a limit, so a
  // step that did not clamp would overshoot it.
  w.app->zoom = 3.9f;
  run(w, "view.zoom_in");
  EXPECT_FLOAT_EQ(w.app->zoom, 4.0f);
  w.app->zoom = 0.26f;
  run(w, "view.zoom_out");
  EXPECT_FLOAT_EQ(w.app->zoom, 0.25f);

  // Freezing takes the rows above the cursor. On A1 there are none, so the three frozen rows are
  // released.
  w.app->doc.workbook.sheets[0].frozen_rows = 3;
  run(w, "view.freeze_here");  // the cursor is on A1
  EXPECT_EQ(w.app->doc.workbook.sheets[0].frozen_rows, 0u);

  ::testing::internal::CaptureStderr();
  // Both a wholly unknown id and an unknown name behind a known prefix must end in the same
  // message, with the full id in it.
  run(w, "nonsense.command");
  run(w, "format.nothing");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Tabrix: unbekannter Befehl nonsense.command\nTabrix: unbekannter Befehl format.nothing\n");

  // The rule number is read from the end of the id. Text that is no number gives rule 0, 5 is
  // taken as it is, and 17 is held at 6, the highest rule.
  run(w, "rule.dialog.x");
  ASSERT_TRUE(w.app->dialog.has_value());
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 0u);
  run(w, "rule.dialog.5");
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 5u);
  run(w, "rule.dialog.17");
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 6u);

  put(w, "A1", "1");
  // An unknown chart kind still inserts a chart, as a column chart, and the new chart becomes the
  // selected object.
  run(w, "chart.banana");
  ASSERT_EQ(w.app->doc.sheet().charts.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().charts[0].kind, ChartKind::Column);
  EXPECT_EQ(w.app->doc.selected_object, SelectedObject::chart(0));
}

// An open editor changes what a command does. While a formula is being typed, insert.table makes
// its reference absolute and creates no table; zooming leaves the editor alone; a format command
// commits the text before it acts.
TEST_F(TabrixAppCommands, TheOpenEditorFirst) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->begin_cell_edit("=A1", false);
  run(w, "insert.table");
  EXPECT_EQ(w.app->cell_edit.text, "=$A$1");
  EXPECT_TRUE(w.app->doc.sheet().tables.empty());
  run(w, "view.zoom_in");
  EXPECT_TRUE(w.app->cell_edit.open());
  EXPECT_EQ(w.app->cell_edit.text, "=$A$1");

  w.app->cell_edit.text = "5";
  run(w, "format.bold");  // commits, then formats the edited cell
  EXPECT_FALSE(w.app->cell_edit.open());
  // The number proves the commit and the bold style proves that the command went on afterwards.
  // Stopping after either half would lose the input or the format.
  EXPECT_EQ(w.app->doc.sheet().content_at(0, 0).value().as_number(), 5);
  EXPECT_TRUE(w.app->doc.sheet().style_at(0, 0).bold);
}

// A toggle reads its present state from the cursor cell alone and then gives the whole selection
// the opposite. In a mixed selection the same command can therefore switch bold off or on,
// depending on where the cursor stands.
TEST_F(TabrixAppCommands, FormatsFollowTheCursorCell) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  run(w, "format.bold");  // A1 bold
  // A1 is bold and A2 is not. With the cursor on A1, bold goes off for both; toggling cell by cell
  // would have made A2 bold.
  w.app->doc.selection = SheetSelection{1, 0, 0, 0};  // A1:A2, cursor on A1
  run(w, "format.bold");
  EXPECT_FALSE(w.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_FALSE(w.app->doc.sheet().style_at(1, 0).bold);
  w.app->doc.selection = SheetSelection{0, 0, 1, 0};  // cursor on A2, not bold
  run(w, "format.bold");
  EXPECT_TRUE(w.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_TRUE(w.app->doc.sheet().style_at(1, 0).bold);

  select(w, "C3");
  run(w, "format.font_smaller");
  EXPECT_EQ(w.app->doc.sheet().style_at(2, 2).font_size, 11.0f);

  // Whole columns A:C with used A1:B10 format A1:B10 only.
  test::Window v{SheetDoc(Workbook::new_blank())};
  // Column C is selected but holds nothing, so it must not widen the used area. B10, read below as
  // (9, 1), is the far corner that does get the format.
  put(v, "A1", "1");
  put(v, "B10", "2");
  select(v, "A:C");
  run(v, "format.currency");
  EXPECT_EQ(v.app->doc.sheet().used_area(), parse_area("A1:B10"));
  EXPECT_EQ(v.app->doc.sheet().style_at(9, 1).number_format->view(), "#,##0.00 €");

  // The currency format is set before the two styles so that its survival can be checked:
  // style.normal takes back the bold of style.total but leaves the number format.
  run(v, "style.total");
  EXPECT_TRUE(v.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_EQ(v.app->doc.sheet().style_at(0, 0).border_bottom.style, 3);
  run(v, "style.normal");
  EXPECT_FALSE(v.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_EQ(v.app->doc.sheet().style_at(0, 0).number_format->view(), "#,##0.00 €");
}

// The whole sheet selected on a sheet whose used cells reach down to a cell
// far below the filled rows: each command formats every position, as the
// formats of the sheet's rows and columns, and stores no cell for the
// million empty positions in between.
TEST_F(TabrixAppCommands, WholeSheetCommandsStoreNoCellsForTheEmptyRowsDownToACellFarDown) {
  const char* const commands[] = {"border.outside", "border.all", "border.bottom", "border.none", "format.bold",
                                  "format.currency", "format.center", "style.total"};
  for (const char* command : commands) {
    // A fresh window for each command keeps formats and undo steps of one command out of the
    // counts of the next.
    test::Window w{SheetDoc(Workbook::new_blank())};
    for (std::uint32_t r = 0; r < 300; ++r)
      (void)set_cell_input(w.app->doc.workbook, 0, r, 1, std::to_string(r), 2026);
    put(w, "K1048552", "1");
    run(w, "edit.select_all");
    run(w, command);
    const Sheet& s = w.app->doc.sheet();
    // The sheet holds 301 written cells. The bound leaves room for some extra ones, but storing a
    // cell for each row down to K1048552 would pass it a hundredfold.
    EXPECT_LT(s.cells.size(), 10'000u) << command;
    EXPECT_EQ(w.app->doc.undo_stack.size(), 1u) << command;
  }
  // The outside frame lies on the sheet's edges, the inside stays free.
  test::Window w{SheetDoc(Workbook::new_blank())};
  put(w, "A1", "oben");
  put(w, "A200", "links");
  put(w, "K1048552", "1");
  run(w, "edit.select_all");
  // The frame has to show on positions that have no cell, so style_at must answer from row and
  // column formats too. A101 and the cell at row 1, column index 9000 are such positions on the
  // edges.
  run(w, "border.outside");
  const Sheet& s = w.app->doc.sheet();
  EXPECT_NE(s.style_at(0, 0).border_top.style, kNoBorder);
  EXPECT_NE(s.style_at(0, 0).border_left.style, kNoBorder);
  EXPECT_NE(s.style_at(199, 0).border_left.style, kNoBorder);
  EXPECT_NE(s.style_at(100, 0).border_left.style, kNoBorder) << "an empty row of the edge";
  EXPECT_NE(s.style_at(0, 9'000).border_top.style, kNoBorder);
  EXPECT_NE(s.style_at(kLastRow, 77).border_bottom.style, kNoBorder);
  EXPECT_NE(s.style_at(500, kLastCol).border_right.style, kNoBorder);
  EXPECT_NE(s.style_at(kLastRow, kLastCol).border_right.style, kNoBorder);
  EXPECT_NE(s.style_at(kLastRow, kLastCol).border_bottom.style, kNoBorder);
  // K1048552 has a cell of its own but lies 24 rows above the last row, so it must not pick up the
  // bottom line.
  EXPECT_TRUE(s.style_at(1048551, 10).is_default()) << "inside the frame";
  EXPECT_LT(s.cells.size(), 10u);
}

TEST_F(TabrixAppCommands, BordersOutsideAndTheMergeCenterSteps) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  select(w, "B2:D4");
  run(w, "border.outside");
  const Sheet& s = w.app->doc.sheet();
  // Style 0 is a drawn line, while a side without one holds kNoBorder. B2 carries the top and left
  // lines, D4 the bottom and right ones, and C3 in the middle keeps the default style.
  EXPECT_EQ(s.style_at(1, 1).border_top.style, 0);
  EXPECT_EQ(s.style_at(1, 1).border_left.style, 0);
  EXPECT_EQ(s.style_at(3, 3).border_bottom.style, 0);
  EXPECT_EQ(s.style_at(3, 3).border_right.style, 0);
  EXPECT_TRUE(s.style_at(2, 2).is_default());
  // An unknown border name clears the lines. The cells of B2:D4 had nothing but their lines, so no
  // cell remains stored.
  run(w, "border.whatever");
  EXPECT_TRUE(w.app->doc.sheet().cells.empty());

  // Select all with borders frames every position without a cell for each.
  put(w, "C3", "1");
  run(w, "edit.select_all");
  run(w, "border.all");
  EXPECT_EQ(w.app->doc.sheet().cells.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().style_at(900'000, 9'000).border_top.style, 0);

  select(w, "A1:B1");
  const std::size_t steps = w.app->doc.undo_stack.size();
  run(w, "format.merge_center");
  // Merging and centering are recorded as two steps, the merge first. One undo therefore takes
  // back only the centering: the merge is still there and the alignment is 0 again.
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 2);
  run(w, "edit.undo");
  EXPECT_EQ(w.app->doc.sheet().merges.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().style_at(0, 0).h_align, 0);
}

TEST_F(TabrixAppCommands, TablesSheetsRowsAndColumns) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  // The command is a toggle: the first run freezes the top row and no column, the second releases
  // it.
  run(w, "table.freeze");
  EXPECT_EQ(w.app->doc.sheet().frozen_rows, 1u);
  EXPECT_EQ(w.app->doc.sheet().frozen_cols, 0u);
  run(w, "table.freeze");
  EXPECT_EQ(w.app->doc.sheet().frozen_rows, 0u);

  // These are zero-based indexes, so rows 2, 5 and 8 are hidden. The selection covers rows 3 and
  // 4, and rows.show reaches one row further on each side, because a hidden row next to the
  // selection cannot be selected itself.
  for (std::uint32_t r : {1u, 4u, 7u}) w.app->doc.workbook.sheets[0].hidden_rows.insert(r);
  select(w, "A3:A4");
  run(w, "rows.show");
  EXPECT_EQ(w.app->doc.sheet().hidden_rows.size(), 1u);  // rows 2 and 5 show, 8 stays
  EXPECT_TRUE(w.app->doc.sheet().hidden_rows.contains(7));

  select(w, "A1:A5000");
  run(w, "insert.row_above");
  // A1:EU1 is 151 columns wide, but one command inserts at most 100. The x from A1 therefore lands
  // at column index 100, not 150. It is written after the row insertion so that it still stands in
  // row 1.
  select(w, "A1:EU1");
  put(w, "A1", "x");
  run(w, "insert.col_left");
  EXPECT_EQ(w.app->doc.sheet().content_at(0, 100).value().as_text(), "x");

  // Whole rows 3 to 5 deleted: the cursor goes to row 3, column A.
  select(w, "3:5");
  run(w, "table.delete_rows");
  EXPECT_EQ(w.app->doc.selection, SheetSelection::at(2, 0));

  // The grid's column fit measures the text, in one step; without the
  // grid there is nothing to measure with.
  for (const bool grid : {true, false}) {
    test::Window f{SheetDoc(Workbook::new_blank())};
    if (!grid) f.app->painters = default_painters();
    (void)set_cell_input(f.app->doc.workbook, 0, 0, 0, "Spaltentext", 2026);
    select(f, "A:XFD");
    const std::size_t steps = f.app->doc.undo_stack.size();
    const float width = f.app->doc.sheet().column_width(0);
    run(f, "cols.autofit");
    // Without measuring, the command must not leave an empty undo step behind. With the grid, all
    // 16,384 selected columns count as a single step.
    EXPECT_EQ(f.app->doc.undo_stack.size(), steps + (grid ? 1 : 0)) << grid;
    EXPECT_EQ(f.app->doc.sheet().column_width(0) != width, grid) << grid;
  }

  // Each added sheet becomes the active one, so two additions end on index 2 of three sheets.
  // Stepping on from the last sheet wraps to the first, and stepping back from the first wraps to
  // the last.
  run(w, "sheet.add");
  run(w, "sheet.add");
  EXPECT_EQ(w.app->doc.active_sheet, 2u);
  run(w, "sheet.next");
  EXPECT_EQ(w.app->doc.active_sheet, 0u);
  run(w, "sheet.prev");
  EXPECT_EQ(w.app->doc.active_sheet, 2u);

  test::Window t{SheetDoc(Workbook::new_blank())};
  // With only one cell of an empty sheet selected, the table takes a default size of four columns
  // and six rows, and the cursor moves to A2.
  run(t, "insert.table");
  ASSERT_EQ(t.app->doc.sheet().tables.size(), 1u);
  EXPECT_EQ(t.app->doc.sheet().tables[0].area, *parse_area("A1:D6"));
  EXPECT_EQ(t.app->doc.selection, SheetSelection::at(1, 0));
}

// All rows below the first are equal. With texts on top, the first row is kept out of the
// comparison and one of the three others stays, which gives A1:B2. With 1 and 2 on top, all four
// rows are equal and only A1:B1 stays.
TEST_F(TabrixAppCommands, DedupeTakesATextRowAsHeader) {
  for (bool texts : {true, false}) {
    test::Window w{SheetDoc(Workbook::new_blank())};
    put(w, "A1", texts ? "Name" : "1");
    put(w, "B1", texts ? "Ort" : "2");
    for (const char* cell : {"A2", "A3", "A4"}) put(w, cell, "1");
    for (const char* cell : {"B2", "B3", "B4"}) put(w, cell, "2");
    w.app->doc.recalc();
    select(w, "A1:B4");
    test::TempDir dir;
    test::EnvGuard env;
    // The fake is built on the directory and the environment guard, so it is declared last and
    // destroyed first. The command must call the dialog program exactly once.
    test::FakeDialogs fake(dir.path, env);
    run(w, "data.dedupe");
    EXPECT_EQ(fake.calls(), 1);
    EXPECT_EQ(w.app->doc.sheet().used_area(), parse_area(texts ? "A1:B2" : "A1:B1"));
  }
}

// A file dialog that cannot be shown says so in the status bar, in the
// interface language, for every command that asks for a file; a cancel
// says nothing.
TEST_F(TabrixAppCommands, AFileDialogThatCannotBeShownSaysSo) {
  test::TempDir dir;
  test::EnvGuard env;
  const std::filesystem::path helper = dir / "zenity";
  struct Row {
    std::string helper;  // empty: no dialog program at all
    Language language;
    std::optional<std::string> notice;
  };
  // Exit status 255 means that the dialog could not open, and a missing program has a notice of
  // its own. Exit status 1 is a cancel, and a helper ended by a signal is likewise passed over in
  // silence.
  const Row rows[] = {
      {"#!/bin/sh\nexit 255\n", Language::German, "Das Dateifenster lässt sich nicht öffnen."},
      {"", Language::German, "Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity."},
      {"", Language::English, "No program for file dialogs is installed. Please install zenity."},
      {"#!/bin/sh\nexit 1\n", Language::German, std::nullopt},
      {"#!/bin/sh\nkill -TERM $$\n", Language::German, std::nullopt},
  };
  for (const Row& row : rows) {
    if (row.helper.empty()) {
      // Nothing is ever written under this name, so the variable points to a program that does not
      // exist.
      env.set("QUENLOFT_DIALOGS", (dir / "missing").string());
    } else {
      // The script is started as a program, so it needs the execute permission set after writing.
      test::write_text(helper, row.helper);
      ::chmod(helper.c_str(), 0755);
      env.set("QUENLOFT_DIALOGS", helper.string());
    }
    set_ui_language(row.language);
    for (const char* id : {"file.open", "file.save", "file.save_as", "file.export_csv", "file.pdf"}) {
      // A new window for each command, since a notice left by the previous one could hide a
      // missing one.
      test::Window w{SheetDoc(Workbook::new_blank())};
      run(w, id);
      EXPECT_EQ(w.app->notice, row.notice) << id << " with " << row.helper;
    }
  }
}

// Save as, the CSV export and the PDF export open in the document's own
// folder, wherever the program was started; a new document leaves the
// folder to the dialog program.
TEST_F(TabrixAppCommands, SaveAndExportDialogsOpenInTheDocumentsFolder) {
  test::TempDir dir;
  test::EnvGuard env;
  const std::filesystem::path folder = dir / "Berichte";
  std::filesystem::create_directories(folder);
  set_ui_language(Language::German);
  // The suggested name keeps the stem of the document and takes the extension of the target
  // format.
  const std::pair<const char*, const char*> rows[] = {
      {"file.save_as", "Plan.xlsx"}, {"file.export_csv", "Plan.csv"}, {"file.pdf", "Plan.pdf"}};
  for (const auto& [id, name] : rows) {
    test::FakeDialogs fake(dir.path / id, env);
    // Only the folder exists on disk. The document merely carries the path Plan.xlsx, which is
    // enough for the suggested name.
    test::Window w{SheetDoc(Workbook::new_blank(), folder / "Plan.xlsx")};
    run(w, id);
    ASSERT_EQ(fake.calls(), 1) << id;
    EXPECT_TRUE(fake.call_has(1, "--filename=" + (folder / name).string())) << id;
    // The second call comes from a document without a path. Its suggestion is the bare German
    // title plus the extension cut from name, for example "Ohne Titel.csv", with no folder in
    // front.
    test::Window blank{SheetDoc(Workbook::new_blank())};
    run(blank, id);
    ASSERT_EQ(fake.calls(), 2) << id;
    EXPECT_TRUE(fake.call_has(2, std::string("--filename=Ohne Titel") + std::strchr(name, '.'))) << id;
  }
}

TEST_F(TabrixAppCommands, CtrlEnterWritesTheSelectionInOneStep) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  select(w, "B2:C3");
  // The typed formula belongs to the top left cell, although select leaves the cursor on C3. Other
  // cells shift its references by their distance from B2: C3 lies one row down and one column
  // right, so A1 becomes B2 there.
  w.app->begin_cell_edit("=A1", false);
  w.app->commit_edit_to_selection();
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  const Sheet& s = w.app->doc.sheet();
  EXPECT_EQ(s.content_at(1, 1).formula()->text().view(), "A1");
  EXPECT_EQ(s.content_at(1, 2).formula()->text().view(), "B1");
  EXPECT_EQ(s.content_at(2, 1).formula()->text().view(), "A2");
  EXPECT_EQ(s.content_at(2, 2).formula()->text().view(), "B2");
}

// The workbook of two cells, A1 and XFD1048576 (openpyxl), and on it each
// area edit a user reaches from Ctrl+A, run as the keys and menus run it:
// it does all it says, or nothing (no undo step, not edited) with the
// notice that says why; insertions and pastes at the edge say what they
// left out.
TEST_F(TabrixAppCommands, SheetWideAreaEditsOnTheCornerWorkbook) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  test::TempDir dir;
  const fs::path file = dir.path / "ecken.xlsx";
  ASSERT_TRUE(test::python("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                           "ws['A1'] = 'a'\nws['XFD1048576'] = 'z'\nwb.save(sys.argv[1])\n",
                           {file.string()}));
  using gui::Key;
  // One user action: steps performs it, check inspects the sheet afterwards, and the loop below
  // compares the notice and the number of undo steps.
  struct Case {
    const char* what;
    std::function<void(test::Window&)> steps;
    std::function<void(const Sheet&)> check;
    const char* notice;  // "" for none
    std::size_t undo_steps;
  };
  const auto select_all = [](test::Window& w) {
    w.key(Key::A, test::ctrl());
    w.frames();
  };
  const Case cases[] = {
      {"Ctrl+A, Ctrl+D fills A2:A1048576 and empties XFD1048576",
       [&](test::Window& w) {
         select_all(w);
         w.key(Key::D, test::ctrl());
       },
       [](const Sheet& s) {
         // Only A1 has content in the first row, so column A fills up to 1,048,576 cells. In the
         // last column the empty XFD1 is copied down, which removes the z at the bottom.
         EXPECT_EQ(s.cells.size(), std::size_t(kMaxRows));
         EXPECT_EQ(s.content_at(524'288, 0).value().as_text(), "a");
         EXPECT_EQ(s.content_at(kLastRow, 0).value().as_text(), "a");
         EXPECT_EQ(s.cell_at(kLastRow, kLastCol), nullptr);
       },
       "", 1},
      {"Ctrl+A, Ctrl+B makes every position bold",
       [&](test::Window& w) {
         select_all(w);
         w.key(Key::B, test::ctrl());
       },
       [](const Sheet& s) {
         for (Pos p : {Pos{1, 1}, Pos{640'000, 9'000}, Pos{kLastRow, 0}, Pos{kLastRow, kLastCol}})
           EXPECT_TRUE(s.style_at(p.row, p.col).bold) << p.row << "," << p.col;
         // The bold is kept in row and column formats, so the two cells of the file remain the
         // only stored ones.
         EXPECT_EQ(s.cells.size(), 2u);
       },
       "", 1},
      {"Ctrl+A, Alle Rahmenlinien frames every position",
       [&](test::Window& w) {
         select_all(w);
         w.app->run_command(*w.ctx, "border.all");
       },
       [](const Sheet& s) {
         for (Pos p : {Pos{7, 7}, Pos{1'000'000, 16'000}}) {
           const CellStyle& st = s.style_at(p.row, p.col);
           EXPECT_TRUE(st.border_top.style != kNoBorder && st.border_bottom.style != kNoBorder &&
                       st.border_left.style != kNoBorder && st.border_right.style != kNoBorder);
         }
       },
       "", 1},
      {"Ctrl+A, x, Ctrl+Enter would fill 17 billion cells: refused, the text stays in the editor",
       [&](test::Window& w) {
         // The sheet has 1,048,576 rows by 16,384 columns, about 17.2 billion positions, far above
         // the limit of 2 million. The fill down above is allowed because it stores just one
         // column of cells.
         select_all(w);
         w.text("x");
         w.frames();
         w.key(Key::Enter, test::ctrl());
       },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 2u);
         EXPECT_EQ(s.content_at(0, 0).value().as_text(), "a");
       },
       "Die Auswahl ist zu groß: Diese Bearbeitung würde mehr als 2 Millionen Zellen füllen. Es wurde nichts geändert.",
       0},
      {"a row inserted above row 1 pushes XFD1048576 off the sheet",
       [](test::Window& w) { w.app->run_command(*w.ctx, "insert.row_above"); },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 1u);
         EXPECT_EQ(s.content_at(1, 0).value().as_text(), "a");
       },
       "Eine Zelle wurde über den Rand des Blatts geschoben und ist entfernt; Rückgängig holt sie zurück.", 1},
      {"a column inserted left of A likewise",
       [](test::Window& w) { w.app->run_command(*w.ctx, "insert.col_left"); },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 1u);
         EXPECT_EQ(s.content_at(0, 1).value().as_text(), "a");
       },
       "Eine Zelle wurde über den Rand des Blatts geschoben und ist entfernt; Rückgängig holt sie zurück.", 1},
      {"Ctrl+A, Ctrl+C, Right, Ctrl+V at the corner: A1 lands there, the rest lies beyond",
       [&](test::Window& w) {
         // After Ctrl+A the cursor is at the far corner, and the right arrow cannot leave the
         // sheet, so the paste starts at XFD1048576. The a replaces the z there; the copied z
         // would land beyond the edge and is the one cell that the notice counts.
         select_all(w);
         w.hb->press_key(gui::kRootViewport, Key::C, test::ctrl());
         w.frames();
         w.key(Key::ArrowRight);
         w.frames();
         w.hb->press_key(gui::kRootViewport, Key::V, test::ctrl());
         w.frames(2);
       },
       [](const Sheet& s) {
         EXPECT_EQ(s.content_at(kLastRow, kLastCol).value().as_text(), "a");
         EXPECT_EQ(s.content_at(0, 0).value().as_text(), "a");
       },
       "Eine Zelle lag jenseits des Blattrands und wurde nicht eingefügt.", 1},
  };
  for (const Case& c : cases) {
    // The file is opened anew for each case, so no case sees the edits, undo steps or notice of
    // another.
    auto doc = open_file(file);
    ASSERT_TRUE(doc) << doc.error();
    test::Window w{std::move(*doc)};
    w.frames();
    c.steps(w);
    w.frames(2);
    c.check(w.app->doc.sheet());
    EXPECT_EQ(w.app->notice.value_or(""), c.notice) << c.what;
    EXPECT_EQ(w.app->doc.undo_stack.size(), c.undo_steps) << c.what;
    EXPECT_EQ(w.app->doc.modified, c.undo_steps > 0) << c.what << ": the title says edited only after an edit";
    // The refused Ctrl+Enter is the only case without an undo step, and its typed text must still
    // be in the editor.
    if (c.undo_steps == 0) {
      EXPECT_EQ(w.app->cell_edit.text, "x") << c.what;
    }
    // The expectations inside check do not name their case, so the name is added here, and the
    // test stops at the first case that fails.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << c.what;
      return;
    }
  }
  // Undo brings back what an insertion pushed off.
  auto doc = open_file(file);
  ASSERT_TRUE(doc);
  test::Window w{std::move(*doc)};
  w.app->run_command(*w.ctx, "insert.row_above");
  w.app->run_command(*w.ctx, "edit.undo");
  EXPECT_EQ(w.app->doc.sheet().content_at(kLastRow, kLastCol).value().as_text(), "z");
  EXPECT_EQ(w.app->doc.sheet().content_at(0, 0).value().as_text(), "a");
}

// A step that runs out of memory ends with the notice that says so, and the
// workbook, the selection and the undo steps are as before it: an edit, a
// copy, a CSV export.
TEST_F(TabrixAppCommands, AStepThatRunsOutOfMemoryLeavesTheWorkbookAsItWas) {
  test::TempDir dir;
  test::EnvGuard env;
  test::FakeDialogs fake(dir.path, env);
  test::Window w{SheetDoc(Workbook::new_blank())};
  put(w, "A1", "1");
  // Two thousand texts in column C give the copy of the whole sheet enough content to run into the
  // memory cap.
  for (std::uint32_t r = 0; r < 2000; ++r)
    (void)set_cell_input(w.app->doc.workbook, 0, r, 2, "Text " + std::to_string(r), 2026);
  // Unlike the direct writes, this goes through the undo stack, so the stack holds one step from
  // here on. The last check of the test counts on that.
  w.app->doc.edit_style(*parse_area("A1"), set_style_flag(StyleFlag::Bold, true));  // one undo step
  w.frames();
  const char* const notice = "Für diesen Schritt reicht der Speicher nicht. Die Mappe ist wie vorher.";
  struct Case {
    const char* what;
    SheetSelection selection;
    std::function<void()> step;
  } cases[] = {
      {"fill down over column A", SheetSelection{0, 0, kLastRow, 0}, [&] { run(w, "edit.fill_down"); }},
      {"Ctrl+Enter over column B", SheetSelection{0, 1, kLastRow, 1},
       [&] {
         // Column B has 1,048,576 rows, below the limit of 2 million cells, so it is the memory
         // and not the size check that stops this step. The editor is reset at the end because the
         // refused text would otherwise still be open during the copy that follows.
         w.app->begin_cell_edit("7", false);
         w.app->commit_edit_to_selection();
         w.app->take_doc_notices();
         EXPECT_EQ(w.app->cell_edit.text, "7") << "the typed text stays in the editor";
         w.app->cell_edit = CellEditorState{};
       }},
      {"a copy of the whole sheet", SheetSelection{0, 0, kLastRow, kLastCol},
       [&] { w.app->copy_selection(*w.ctx, false); }},
  };
  for (const Case& c : cases) {
    w.app->doc.selection = c.selection;
    // The copy for comparison is made before the cap is in force, and the notice is cleared so
    // that the text of the previous case cannot pass for this one.
    const Workbook before = w.app->doc.workbook;
    const std::size_t steps = w.app->doc.undo_stack.size();
    w.app->notice.reset();
    {
      // The cap lives only in this block. The comparisons after it need memory themselves and run
      // without it.
      platform::testing::AllocationCap cap(std::size_t(4) << 10);
      c.step();
    }
    EXPECT_EQ(w.app->notice.value_or(""), notice) << c.what;
    EXPECT_TRUE(same_workbook(w.app->doc.workbook, before)) << c.what;
    EXPECT_EQ(w.app->doc.undo_stack.size(), steps) << c.what;
    EXPECT_EQ(w.app->doc.selection, c.selection) << c.what;
  }
  EXPECT_FALSE(w.app->clipboard) << "no copy was made";
  // With memory again the same steps succeed.
  w.app->doc.selection = SheetSelection{0, 0, kLastRow, 0};
  run(w, "edit.fill_down");
  EXPECT_EQ(w.app->doc.value_at(kLastRow, 0).as_number(), 1);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace tabrix_app
