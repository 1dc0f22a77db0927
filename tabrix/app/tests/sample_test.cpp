/*
 * Builds the sample workbook and checks its values, tables, charts and formats under three
 * interface languages, then has LibreOffice convert the saved sample to csv and compares a total
 * and a share. Both tests start from build_sample_workbook() and a SheetDoc around it, whose
 * results are ready without an explicit recalc. Rows and columns are zero-based in the code, while
 * cell names such as E8 count from one.
 */
#include "tabrix/app/sample.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/app/files.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

double at(const SheetDoc& doc, std::size_t sheet, std::string_view cell) {
  // A single cell parses as an area whose first corner is that cell: "E8" gives r0 = 7, c0 = 4.
  // The result is dereferenced unchecked, so the name must be valid.
  auto pos = parse_area(cell);
  return cell_value(doc.results, doc.workbook, sheet, pos->r0, pos->c0).as_number();
}

// The interface language must not change what the sample holds.
class TabrixAppSample : public ::testing::TestWithParam<Language> {};

TEST_P(TabrixAppSample, HoldsTheGermanInputAndItsValues) {
  const std::uint8_t saved = ui_language_byte();
  set_ui_language(GetParam());
  SheetDoc doc(build_sample_workbook());
  // Put back before the first ASSERT, since the language is shared by the whole process and a
  // failed check would otherwise leave it changed for later tests.
  set_ui_language_byte(saved);
  ASSERT_EQ(doc.workbook.sheets.size(), 2u);
  EXPECT_EQ(doc.workbook.sheets[0].name, "Umsatz");
  EXPECT_EQ(doc.workbook.sheets[1].name, "Kosten");
  struct Case {
    std::size_t sheet;
    std::string_view cell;
    // E8 closes both ways: the column totals 90700 + 72150 + 53920 give 216770.
    double value;
  } cases[] = {{0, "E2", 29350}, {0, "E7", 43600}, {0, "B8", 90700},
               {0, "C8", 72150}, {0, "D8", 53920}, {0, "E8", 216770}};
  for (const Case& c : cases) EXPECT_EQ(at(doc, c.sheet, c.cell), c.value) << c.cell;
  // Shares are quotients that binary floating point can't hold exactly, hence a tolerance here and
  // plain equality for the whole amounts above.
  EXPECT_NEAR(at(doc, 1, "C2"), 48000.0 / 78000.0, 1e-12);
  EXPECT_NEAR(at(doc, 1, "C6"), 2800.0 / 78000.0, 1e-12);
  double shares = 0;
  for (auto cell : {"C2", "C3", "C4", "C5", "C6"}) shares += at(doc, 1, cell);
  EXPECT_NEAR(shares, 1.0, 1e-12);

  const Sheet& sales = doc.workbook.sheets[0];
  ASSERT_EQ(sales.tables.size(), 1u);
  EXPECT_EQ(sales.tables[0].name, "Umsatz nach Region");
  EXPECT_EQ(sales.tables[0].style, 1);
  EXPECT_EQ(sales.tables[0].footer_rows, 1u);
  EXPECT_EQ(sales.tables[0].area, *parse_area("A1:E8"));
  ASSERT_EQ(sales.charts.size(), 1u);
  EXPECT_EQ(sales.charts[0].title, "Umsatz je Monat");
  EXPECT_EQ(sales.charts[0].kind, ChartKind::Column);
  // Column 6 is G; the table ends at E, so F stays empty between them.
  EXPECT_EQ(sales.charts[0].anchor, (Pos{0, 6})) << "beside the table, its totals column free";
  EXPECT_EQ(sales.column_width(1), 96.0f);
  EXPECT_EQ(*sales.style_at(7, 1).number_format, "#,##0 €");
  const Sheet& costs = doc.workbook.sheets[1];
  EXPECT_EQ(costs.tables[0].name, "Kosten 1. Halbjahr");
  EXPECT_EQ(costs.tables[0].footer_rows, 0u);
  EXPECT_EQ(costs.charts[0].kind, ChartKind::Donut);
  EXPECT_EQ(costs.charts[0].anchor, (Pos{0, 4}));
  EXPECT_EQ(costs.column_width(0), 120.0f);
  EXPECT_EQ(*costs.style_at(1, 2).number_format, "0.0%");
  EXPECT_FALSE(doc.path.has_value());
  EXPECT_FALSE(doc.modified);
}

INSTANTIATE_TEST_SUITE_P(TabrixAppLanguages, TabrixAppSample, ::testing::Values(Language::German, Language::English, Language::Polish));

// LibreOffice reads the saved sample and computes the same values.
TEST(TabrixAppSampleFile, LibreOfficeAgrees) {
  if (!test::have("soffice")) GTEST_SKIP() << "soffice is missing";
  test::TempDir dir;
  SheetDoc doc(build_sample_workbook());
  ASSERT_TRUE(save_file(doc, dir / "beispiel.xlsx"));
  // The csv filter writes the first sheet; the second one is moved first in a copy.
  SheetDoc costs_first(build_sample_workbook());
  std::swap(costs_first.workbook.sheets[0], costs_first.workbook.sheets[1]);
  // The results were computed for the old sheet order, so they are computed again before saving.
  costs_first.recalc();
  ASSERT_TRUE(save_file(costs_first, dir / "kosten.xlsx"));
  ASSERT_TRUE(test::soffice_convert(dir / "beispiel.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", dir.path, dir / "profile"));
  ASSERT_TRUE(test::soffice_convert(dir / "kosten.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", dir.path, dir / "profile"));
  // Raw values (not formatted) in the csv: the options above ask for them.
  auto field = [](const std::string& csv, int row, int col) {
    // A small csv reader: a quote toggles q, so a comma inside quotes stays in its field, and the
    // quotes themselves are dropped. Lines are split first, so a quoted line break isn't
    // supported. at() throws when the row or column is missing, which fails the test instead of
    // reading past the end.
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(csv);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::string cur;
      bool q = false;
      for (char c : line) {
        if (c == '"') q = !q;
        else if (c == ',' && !q) { f.push_back(cur); cur.clear(); }
        else if (c != '\r') cur += c;
      }
      f.push_back(cur);
      rows.push_back(f);
    }
    return rows.at(std::size_t(row)).at(std::size_t(col));
  };
  const std::string sales = test::read_text(dir / "beispiel.csv");
  const std::string costs = test::read_text(dir / "kosten.csv");
  // Row 7, column 4 is E8, the grand total.
  EXPECT_EQ(std::stod(field(sales, 7, 4)), 216770) << sales;
  // A percentage keeps its sign even unformatted.
  std::string share = field(costs, 1, 2);
  // stod stops at the percent sign, so "61.54%" reads as 61.54 and is scaled to 0.6154, while a
  // plain 0.61538 is taken as it is. 48000 / 78000 lies about 0.000015 from 0.6154, inside the
  // tolerance of 0.00005.
  const double scale = share.ends_with("%") ? 0.01 : 1.0;
  EXPECT_NEAR(std::stod(share) * scale, 0.6154, 5e-5) << costs;
}

}  // namespace
}  // namespace tabrix_app
