#include "tabrix/app/commands.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

#include "tabrix/app/cell_edit.hpp"
#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

class TabrixAppCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ui_language_byte();
    set_ui_language(Language::German);
  }
  void TearDown() override { set_ui_language_byte(saved); }
  void put(test::Window& w, const char* cell, const char* text) {
    const Pos p = *parse_pos(cell);
    (void)set_cell_input(w.app->doc.workbook, w.app->doc.active_sheet, p.row, p.col, text, 2026);
  }
  void select(test::Window& w, const char* area) {
    const Area a = *parse_area(area);
    w.app->doc.selection = SheetSelection{a.r0, a.c0, a.r1, a.c1};
  }
  void run(test::Window& w, std::string_view id) { w.app->run_command(*w.ctx, id); }
  std::uint8_t saved = 0;
};

TEST_F(TabrixAppCommands, DispatcherEdges) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  w.app->zoom = 3.9f;
  run(w, "view.zoom_in");
  EXPECT_FLOAT_EQ(w.app->zoom, 4.0f);
  w.app->zoom = 0.26f;
  run(w, "view.zoom_out");
  EXPECT_FLOAT_EQ(w.app->zoom, 0.25f);

  w.app->doc.workbook.sheets[0].frozen_rows = 3;
  run(w, "view.freeze_here");  // the cursor is on A1
  EXPECT_EQ(w.app->doc.workbook.sheets[0].frozen_rows, 0u);

  ::testing::internal::CaptureStderr();
  run(w, "nonsense.command");
  run(w, "format.nothing");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Tabrix: unbekannter Befehl nonsense.command\nTabrix: unbekannter Befehl format.nothing\n");

  run(w, "rule.dialog.x");
  ASSERT_TRUE(w.app->dialog.has_value());
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 0u);
  run(w, "rule.dialog.5");
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 5u);
  run(w, "rule.dialog.17");
  EXPECT_EQ(std::get<dialog::ConditionalRule>(*w.app->dialog).rule, 6u);

  put(w, "A1", "1");
  run(w, "chart.banana");
  ASSERT_EQ(w.app->doc.sheet().charts.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().charts[0].kind, ChartKind::Column);
  EXPECT_EQ(w.app->doc.selected_object, SelectedObject::chart(0));
}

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
  EXPECT_EQ(w.app->doc.sheet().content_at(0, 0).value().as_number(), 5);
  EXPECT_TRUE(w.app->doc.sheet().style_at(0, 0).bold);
}

TEST_F(TabrixAppCommands, FormatsFollowTheCursorCell) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  run(w, "format.bold");  // A1 bold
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
  put(v, "A1", "1");
  put(v, "B10", "2");
  select(v, "A:C");
  run(v, "format.currency");
  EXPECT_EQ(v.app->doc.sheet().used_area(), parse_area("A1:B10"));
  EXPECT_EQ(v.app->doc.sheet().style_at(9, 1).number_format->view(), "#,##0.00 €");

  run(v, "style.total");
  EXPECT_TRUE(v.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_EQ(v.app->doc.sheet().style_at(0, 0).border_bottom.style, 3);
  run(v, "style.normal");
  EXPECT_FALSE(v.app->doc.sheet().style_at(0, 0).bold);
  EXPECT_EQ(v.app->doc.sheet().style_at(0, 0).number_format->view(), "#,##0.00 €");
}

// The whole sheet selected on a sheet whose used cells reach down to a cell
// far below the filled rows: each command changes the filled cells and the
// edges that hold them, and stores no cell for the million empty positions
// in between.
TEST_F(TabrixAppCommands, WholeSheetCommandsStoreNoCellsForTheEmptyRowsDownToACellFarDown) {
  const char* const commands[] = {"border.outside", "border.all", "border.bottom", "border.none", "format.bold",
                                  "format.currency", "format.center", "style.total"};
  for (const char* command : commands) {
    test::Window w{SheetDoc(Workbook::new_blank())};
    for (std::uint32_t r = 0; r < 300; ++r)
      (void)set_cell_input(w.app->doc.workbook, 0, r, 1, std::to_string(r), 2026);
    put(w, "K1048552", "1");
    run(w, "edit.select_all");
    run(w, command);
    const Sheet& s = w.app->doc.sheet();
    EXPECT_LT(s.cells.size(), 10'000u) << command;
    ASSERT_TRUE(s.used_area()) << command;
    EXPECT_EQ(s.used_area()->r1, 1048551u) << command;
    EXPECT_EQ(s.used_area()->c1, 10u) << command;
  }
  // The outside frame still lies on the filled cells of its edges.
  test::Window w{SheetDoc(Workbook::new_blank())};
  put(w, "A1", "oben");
  put(w, "A200", "links");
  put(w, "K1048552", "1");
  run(w, "edit.select_all");
  run(w, "border.outside");
  const Sheet& s = w.app->doc.sheet();
  EXPECT_NE(s.style_at(0, 0).border_top.style, kNoBorder);
  EXPECT_NE(s.style_at(0, 0).border_left.style, kNoBorder);
  EXPECT_NE(s.style_at(199, 0).border_left.style, kNoBorder);
  EXPECT_NE(s.style_at(1048551, 10).border_right.style, kNoBorder);
  EXPECT_NE(s.style_at(1048551, 10).border_bottom.style, kNoBorder);
  EXPECT_EQ(s.style_at(100, 0).border_left.style, kNoBorder) << "no cell stored in an empty row of the edge";
}

TEST_F(TabrixAppCommands, BordersOutsideAndTheMergeCenterSteps) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  select(w, "B2:D4");
  run(w, "border.outside");
  const Sheet& s = w.app->doc.sheet();
  EXPECT_EQ(s.style_at(1, 1).border_top.style, 0);
  EXPECT_EQ(s.style_at(1, 1).border_left.style, 0);
  EXPECT_EQ(s.style_at(3, 3).border_bottom.style, 0);
  EXPECT_EQ(s.style_at(3, 3).border_right.style, 0);
  EXPECT_TRUE(s.style_at(2, 2).is_default());
  run(w, "border.whatever");
  EXPECT_TRUE(w.app->doc.sheet().cells.empty());

  // Select all with borders stays within the used area.
  put(w, "C3", "1");
  run(w, "edit.select_all");
  run(w, "border.all");
  EXPECT_EQ(w.app->doc.sheet().cells.size(), 9u);

  select(w, "A1:B1");
  const std::size_t steps = w.app->doc.undo_stack.size();
  run(w, "format.merge_center");
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 2);
  run(w, "edit.undo");
  EXPECT_EQ(w.app->doc.sheet().merges.size(), 1u);
  EXPECT_EQ(w.app->doc.sheet().style_at(0, 0).h_align, 0);
}

TEST_F(TabrixAppCommands, TablesSheetsRowsAndColumns) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  run(w, "table.freeze");
  EXPECT_EQ(w.app->doc.sheet().frozen_rows, 1u);
  EXPECT_EQ(w.app->doc.sheet().frozen_cols, 0u);
  run(w, "table.freeze");
  EXPECT_EQ(w.app->doc.sheet().frozen_rows, 0u);

  for (std::uint32_t r : {1u, 4u, 7u}) w.app->doc.workbook.sheets[0].hidden_rows.insert(r);
  select(w, "A3:A4");
  run(w, "rows.show");
  EXPECT_EQ(w.app->doc.sheet().hidden_rows.size(), 1u);  // rows 2 and 5 show, 8 stays
  EXPECT_TRUE(w.app->doc.sheet().hidden_rows.contains(7));

  select(w, "A1:A5000");
  run(w, "insert.row_above");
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
    EXPECT_EQ(f.app->doc.undo_stack.size(), steps + (grid ? 1 : 0)) << grid;
    EXPECT_EQ(f.app->doc.sheet().column_width(0) != width, grid) << grid;
  }

  run(w, "sheet.add");
  run(w, "sheet.add");
  EXPECT_EQ(w.app->doc.active_sheet, 2u);
  run(w, "sheet.next");
  EXPECT_EQ(w.app->doc.active_sheet, 0u);
  run(w, "sheet.prev");
  EXPECT_EQ(w.app->doc.active_sheet, 2u);

  test::Window t{SheetDoc(Workbook::new_blank())};
  run(t, "insert.table");
  ASSERT_EQ(t.app->doc.sheet().tables.size(), 1u);
  EXPECT_EQ(t.app->doc.sheet().tables[0].area, *parse_area("A1:D6"));
  EXPECT_EQ(t.app->doc.selection, SheetSelection::at(1, 0));
}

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
  const Row rows[] = {
      {"#!/bin/sh\nexit 255\n", Language::German, "Das Dateifenster lässt sich nicht öffnen."},
      {"", Language::German, "Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity."},
      {"", Language::English, "No program for file dialogs is installed. Please install zenity."},
      {"#!/bin/sh\nexit 1\n", Language::German, std::nullopt},
      {"#!/bin/sh\nkill -TERM $$\n", Language::German, std::nullopt},
  };
  for (const Row& row : rows) {
    if (row.helper.empty()) {
      env.set("QUENLOFT_DIALOGS", (dir / "missing").string());
    } else {
      test::write_text(helper, row.helper);
      ::chmod(helper.c_str(), 0755);
      env.set("QUENLOFT_DIALOGS", helper.string());
    }
    set_ui_language(row.language);
    for (const char* id : {"file.open", "file.save", "file.save_as", "file.export_csv", "file.pdf"}) {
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
  const std::pair<const char*, const char*> rows[] = {
      {"file.save_as", "Plan.xlsx"}, {"file.export_csv", "Plan.csv"}, {"file.pdf", "Plan.pdf"}};
  for (const auto& [id, name] : rows) {
    test::FakeDialogs fake(dir.path / id, env);
    test::Window w{SheetDoc(Workbook::new_blank(), folder / "Plan.xlsx")};
    run(w, id);
    ASSERT_EQ(fake.calls(), 1) << id;
    EXPECT_TRUE(fake.call_has(1, "--filename=" + (folder / name).string())) << id;
    test::Window blank{SheetDoc(Workbook::new_blank())};
    run(blank, id);
    ASSERT_EQ(fake.calls(), 2) << id;
    EXPECT_TRUE(fake.call_has(2, std::string("--filename=Ohne Titel") + std::strchr(name, '.'))) << id;
  }
}

TEST_F(TabrixAppCommands, CtrlEnterWritesTheSelectionInOneStep) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  select(w, "B2:C3");
  w.app->begin_cell_edit("=A1", false);
  w.app->commit_edit_to_selection();
  EXPECT_EQ(w.app->doc.undo_stack.size(), 1u);
  const Sheet& s = w.app->doc.sheet();
  EXPECT_EQ(s.content_at(1, 1).formula()->text().view(), "A1");
  EXPECT_EQ(s.content_at(1, 2).formula()->text().view(), "B1");
  EXPECT_EQ(s.content_at(2, 1).formula()->text().view(), "A2");
  EXPECT_EQ(s.content_at(2, 2).formula()->text().view(), "B2");
}

// A whole column or the whole sheet selected: clearing, typing over with
// Ctrl+Enter, formatting and filling store nothing beyond the used cells.
TEST_F(TabrixAppCommands, WholeSelectionsTouchOnlyTheUsedCells) {
  test::Window w{SheetDoc(Workbook::new_blank())};
  for (std::uint32_t r = 0; r < 30; ++r)
    for (std::uint32_t c = 0; c < 3; ++c)
      (void)set_cell_input(w.app->doc.workbook, 0, r, c, std::to_string(r * 3 + c), 2026);
  w.app->doc.recalc();
  auto stored = [&] { return w.app->doc.sheet().cells.size(); };
  auto whole_column_b = [&] { w.app->doc.selection = SheetSelection{0, 1, kLastRow, 1}; };

  whole_column_b();
  run(w, "edit.clear");
  EXPECT_EQ(stored(), 60u);

  whole_column_b();
  w.app->begin_cell_edit("7", false);
  w.app->commit_edit_to_selection();
  EXPECT_EQ(stored(), 90u);  // rows 1 to 30 of column B, the used rows
  EXPECT_EQ(w.app->doc.value_at(29, 1).as_number(), 7);

  whole_column_b();
  run(w, "edit.fill_down");
  EXPECT_EQ(stored(), 90u);

  w.app->doc.selection = SheetSelection{0, 0, kLastRow, kLastCol};
  run(w, "format.bold");
  EXPECT_EQ(stored(), 90u);
  EXPECT_TRUE(w.app->doc.sheet().style_at(29, 2).bold);
  EXPECT_EQ(w.app->doc.undo_stack.size(), 4u);

  // One more cell far below (the monkey typed there after Ctrl+Down): the
  // same commands reach only the rows holding cells, not a million rows.
  (void)set_cell_input(w.app->doc.workbook, 0, 1'048'000, 0, "far", 2026);
  w.app->doc.recalc();
  whole_column_b();
  w.app->begin_cell_edit("8", false);
  w.app->commit_edit_to_selection();
  EXPECT_EQ(stored(), 92u);
  EXPECT_EQ(w.app->doc.value_at(1'048'000, 1).as_number(), 8);
  whole_column_b();
  run(w, "edit.fill_down");
  EXPECT_EQ(stored(), 92u);
  w.app->doc.selection = SheetSelection{0, 0, kLastRow, kLastCol};
  run(w, "format.italic");
  EXPECT_EQ(stored(), 93u);  // C1048001 is the one position more
  EXPECT_TRUE(w.app->doc.sheet().style_at(1'048'000, 2).italic);
}

}  // namespace
}  // namespace tabrix_app
