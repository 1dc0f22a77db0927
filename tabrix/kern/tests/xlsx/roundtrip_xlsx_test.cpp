// A workbook saved by the writer opens with what it held.

#include <gtest/gtest.h>

#include "../workbook/test_util.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using tabrix_kern::testing::formula;
using tabrix_kern::testing::number;
using tabrix_kern::testing::shown;
using tabrix_kern::testing::text;

TEST(XlsxRoundTrip, WriterOutputOpens) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Übersicht"));
  wb.sheets.push_back(Sheet::named("Zweites"));
  Sheet& s = wb.sheets[0];
  CellStyle bold;
  bold.bold = true;
  bold.fill_color = Rgb{1, 2, 3};
  bold.number_format = SharedText("0.00");
  s.put_cell(0, 0, SheetCell{text("Name"), bold});
  s.put_cell(1, 0, SheetCell{number(2.5), {}});
  s.put_cell(2, 0, SheetCell{formula("=A2*2+SUM(Zweites!A1:A3)"), {}});
  s.put_cell(3, 0, SheetCell{formula("=LET(x,2,x*3)"), {}});
  s.put_cell(4, 0, SheetCell{formula("=XLOOKUP(1,A1:A3,A1:A3)"), {}});
  s.put_cell(5, 0, SheetCell{text("line\nbreak _x0041_"), {}});
  s.merges.push_back(Area{6, 0, 6, 2});
  s.links.insert_or_assign(Pos{0, 1}, SharedText("https://example.com/x?a=1&b=2"));
  s.notes.insert_or_assign(Pos{1, 1}, SharedText("Notiz"));
  s.frozen_rows = 1;
  s.show_gridlines = false;
  s.col_widths.insert_or_assign(1, 120.0f);
  s.row_heights.insert_or_assign(3, 40.0f);
  s.hidden_cols.insert(4);
  s.validations.push_back(ListValidation{{"Ja", "Nein"}, std::nullopt, Area{0, 3, 9, 3}});
  Table t;
  t.name = "Tabelle 1";
  t.area = Area{10, 0, 12, 1};
  t.header_rows = 1;
  t.style = 4;
  s.tables.push_back(t);
  Chart c;
  c.kind = ChartKind::Pie;
  c.data = Area{0, 0, 4, 0};
  c.title = "Anteile";
  c.anchor = Pos{2, 5};
  c.size = {300.0f, 200.0f};
  s.charts.push_back(c);
  wb.sheets[1].put_cell(0, 0, SheetCell{number(1), {}});
  wb.names.push_back(DefinedName{"Steuer", *parse_formula("=Zweites!$A$1", false)});

  RecalcView results;
  results.computed = [](const CellKey&) -> const Value* { return nullptr; };
  results.spill_area = [](const CellKey&) -> std::optional<Area> { return std::nullopt; };
  auto saved = save_xlsx(wb, results);
  ASSERT_TRUE(saved) << saved.error();
  auto back = testing::open(saved->bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->sheets.size(), 2u);
  const Sheet& r = back->sheets[0];
  EXPECT_EQ(r.name, "Übersicht");
  EXPECT_TRUE(back->import_codes.empty());
  for (std::uint32_t row = 0; row < 6; ++row) EXPECT_EQ(shown(r, row, 0), shown(s, row, 0)) << row;
  EXPECT_EQ(r.style_at(0, 0), bold);
  EXPECT_EQ(r.merges, s.merges);
  EXPECT_EQ(r.links.get(Pos{0, 1})->view(), "https://example.com/x?a=1&b=2");
  EXPECT_EQ(r.notes.get(Pos{1, 1})->view(), "Notiz");
  EXPECT_EQ(r.frozen_rows, 1u);
  EXPECT_FALSE(r.show_gridlines);
  EXPECT_EQ(*r.col_widths.get(1), 120.0f);
  EXPECT_EQ(*r.row_heights.get(3), 40.0f);
  EXPECT_TRUE(r.hidden_cols.contains(4));
  EXPECT_EQ(r.validations, s.validations);
  EXPECT_EQ(r.tables, s.tables);  // from the layout part
  EXPECT_EQ(r.charts, s.charts);
  ASSERT_EQ(back->names.size(), 1u);
  EXPECT_EQ(back->names[0].formula.text().view(), "Zweites!$A$1");
}

}  // namespace
}  // namespace tabrix_kern::xlsx
