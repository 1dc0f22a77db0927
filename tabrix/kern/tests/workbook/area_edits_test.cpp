#include "tabrix/kern/workbook/area_edits.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const Area kSheet{0, 0, kLastRow, kLastCol};

// A workbook of two cells, "a" in A1 and "z" in XFD1048576, as openpyxl
// writes it; none when openpyxl is missing.
std::optional<Workbook> corner_workbook() {
  const fs::path dir = fs::path(::testing::TempDir()) / "area_edits";
  fs::create_directories(dir);
  const fs::path file = dir / "ecken.xlsx";
  const std::string command = "/usr/bin/python3 -c \"import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                              "ws['A1'] = 'a'\nws['XFD1048576'] = 'z'\nwb.save(sys.argv[1])\" '" +
                              file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto read = xlsx::open_xlsx(bytes);
  if (!read) return std::nullopt;
  return std::move(*read);
}

std::string typed_ok(Sheet& sheet, const Area& area, std::string_view text) {
  auto done = set_input_in_area(sheet, area, parse_input(text, 2026));
  return done ? "" : done.error();
}

// Every area edit over the whole sheet of a workbook whose only cells are
// its first and its last: it does all it says, costing what it writes, or
// nothing with the message why, in the interface's language.
TEST(AreaEdits, SheetWideEditsOnTheCornerWorkbook) {
  const std::optional<Workbook> corners = corner_workbook();
  if (!corners) GTEST_SKIP() << "python3-openpyxl is missing";
  ASSERT_EQ(corners->sheets[0].cells.size(), 2u);
  const Border thin{0, {0, 0, 0}};
  struct Case {
    const char* what;
    std::function<std::string(Workbook&)> edit;  // the refusal's message, "" when done
    std::function<void(const Sheet&)> check;
    const char* refusal_de = "";
    const char* refusal_en = "";
  };
  const Case cases[] = {
      {"Ctrl+A, Ctrl+D fills every row of column A and clears the last cell",
       [](Workbook& wb) {
         auto done = fill_series(wb, 0, Area{0, 0, 0, kLastCol}, kSheet);
         return done ? std::string() : done.error();
       },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), std::size_t(kMaxRows));
         for (std::uint32_t r : {1u, 2u, 500'000u, kLastRow}) EXPECT_EQ(shown(s, r, 0), "a") << r;
         EXPECT_EQ(s.cell_at(kLastRow, kLastCol), nullptr);
       }},
      {"Ctrl+A, Ctrl+B makes the whole sheet bold through the columns' formats",
       [](Workbook& wb) {
         auto done = restyle_area(wb.sheets[0], kSheet, [](CellStyle& st) { st.bold = true; });
         return done ? std::string() : done.error();
       },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 2u) << "no cell per position";
         EXPECT_EQ(s.col_styles.size(), std::size_t(kMaxCols));
         for (Pos p : {Pos{0, 0}, Pos{1, 1}, Pos{700'000, 9'000}, Pos{kLastRow, kLastCol}})
           EXPECT_TRUE(s.style_at(p.row, p.col).bold) << p.row << "," << p.col;
       }},
      {"all borders over the whole sheet",
       [&](Workbook& wb) {
         auto done = restyle_area(wb.sheets[0], kSheet, [&](CellStyle& st) {
           st.border_top = st.border_bottom = st.border_left = st.border_right = thin;
         });
         return done ? std::string() : done.error();
       },
       [&](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 2u);
         for (Pos p : {Pos{0, 0}, Pos{12, 34}, Pos{kLastRow, kLastCol}}) {
           const CellStyle& st = s.style_at(p.row, p.col);
           EXPECT_TRUE(st.border_top == thin && st.border_bottom == thin && st.border_left == thin &&
                       st.border_right == thin);
         }
       }},
      {"Ctrl+Enter over the whole sheet is refused: 17 billion cells",
       [](Workbook& wb) { return typed_ok(wb.sheets[0], kSheet, "x"); },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 2u);
         EXPECT_EQ(shown(s, 0, 0), "a");
       },
       "Die Auswahl ist zu groß: Diese Bearbeitung würde mehr als 2 Millionen Zellen füllen. Es wurde nichts geändert.",
       "The selection is too large: this edit would fill more than 2 million cells. Nothing was changed."},
      {"Ctrl+Enter over a whole row fills every cell of it",
       [](Workbook& wb) { return typed_ok(wb.sheets[0], Area{5, 0, 5, kLastCol}, "=A1"); },
       [](const Sheet& s) {
         EXPECT_EQ(s.cells.size(), 2u + kMaxCols);
         EXPECT_EQ(shown(s, 5, 0), "=A1");
         EXPECT_EQ(shown(s, 5, kLastCol), "=XFD1");
       }},
      {"Ctrl+Enter of nothing empties the stored cells only",
       [](Workbook& wb) { return typed_ok(wb.sheets[0], kSheet, ""); },
       [](const Sheet& s) { EXPECT_TRUE(s.cells.empty()); }},
  };
  for (const Case& c : cases) {
    for (UiLanguage language : {UiLanguage::German, UiLanguage::English}) {
      if (language == UiLanguage::English && !*c.refusal_en) continue;  // the message's other language
      ScopedUiLanguage scoped(language);
      Workbook wb = *corners;
      const std::string refusal = c.edit(wb);
      EXPECT_EQ(refusal, language == UiLanguage::German ? c.refusal_de : c.refusal_en) << c.what;
      if (!refusal.empty()) {
        EXPECT_TRUE(wb.sheets[0].cells.same_tree(corners->sheets[0].cells)) << c.what;
      }
      c.check(wb.sheets[0]);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << c.what;
        return;
      }
    }
  }
}

// Inserting a row or a column moves A1 on and drops the cell pushed off the
// last row or column, and says so; a paste at the corner places what fits
// and says how many cells it left out.
TEST(AreaEdits, InsertionsAndAPasteAtTheEdgeOfTheCornerWorkbook) {
  const std::optional<Workbook> corners = corner_workbook();
  if (!corners) GTEST_SKIP() << "python3-openpyxl is missing";
  for (Axis axis : {Axis::Rows, Axis::Columns}) {
    Workbook wb = *corners;
    ShiftReport report;
    ASSERT_TRUE(shift_cells(wb, 0, axis, 0, 1, &report));
    const Sheet& s = wb.sheets[0];
    EXPECT_EQ(s.cells.size(), 1u);
    EXPECT_EQ(axis == Axis::Rows ? shown(s, 1, 0) : shown(s, 0, 1), "a");
    EXPECT_EQ(report.pushed_off, 1u);
  }
  {
    ScopedUiLanguage german(UiLanguage::German);
    EXPECT_EQ(pushed_off_message(1),
              "Eine Zelle wurde über den Rand des Blatts geschoben und ist entfernt; Rückgängig holt sie zurück.");
  }
  {
    ScopedUiLanguage english(UiLanguage::English);
    EXPECT_EQ(pushed_off_message(3), "3 cells were pushed past the edge of the sheet and removed; Undo brings them back.");
  }

  // Ctrl+A, Ctrl+C, then a paste on the last cell: A1 lands there, the last
  // cell's copy would lie beyond the sheet.
  Workbook wb = *corners;
  const CellClip clip = copy_cells(wb, 0, kSheet, {});
  PasteReport report;
  const Area written =
      paste_cells(wb, 0, Area::cell(kLastRow, kLastCol), clip, PasteMode::All, {}, 0, &report);
  EXPECT_EQ(written, Area::cell(kLastRow, kLastCol));
  EXPECT_EQ(shown(wb.sheets[0], kLastRow, kLastCol), "a");
  EXPECT_EQ(report.left_out, 1u);
  EXPECT_FALSE(report.refused);
  // A column of four pasted as text at B1048575 leaves two out.
  std::uint64_t left_out = 0;
  paste_text(wb, 0, kLastRow - 1, 1, "1\n2\n3\n4", 2026, &left_out);
  EXPECT_EQ(left_out, 2u);
  EXPECT_EQ(shown(wb.sheets[0], kLastRow, 1), "2");
  ScopedUiLanguage german(UiLanguage::German);
  EXPECT_EQ(paste_left_out_message(1), "Eine Zelle lag jenseits des Blattrands und wurde nicht eingefügt.");
  EXPECT_EQ(paste_left_out_message(2), "2 Zellen lagen jenseits des Blattrands und wurden nicht eingefügt.");
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_EQ(paste_left_out_message(2), "2 cells lay beyond the edge of the sheet and were not pasted.");
}

// Formats of whole rows and columns: a row's beats a column's, a cell's
// beats both; formatting whole columns gives the positions that show a
// row's format cells of their own, and clearing formats takes the lines'
// formats away.
TEST(AreaEdits, RowAndColumnFormats) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(2, 2, number(1));
  const auto bold = [](CellStyle& st) { st.bold = true; };
  const auto yellow = [](CellStyle& st) { st.fill_color = Rgb{255, 255, 0}; };
  ASSERT_TRUE(restyle_area(s, Area{3, 0, 3, kLastCol}, yellow));  // row 4 yellow
  ASSERT_TRUE(restyle_area(s, Area{0, 1, kLastRow, 2}, bold));    // columns B:C bold
  EXPECT_EQ(s.row_styles.size(), 1u);
  EXPECT_EQ(s.col_styles.size(), 2u);
  EXPECT_TRUE(s.style_at(900, 1).bold);
  EXPECT_FALSE(s.style_at(900, 3).bold);
  EXPECT_TRUE(s.style_at(2, 2).bold) << "the stored cell";
  const CellStyle& crossing = s.style_at(3, 1);
  EXPECT_TRUE(crossing.bold && crossing.fill_color) << "row 4 in column B: both";
  EXPECT_TRUE(s.style_at(3, 7).fill_color && !s.style_at(3, 7).bold);
  EXPECT_EQ(s.cells.size(), 3u) << "B4 and C4 got cells of their own";
  // Typing into a formatted row keeps its format.
  ASSERT_TRUE(set_cell_input(wb, 0, 3, 9, "7", 2026));
  EXPECT_TRUE(s.style_at(3, 9).fill_color);
  // A partial area of a bold column: explicit cells.
  ASSERT_TRUE(restyle_area(s, Area{10, 1, 11, 1}, [](CellStyle& st) { st.bold = false; }));
  EXPECT_FALSE(s.style_at(10, 1).bold);
  EXPECT_TRUE(s.style_at(12, 1).bold);
  // Clearing the formats of the whole sheet leaves no format anywhere.
  clear_range(wb, 0, Area{0, 0, kLastRow, kLastCol}, false, true);
  EXPECT_TRUE(s.row_styles.empty());
  EXPECT_TRUE(s.col_styles.empty());
  for (const auto& [pos, cell] : s.cells) EXPECT_TRUE(cell.style.is_default()) << pos.row << "," << pos.col;
  EXPECT_EQ(s.cells.size(), 2u) << "the values stay";
  // Formatting every empty position of a large area that is no whole line is refused.
  auto refused = restyle_area(s, Area{0, 0, 999'999, 9}, yellow);
  EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace tabrix_kern
