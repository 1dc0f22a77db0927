#include "tabrix/kern/tools/chart_data.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

std::string reihe(std::size_t n) { return "Reihe " + std::to_string(n); }

Chart chart_over(const char* area) {
  Chart c;
  c.data = *parse_area(area);
  return c;
}

// A household budget: month ends as a date and then as formulas, amounts
// in euros, a header over each column.
struct Budget {
  Workbook wb = workbook_with({"S"});
  RecalcResult results;
  Budget() {
    ScopedUiLanguage german(UiLanguage::German);
    EXPECT_TRUE(set_cell_input(wb, 0, 0, 0, "Monat", 2025));
    EXPECT_TRUE(set_cell_input(wb, 0, 0, 1, "Ausgaben", 2025));
    EXPECT_TRUE(set_cell_input(wb, 0, 1, 0, "31.01.2025", 2025));
    CellStyle euro;
    euro.number_format = SharedText("#,##0 €");
    for (std::uint32_t r = 1; r < 4; ++r) {
      if (r > 1) {
        EXPECT_TRUE(set_cell_input(wb, 0, r, 0, "=MONATSENDE(A" + std::to_string(r) + ";1)", 2025));
      }
      wb.sheets[0].put_cell(r, 1, SheetCell{CellContent(Value::number(2500.0 * r)), euro});
    }
    results = recalculate(wb, RecalcResult{}, RecalcClock{});
  }
  ChartData read(const char* area) const {
    return read_chart_data(chart_over(area), wb, results, 0, wb.sheets[0].used_area(), reihe);
  }
};

// The categories are what the cells show, formula results under the date
// format they imply included; the value format is the first value cell's.
TEST(ChartData, CategoriesAndValueFormatAsTheCellsShowThem) {
  ScopedUiLanguage german(UiLanguage::German);
  const Budget b;
  const ChartData d = b.read("A1:B4");
  EXPECT_EQ(d.categories, (std::vector<std::string>{"31.01.2025", "28.02.2025", "31.03.2025"}));
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].name, "Ausgaben");
  EXPECT_EQ(d.value_format, "#,##0 €");
  EXPECT_EQ(tick_format(d.value_format, 500), "#,##0 €");
}

// One column under a header text: the header names the series and is no
// point of it; one column of numbers alone is "Reihe 1".
TEST(ChartData, TheHeaderOfOneColumnNamesItsSeries) {
  ScopedUiLanguage german(UiLanguage::German);
  const Budget b;
  const ChartData d = b.read("B1:B4");
  EXPECT_TRUE(d.has_header);
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].name, "Ausgaben");
  EXPECT_EQ(d.series[0].values, (std::vector<std::optional<double>>{2500.0, 5000.0, 7500.0}));
  EXPECT_EQ(d.categories, (std::vector<std::string>{"1", "2", "3"}));
  const ChartData plain = b.read("B2:B4");
  ASSERT_EQ(plain.series.size(), 1u);
  EXPECT_EQ(plain.series[0].name, "Reihe 1");
  EXPECT_EQ(plain.series[0].values.size(), 3u);
}

}  // namespace
}  // namespace tabrix_kern
