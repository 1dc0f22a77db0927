// Defined names over the cells of a workbook, as a file holds them and as
// the program opens and computes it: relative parts follow the cell that
// uses the name, INDIRECT reaches names, names over a table's structured
// references read its cells, and rounding to a multiple compares the
// quotient at 15 digits. The fixture is written by tests/tools/lo_names.py
// with openpyxl; the expected values are what that script printed from
// LibreOffice (soffice --headless --convert-to csv), or from gnumeric
// (ssconvert) for the names that wrap round the sheet's edges, which
// LibreOffice does not take round.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/incremental.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/uncomputed.hpp"

namespace tabrix_kern {
namespace {

Workbook open_fixture() {
  std::ifstream in(std::filesystem::path(QUENLOFT_TEST_DATA) / "xlsx" / "names_over_cells.xlsx", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<xlsx::CachedValues> cached;
  auto wb = xlsx::open_xlsx(bytes, cached);
  EXPECT_TRUE(wb.has_value()) << (wb ? "" : wb.error());
  return wb ? std::move(*wb) : Workbook::new_blank();
}

struct Case {
  const char* cell;      // Sheet!A1
  double expected;       // NaN: the error below
  const char* why;
};

const Case kCases[] = {
    // HOURS_PER_DAY = Worksheet!$B1 (row relative), CHARGE_RATE = $B$2,
    // DAILY_CHARGE = HOURS_PER_DAY*CHARGE_RATE, used in C4:C8.
    {"Worksheet!C4", 56.25, "a name's relative row is the using cell's"},
    {"Worksheet!C5", 54.375, "the same name one row further down"},
    {"Worksheet!C6", 48.75, ""},
    {"Worksheet!C7", 52.5, ""},
    {"Worksheet!C8", 41.25, ""},
    // COLUMN_TOTALS = SUM(Worksheet!A$4:A$8): column relative, rows fixed.
    {"Worksheet!B10", 33.75, "a mixed reference's relative column"},
    {"Worksheet!C10", 253.125, "the column of names over names"},
    // LEFT_TWO = Worksheet!XFC1, two columns to the left; ROW_ABOVE =
    // Worksheet!$B1048576, the row above: both wrap round the sheet's edge.
    {"Worksheet!D4", 15, "wrapping round the last column (gnumeric)"},
    {"Worksheet!D8", 11, "(gnumeric)"},
    {"Worksheet!E4", 0, "the empty row above (gnumeric)"},
    {"Worksheet!E5", 7.5, "wrapping round the last row (gnumeric)"},
    {"Worksheet!E8", 7, "(gnumeric)"},
    {"Worksheet!B11", 7.5, "INDIRECT over a defined name"},
    {"Worksheet!B12", 33.75, "an absolute name over an area"},
    {"Sales!F2", 7.5, "a relative name used from another sheet reads its own sheet's row"},
    {"Sales!F3", 0, "names over names from another sheet"},
    // Names over the table SalesTable (A1:C5, heading and totals rows).
    {"Sales!E1", 570.2, "SalesTable[[#Totals],[Commission]]"},
    {"Sales!E2", 570.2, "SUM(SalesTable[Commission])"},
    {"Sales!E3", 5695, "SalesTable[Amount]"},
    {"Sales!E4", 5, "SalesTable[[#All],[Item]]"},
    {"Sales!E5", 6265.2, "SalesTable[[#Data],[Amount]:[Commission]]"},
    // Rounding a hair from a multiple (the formulas stand in column A).
    {"Rounding!B1", 0.0999999999999996, "CEILING.MATH(0.1,0.0999999999999996)"},
    {"Rounding!B2", 0.0999999999999996, "FLOOR.MATH(0.1,0.0999999999999996)"},
    {"Rounding!B3", -0.0999999999999996, "CEILING.MATH(-0.1,0.0999999999999996)"},
    {"Rounding!B4", -0.0999999999999996, "FLOOR.MATH(-0.1,0.0999999999999996,1)"},
    {"Rounding!B5", 0.7, "CEILING.MATH(0.7,0.1)"},
    {"Rounding!B6", 0.7, "FLOOR.MATH(0.7,0.1)"},
    {"Rounding!B7", 1, "CEILING.MATH(1.000000000000004)"},
    {"Rounding!B8", 3, "FLOOR.MATH(2.999999999999996)"},
    {"Rounding!B9", 2, "CEILING.MATH(1.00000000000004): more than a hair"},
    {"Rounding!B10", 2, "FLOOR.MATH(2.99999999999996)"},
    {"Rounding!B11", 10, "CEILING.MATH(9.999999999999993)"},
    {"Rounding!B12", 9, "FLOOR.MATH(9.999999999999993): not whole at 15 digits"},
    {"Rounding!B13", 25.0999999999999, "CEILING.MATH(25,0.0999999999999996)"},
    {"Rounding!B14", 0.0999999999999996, "CEILING(0.1,0.0999999999999996)"},
    {"Rounding!B15", 0.0999999999999996, "FLOOR(0.1,0.0999999999999996)"},
    {"Rounding!B16", 0.0999999999999996, "CEILING.PRECISE(0.1,0.0999999999999996)"},
    {"Rounding!B17", 0.0999999999999996, "FLOOR.PRECISE(0.1,0.0999999999999996)"},
    {"Rounding!B18", 0.0999999999999996, "ISO.CEILING(0.1,0.0999999999999996)"},
};

struct Where {
  std::size_t sheet;
  Pos pos;
};

Where where(const Workbook& wb, std::string_view cell) {
  const auto bang = cell.find('!');
  auto sheet = wb.sheet_index_by_name(cell.substr(0, bang));
  auto pos = parse_pos(cell.substr(bang + 1));
  EXPECT_TRUE(sheet && pos) << cell;
  return {sheet.value_or(0), pos.value_or(Pos{})};
}

void expect_cases(const Workbook& wb, const RecalcResult& result, const char* pass) {
  for (const Case& c : kCases) {
    const Where at = where(wb, c.cell);
    const Value v = cell_value(result, wb, at.sheet, at.pos.row, at.pos.col);
    ASSERT_TRUE(v.is_number()) << pass << " " << c.cell << " (" << c.why << ") is not a number";
    EXPECT_NEAR(v.as_number(), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
        << pass << " " << c.cell << " (" << c.why << ")";
  }
}

TEST(DefinedNames, ComputeAsOtherSpreadsheetsDo) {
  ScopedUiLanguage english(UiLanguage::English);
  const Workbook wb = open_fixture();
  // Every name of the file was read, none is named as lost.
  EXPECT_EQ(wb.names.size(), 13u);
  EXPECT_TRUE(wb.import_codes.empty());
  expect_cases(wb, recalculate_on_large_stack(wb, {}, RecalcClock{}), "full pass");
  // The program's own path: an update of earlier results after edits.
  IncrementalRecalc incremental;
  RecalcResult results;
  incremental.update(wb, results, RecalcClock{});
  expect_cases(wb, results, "update");
}

// An edit of a cell that a relative name reads reaches the cells that use
// the name in that row, and only there.
TEST(DefinedNames, EditUnderRelativeNameUpdatesItsRow) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = open_fixture();
  IncrementalRecalc incremental;
  RecalcResult results;
  incremental.update(wb, results, RecalcClock{});
  const Where b6 = where(wb, "Worksheet!B6");
  wb.sheets[b6.sheet].set_content(b6.pos.row, b6.pos.col, CellContent(Value::number(8)));
  incremental.update(wb, results, RecalcClock{});
  EXPECT_FALSE(incremental.stats().full);
  auto number = [&](const char* cell) {
    const Where at = where(wb, cell);
    return cell_value(results, wb, at.sheet, at.pos.row, at.pos.col).as_number();
  };
  EXPECT_DOUBLE_EQ(number("Worksheet!C6"), 60);
  EXPECT_DOUBLE_EQ(number("Worksheet!C5"), 54.375);
  EXPECT_DOUBLE_EQ(number("Worksheet!D6"), 16);
  EXPECT_DOUBLE_EQ(number("Worksheet!E7"), 8);
  EXPECT_DOUBLE_EQ(number("Worksheet!C10"), 264.375);
}

// A formula that calls what the program lacks (a function not built, a
// name the file does not define) is named among the losses, with its cell,
// so that saving goes to a copy instead of over the file's stored results.
TEST(DefinedNames, UncomputedFormulasAreNamed) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = open_fixture();
  EXPECT_TRUE(wb.uncomputed_formula_cells.empty());
  // The same check the reader runs, over a workbook with such formulas.
  xlsx::LossList losses;
  const Where c4 = where(wb, "Worksheet!C4");
  wb.sheets[c4.sheet].set_content(c4.pos.row, c4.pos.col,
                                  CellContent(*parse_stored_formula("NO_SUCH_NAME*2", false)));
  xlsx::note_uncomputed_formulas(wb, losses);
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0], std::uint8_t(xlsx::ImportLoss::Uncomputed));
  ASSERT_EQ(wb.uncomputed_formula_cells.size(), 1u);
  EXPECT_EQ(wb.uncomputed_formula_cells[0], "Worksheet!C4");
}

}  // namespace
}  // namespace tabrix_kern
