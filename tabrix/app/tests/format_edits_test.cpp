/*
 * Applies formatting edits to in-memory workbooks and compares the resulting cells, row and column
 * styles and undo steps with worked-out values. Tests on a SheetDoc set its selection first,
 * because apply_style takes no area and works on that. Style functions are also run alone:
 * apply_named_style and apply_style_patch return a function that changes the CellStyle handed to
 * it. The last test saves a file and reads it back with openpyxl and LibreOffice.
 */
#include "tabrix/app/format_edits.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/app/files.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

// Stretches the used area to `a` by filling just two opposite corners. For A1:E10 only A1 and E10
// exist as cells, which is why bold rows 1:10 are expected to give 2 bold cells, not 50.
void fill_used(Workbook& wb, const Area& a) {
  (void)set_cell_input(wb, 0, a.r0, a.c0, "1", 2026);
  (void)set_cell_input(wb, 0, a.r1, a.c1, "1", 2026);
}

// Counts bold on stored cells only; a position that is bold through its row or column style adds
// nothing, so the three counts of a case stay separate.
std::size_t bold_cells(const Sheet& s) {
  std::size_t n = 0;
  for (const auto& [pos, cell] : s.cells) n += cell.style->bold;
  return n;
}

// Whole rows, columns and the sheet get formats of their own rows and
// columns, not a cell per position; any other area formats each of its
// positions.
TEST(TabrixAppFormatEdits, WholeLinesAndAreas) {
  struct Case {
    const char* why;
    SheetSelection selection;
    std::optional<Area> used;
    std::size_t bold_cells, bold_rows, bold_cols;
    Pos probe;  // a position that shows bold
  };
  // Selections read row, column, row, column from zero with both ends included: {0, 0, 14999, 9}
  // is 15,000 x 10 = 150,000 positions. Column C crosses neither filled corner of A1:E10, hence no
  // bold cell there.
  const Case cases[] = {
      {"select all on an empty sheet", {0, 0, kLastRow, kLastCol}, std::nullopt, 0, 0, kMaxCols, {kLastRow, kLastCol}},
      {"whole column C with used A1:E10", {0, 2, kLastRow, 2}, Area{0, 0, 9, 4}, 0, 0, 1, {900'000, 2}},
      {"whole row 5", {4, 0, 4, kLastCol}, std::nullopt, 0, 1, 0, {4, 16'000}},
      {"whole rows 1:10 over used A1:E10", {0, 0, 9, kLastCol}, Area{0, 0, 9, 4}, 2, 10, 0, {9, 9'000}},
      {"150,000 cells on an empty sheet", {0, 0, 14999, 9}, std::nullopt, 150000, 0, 0, {14999, 9}},
      {"150,000 cells over used A1:E20000", {0, 0, 14999, 9}, Area{0, 0, 19999, 4}, 150000, 0, 0, {14999, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Workbook wb = Workbook::new_blank();
    // Filled before the document takes the workbook, so this setup leaves no undo step and the
    // count of 1 below is the formatting alone.
    if (c.used) fill_used(wb, *c.used);
    SheetDoc doc(std::move(wb));
    doc.selection = c.selection;
    doc.apply_style(set_style_flag(StyleFlag::Bold, true));
    const Sheet& s = doc.workbook.sheets[0];
    EXPECT_EQ(bold_cells(s), c.bold_cells);
    EXPECT_EQ(s.row_styles.size(), c.bold_rows);
    EXPECT_EQ(s.col_styles.size(), c.bold_cols);
    EXPECT_TRUE(s.style_at(c.probe.row, c.probe.col).bold);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
  }
  // An area that is no whole line and would format more empty positions
  // than one edit writes is refused: nothing changes, no step is kept.
  SheetDoc doc(Workbook::new_blank());
  doc.selection = SheetSelection{0, 0, 999'999, 9};
  doc.apply_style(set_style_flag(StyleFlag::Bold, true));
  EXPECT_TRUE(doc.workbook.sheets[0].cells.empty());
  EXPECT_TRUE(doc.undo_stack.empty());
  EXPECT_FALSE(doc.modified);
  EXPECT_TRUE(doc.edit_notice.has_value());
}

TEST(TabrixAppFormatEdits, ClearedFormatsRemoveEmptyCells) {
  SheetDoc doc(Workbook::new_blank());
  doc.selection = SheetSelection{0, 0, 2, 2};
  doc.apply_style(set_fill_color(Rgb{1, 2, 3}));
  EXPECT_EQ(doc.workbook.sheets[0].cells.size(), 9u);
  // Without a fill the nine cells hold neither content nor format. If they stayed, the used area
  // would still reach C3.
  doc.apply_style(set_fill_color(std::nullopt));
  EXPECT_TRUE(doc.workbook.sheets[0].cells.empty());
  EXPECT_FALSE(doc.workbook.sheets[0].used_area().has_value());
  EXPECT_EQ(doc.undo_stack.size(), 2u);  // a change that changes nothing is still a step
}

TEST(TabrixAppFormatEdits, NamedStyles) {
  CellStyle start;
  start.number_format = SharedText("0.00%");
  start.fill_color = Rgb{255, 0, 0};
  start.bold = true;
  start.font_size = 20;
  start.text_color = Rgb{1, 1, 1};
  auto styled = [&](const std::string& name) {
    CellStyle s = start;
    apply_named_style(name)(s);
    return s;
  };
  // An unknown name resets like "normal", and names are case-sensitive: "Good" is unknown while
  // "good" sets a fill. A reset drops everything but the number format.
  for (const char* reset : {"normal", "", "Good", "other"}) {
    SCOPED_TRACE(reset);
    const CellStyle s = styled(reset);
    CellStyle expected;
    expected.number_format = start.number_format;
    EXPECT_EQ(s, expected);
  }
  EXPECT_TRUE(styled("good").bold);
  EXPECT_EQ(styled("good").fill_color, (Rgb{0xC6, 0xEF, 0xCE}));
  EXPECT_EQ(styled("title").fill_color, start.fill_color);
  EXPECT_EQ(styled("title").font_size, 18.0f);
  EXPECT_EQ(styled("heading").border_bottom, (Border{1, {0x2F, 0x7A, 0x4F}}));
  EXPECT_EQ(styled("total").border_bottom, (Border{3, {0x3A, 0x3A, 0x3C}}));
  EXPECT_EQ(styled("total").number_format, start.number_format);
}

TEST(TabrixAppFormatEdits, Decimals) {
  struct Case {
    std::optional<std::string> code;
    Value value;
    int step;
    std::optional<std::string> expected;
  };
  // Both numbers without a code get the same requested count for a given step, so the value itself
  // must supply the decimals: 3.14159 shows five, giving six or four, and 42 shows none, giving
  // one or staying at none. Ten decimals is the ceiling, and a date code comes back unchanged.
  const Case cases[] = {
      {std::nullopt, Value::number(3.14159), +1, "0.000000"},
      {std::nullopt, Value::number(3.14159), -1, "0.0000"},
      {std::nullopt, Value::number(42), +1, "0.0"},
      {std::nullopt, Value::number(42), -1, "0"},
      {"#,##0.00", Value::number(1), +1, "#,##0.000"},
      {"0.0000000000", Value::number(1), +1, "0.0000000000"},
      {"DD.MM.YYYY", Value::number(45000), +1, "DD.MM.YYYY"},
      {std::nullopt, Value(), +1, std::nullopt},
      {"0%", Value::number(0.5), +1, "0.0%"},
  };
  for (const Case& c : cases) {
    const auto view = c.code ? std::optional<std::string_view>(*c.code) : std::nullopt;
    const std::int64_t requested = std::int64_t(number_format_decimals(view)) + c.step;
    EXPECT_EQ(number_format_with_decimals(c.code, requested, c.value), c.expected) << c.code.value_or("General");
  }
}

TEST(TabrixAppFormatEdits, FontStepsAndPatchSizesStayInRange) {
  // An unset size counts as 12, so one step gives 13 or 11. Steps stop at 6 and 96.
  CellStyle s;
  EXPECT_EQ(stepped_font_size(s, +1), 13.0f);
  EXPECT_EQ(stepped_font_size(s, -1), 11.0f);
  s.font_size = 96;
  EXPECT_EQ(stepped_font_size(s, +1), 96.0f);
  s.font_size = 6;
  EXPECT_EQ(stepped_font_size(s, -1), 6.0f);

  // A patch has wider limits than the steps: sizes are held to 1 to 409, and one inside, such as
  // 12.5, is stored unrounded.
  for (auto [given, stored] : {std::pair{1e9, 409.0f}, {-5.0, 1.0f}, {12.5, 12.5f}}) {
    StylePatch p;
    p.font_size = given;
    CellStyle t;
    apply_style_patch(p)(t);
    EXPECT_EQ(t.font_size, stored);
  }
  StylePatch nan;
  // NaN compares false against both limits, so comparisons alone would not catch it; the patch has
  // to leave the size unset.
  nan.font_size = std::nan("");
  CellStyle u;
  apply_style_patch(nan)(u);
  EXPECT_FALSE(u.font_size.has_value());
}


}  // namespace
}  // namespace tabrix_app

namespace tabrix_app {
namespace {

// The formats the edits set survive the workbook writer as other readers see them.
TEST(TabrixAppFormatEdits, EditedFormatsReadBackInOpenpyxlAndLibreOffice) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage de(tabrix_kern::UiLanguage::German);
  SheetDoc doc(tabrix_kern::Workbook::new_blank());
  (void)tabrix_kern::set_cell_input(doc.workbook, 0, 0, 0, "Kopf", 2026);
  (void)tabrix_kern::set_cell_input(doc.workbook, 0, 0, 2, "1234,5", 2026);
  doc.selection = SheetSelection::at(0, 0);
  doc.apply_style(set_style_flag(StyleFlag::Bold, true));
  // B1 gets a fill but no content, so this also shows that an empty formatted cell reaches the
  // file.
  doc.selection = SheetSelection::at(0, 1);
  doc.apply_style(set_fill_color(tabrix_kern::Rgb{0xC6, 0xEF, 0xCE}));
  doc.selection = SheetSelection::at(0, 2);
  doc.apply_style(set_number_format(std::string("#,##0.00 €")));
  doc.edit_merge(*tabrix_kern::parse_area("D1:E1"));
  doc.edit_freeze(1, 0);
  // Width 124 reads back as 17.0 since the file counts widths in characters, and the two list
  // entries come back as one quoted, comma-joined formula.
  doc.edit([](EditScope s) {
    s.workbook.sheets[0].validations.push_back({{"Ja", "Nein"}, std::nullopt, *tabrix_kern::parse_area("F1:F5")});
    s.workbook.sheets[0].col_widths.insert_or_assign(0u, 124.0f);
  });
  const auto file = dir / "formate.xlsx";
  ASSERT_TRUE(save_file(doc, file));
  auto out = test::python(
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "dv = ws.data_validations.dataValidation[0]\n"
      "print(ws['A1'].font.b, ws['B1'].fill.fgColor.rgb[-6:], ws['C1'].number_format, "
      "[str(m) for m in ws.merged_cells.ranges], ws.freeze_panes, dv.formula1, str(dv.sqref), "
      "ws.column_dimensions['A'].width)\n",
      {file.string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "True C6EFCE #,##0.00 € ['D1:E1'] A2 \"Ja,Nein\" F1:F5 17.0\n");
  if (!test::have("soffice")) GTEST_SKIP() << "soffice is missing";
  ASSERT_TRUE(test::soffice_convert(file, "csv", dir.path, dir / "profile"));
  EXPECT_NE(test::read_text(dir / "formate.csv").find("Kopf"), std::string::npos);
}

}  // namespace
}  // namespace tabrix_app
