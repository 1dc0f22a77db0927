/*
 * Covers the objects that lie on a sheet: placing tables and charts, mapping chart points to
 * cells, and writing table totals and escaped text as XML. The functions that add an object return
 * its index in the sheet's list, and the tests look it up there. Placement depends on what the
 * sheet already holds, so the order in which objects are added decides where later ones go.
 */
#include "tabrix/kern/workbook/sheet_objects.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/layout.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

TEST(SheetObjects, AddTableReplacesOverlappingTables) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // The new area B2:D5 meets the first table in B2:B3 and misses the second at F1:G2. Only the
  // first is removed, so Other moves to index 0 and the new table gets index 1.
  s.tables = {table("Tabelle 1", *parse_area("A1:B3")), table("Other", *parse_area("F1:G2"))};
  std::size_t i = add_table(wb, 0, *parse_area("B2:D5"), 4);
  EXPECT_EQ(i, 1u);
  ASSERT_EQ(s.tables.size(), 2u);
  EXPECT_EQ(s.tables[0].name, "Other");
  const Table& t = s.tables[1];
  // Not "Tabelle 1", although the table of that name is gone by now: the replaced table still
  // counted when the name was picked.
  EXPECT_EQ(t.name, "Tabelle 2");
  EXPECT_EQ(t.header_rows, 1u);
  EXPECT_TRUE(t.banded);
  EXPECT_TRUE(t.title);
  EXPECT_EQ(t.style, 4);
  EXPECT_FALSE(t.at);
}

TEST(SheetObjects, NamedHeadersBelowEverything) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  auto i = name_table_headers(wb, 0, 6, 4, 0);
  ASSERT_TRUE(i);
  // The six rows include the header row.
  EXPECT_EQ(area_text(wb.sheets[0].tables[*i].area), "A1:D6");
  EXPECT_EQ(shown(wb.sheets[0], 0, 0), "Spalte 1");
  EXPECT_EQ(shown(wb.sheets[0], 0, 3), "Spalte 4");

  Workbook other = workbook_with({"S"});
  other.sheets[0].set_content(9, 2, number(1));
  other.sheets[0].tables.push_back(table("T", Area{10, 0, 13, 1}));
  auto j = name_table_headers(other, 0, 2, 2, 0);
  ASSERT_TRUE(j);
  // The table ending at row 13 reaches further down than the cell in row 9. One row stays empty
  // below it, so the new one starts at 15.
  EXPECT_EQ(other.sheets[0].tables[*j].area.r0, 15u);
}

// Near the last row the table would reach past the sheet: refused, sheet unchanged.
TEST(SheetObjects, NamedHeadersRefusedAtTheSheetEnd) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S"});
  // With one row left free, a new table starts at kLastRow - 2. Six rows would end three past the
  // sheet, while the three rows tried further down end exactly on kLastRow.
  wb.sheets[0].set_content(kLastRow - 4, 0, number(1));
  auto refused = name_table_headers(wb, 0, 6, 4, 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "There is no room for a new table below the existing data.");
  EXPECT_TRUE(wb.sheets[0].tables.empty());
  EXPECT_EQ(wb.sheets[0].cells.size(), 1u);
  // One column more than the sheet has is refused as well, whatever room the rows have.
  EXPECT_FALSE(name_table_headers(wb, 0, 1, kMaxCols + 1, 0));
  auto fits = name_table_headers(wb, 0, 3, 1, 0);
  ASSERT_TRUE(fits);
  EXPECT_EQ(wb.sheets[0].tables[0].area.r1, kLastRow);
}

TEST(SheetObjects, AddChartDefaultsAndLayoutText) {
  Workbook wb = workbook_with({"S"});
  std::size_t i = add_chart(wb, 0, ChartKind::Column, *parse_area("A1:C10"));
  const Chart& c = wb.sheets[0].charts[i];
  // The data ends in column C; D stays free and the chart starts in E.
  EXPECT_EQ(pos_text(c.anchor.row, c.anchor.col), "E1");
  std::string out;
  write_chart_json(out, c);
  EXPECT_EQ(out,
            R"({"kind":"Column","data":{"r0":0,"c0":0,"r1":9,"c1":2},"title":"","legend":true,"by_rows":false,)"
            R"("anchor":{"row":0,"col":4},"at":null,"size":[420.0,280.0]})");
  // Two columns past the data would lie outside the sheet, so the anchor is held at the last
  // column.
  EXPECT_EQ(wb.sheets[0].charts[add_chart(wb, 0, ChartKind::Pie, Area{0, 16382, 3, 16382})].anchor.col, kLastCol);
  EXPECT_EQ(wb.sheets[0].charts[add_chart(wb, 0, ChartKind::Pie, Area{0, 16380, 3, kLastCol})].anchor.col, kLastCol);
}

// A chart over the first columns of a list stands beside the whole list,
// hiding none of its cells, and a second one beside the first; cells below
// the rows it covers do not push it.
TEST(SheetObjects, AChartStandsBesideTheData) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // Fills A1:F13. A chart over A1:B13 must clear column F, not just B, and so starts in H.
  for (std::uint32_t r = 0; r < 13; ++r)
    for (std::uint32_t c = 0; c < 6; ++c) s.set_content(r, c, CellContent(Value::number(r + c)));
  s.set_content(400, 30, CellContent(Value::number(1)));  // far below the chart's rows
  // 420 points of default columns (84) reach from H into L.
  for (auto [data, at] : {std::pair{"A1:B13", "H1"}, std::pair{"F1:F13", "N1"}, std::pair{"A20:A21", "C20"}}) {
    // The charts stay on the sheet between rounds. The first covers H to L (420 / 84 = 5 columns),
    // which pushes the second to N; the third sits in lower rows, clear of both, and lands two
    // columns right of its data.
    const Pos anchor = s.charts[add_chart(wb, 0, ChartKind::Column, *parse_area(data))].anchor;
    EXPECT_EQ(pos_text(anchor.row, anchor.col), at) << data;
  }
}

TEST(SheetObjects, ChartAddressing) {
  Chart c;
  const Area data{1, 1, 9, 9};
  EXPECT_EQ(chart_cell(c, data, 1, 3), (Pos{4, 2}));  // C5
  c.by_rows = true;
  EXPECT_EQ(chart_cell(c, data, 1, 3), (Pos{2, 4}));  // E3
  EXPECT_EQ(chart_line_area(c, data, 1, 1, 3), (Area{2, 2, 2, 4}));
}

TEST(SheetObjects, TableTotals) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // The table is passed directly and never added to the sheet. Its last row, index 9, is the
  // totals row.
  Table t = table("T", *parse_area("A1:C10"));
  s.set_content(9, 0, text("Summe"));
  s.set_content(9, 1, formula("=SUM(B2:B9)"));
  // The returned text also closes the column's XML element: with "/>" for a label or an empty
  // cell, with a full end tag when a formula is nested inside.
  EXPECT_EQ(*write_table_totals(wb, 0, t, 0), " totalsRowLabel=\"Summe\"/>");
  EXPECT_EQ(*write_table_totals(wb, 0, t, 1),
            " totalsRowFunction=\"custom\"><totalsRowFormula>SUM(B2:B9)</totalsRowFormula></tableColumn>");
  EXPECT_EQ(*write_table_totals(wb, 0, t, 2), "/>");
  // A constant number is neither a label nor a formula, so no totals text is produced for it.
  s.set_content(9, 2, number(0));
  EXPECT_FALSE(write_table_totals(wb, 0, t, 2));
}

TEST(SheetObjects, XmlEscape) {
  // Tab and line breaks become character references, since a parser would otherwise turn them into
  // spaces inside an attribute. U+0001 and U+FFFE (the bytes EF BF BE) are not allowed in XML 1.0
  // and are spelled out as _xHHHH_.
  EXPECT_EQ(xml_escape("a&<>\"'\t\n\r\x01z\xEF\xBF\xBE"), "a&amp;&lt;&gt;&quot;'&#9;&#10;&#13;_x0001_z_xFFFE_");
}

}  // namespace
}  // namespace tabrix_kern
