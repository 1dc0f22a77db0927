/*
 * Builds small tables in memory and checks where their cells land, which cell can be edited and in
 * what order a table is painted. The helpers make a shape whose frame starts at (10, 10); tests
 * then change spans, fills or rotation through a reference into that same shape, before they ask
 * for the layout. Expected positions are sums of column widths and row heights added to that
 * corner.
 */
#include "lumivo/canvas/tables.hpp"

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/canvas_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

lm::Cell cell(std::string text, float size = 10) {
  lm::RunStyle st;
  st.font = "DejaVu Sans";
  st.size = size;
  lm::Cell c;
  c.text = lm::TextBody::from_plain_text(text, st);
  return c;
}

// The frame is 150 by 40 whatever the columns and rows add up to, so a test with other sizes gets
// its cells from the table and not from the frame. Every row starts with the same stored height.
lm::Shape table_shape(std::vector<float> cols, std::vector<std::vector<lm::Cell>> rows, float height = 20) {
  lm::Table t;
  t.cols = std::move(cols);
  for (auto& cells : rows) t.rows.push_back({height, std::move(cells)});
  lm::Shape s;
  s.frame = {10, 10, 150, 40};
  s.kind.v = std::move(t);
  return s;
}

class CanvasTables : public CanvasTest {
 protected:
  std::vector<CellRect> rects(const lm::Shape& s, float scale = 1) {
    return table_cell_rects(paint(nullptr, scale), s, std::get<lm::Table>(s.kind.v));
  }
};

TEST_F(CanvasTables, CellsFollowColumnsAndRows) {
  const lm::Shape s = table_shape({100, 50}, {{cell("a"), cell("b")}, {cell("c"), cell("d")}});
  // Each entry is row, column, x, y, width, height. Cell (1, 1) starts at x = 10 + 100 and y = 10
  // + 20.
  const std::vector<CellRect> want = {{0, 0, 10, 10, 100, 20}, {0, 1, 110, 10, 50, 20},
                                      {1, 0, 10, 30, 100, 20}, {1, 1, 110, 30, 50, 20}};
  EXPECT_EQ(rects(s), want);
  EXPECT_EQ(rects(s, 3), want) << "points, whatever the zoom";
}

TEST_F(CanvasTables, RowsGrowToFitTheirText) {
  lm::Shape s = table_shape({100, 50}, {{cell("Hoch", 20), cell("a")}, {cell("c"), cell("d")}});
  const auto r = rects(s);
  // 24 for the line and 3.6 twice make 31.2, more than the stored 20, so the second row starts at
  // 41.2.
  const float needed = 1.2f * 20 + 3.6f + 3.6f;
  EXPECT_NEAR(r[0].h, needed, 1e-3);
  EXPECT_NEAR(r[2].y, 10 + needed, 1e-3) << "the rows below move down";
  EXPECT_FLOAT_EQ(std::get<lm::Table>(s.kind.v).rows[0].height, 20) << "the stored height stays";
}

TEST_F(CanvasTables, SpansMergeCellsAndAreCutAtTheEdges) {
  lm::Shape s = table_shape({100, 50, 30}, {{cell("a"), cell(""), cell("x")}, {cell("c"), cell("d"), cell("")}});
  auto& t = std::get<lm::Table>(s.kind.v);
  t.rows[0].cells[0].col_span = 2;
  // A span of 0 marks a cell covered by a neighbour; it gets no entry in the result.
  t.rows[0].cells[1].col_span = 0;
  t.rows[0].cells[2].row_span = 5;  // beyond the last row
  t.rows[1].cells[2].row_span = 0;
  t.rows[1].cells[1].col_span = 9;  // beyond the last column
  const auto r = rects(s);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], (CellRect{0, 0, 10, 10, 150, 20})) << "one entry of the summed width";
  // x = 10 + 100 + 50 = 160, and a row span of 5 ends with the second row: 20 + 20 = 40.
  EXPECT_EQ(r[1], (CellRect{0, 2, 160, 10, 30, 40})) << "the covered cell still advances x; rows cut";
  // A column span of 9 from column 1 takes in the two columns that exist, 50 + 30 = 80.
  EXPECT_EQ(r[3], (CellRect{1, 1, 110, 30, 80, 20})) << "columns cut at the last one";
}

TEST_F(CanvasTables, MultiRowCellsDoNotGrowRows) {
  // At 20 points the text wraps in the 100-wide column and needs more than one row's 20, yet a
  // cell over two rows leaves both stored heights alone.
  lm::Shape s = table_shape({100}, {{cell("Eine lange Zeile, die umbricht", 20)}, {cell("")}});
  auto& t = std::get<lm::Table>(s.kind.v);
  t.rows[0].cells[0].row_span = 2;
  t.rows[1].cells[0].row_span = 0;
  const auto r = rects(s);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].h, 40);
}

TEST_F(CanvasTables, EditedCellLayout) {
  lm::Shape s = table_shape({100, 50}, {{cell("a"), cell("")}, {cell("c"), cell("d")}});
  auto& t = std::get<lm::Table>(s.kind.v);
  t.rows[0].cells[0].col_span = 2;
  t.rows[0].cells[1].col_span = 0;
  s.rot = 30;
  const auto l = text_edit_layout(paint(), s, CellIndex{1, 1});
  ASSERT_TRUE(l);
  EXPECT_EQ(l->frame_pos, (gui::Vec2{110, 30}));
  EXPECT_EQ(l->frame_size, (gui::Vec2{50, 20}));
  EXPECT_FLOAT_EQ(l->rotation, 0) << "cells are never turned";
  EXPECT_FALSE(text_edit_layout(paint(), s, CellIndex{0, 1})) << "covered by the merge";
  // A row that does not exist gives an empty result, as the covered cell does.
  EXPECT_FALSE(text_edit_layout(paint(), s, CellIndex{5, 0}));
}

TEST_F(CanvasTables, PaintsFillsAndTextsThenBorders) {
  lm::Shape s = table_shape({100, 50}, {{cell("a"), cell("b")}});
  auto& t = std::get<lm::Table>(s.kind.v);
  for (lm::Cell& c : t.rows[0].cells) c.fill = lm::Fill::solid(lm::Color::rgb(250, 0, 0));
  t.border = lm::Line{lm::Color::rgb(0, 0, 250), 2};
  s.rot = 45;
  ImDrawList* dl = frame([&](ImDrawList* d) { paint_table(paint(d), s, t, 1); });
  ASSERT_NE(dl, nullptr);
  const ImU32 red = IM_COL32(250, 0, 0, 255), blue = IM_COL32(0, 0, 250, 255);
  int last_red = -1, first_blue = -1;
  float min_x = 1e9f;
  for (int i = 0; i < dl->VtxBuffer.Size; ++i) {
    const ImDrawVert& v = dl->VtxBuffer[i];
    // Only fully opaque red counts, so fainter vertices at a softened edge do not move min_x.
    if (v.col == red) {
      last_red = i;
      min_x = std::min(min_x, v.pos.x);
    }
    // The mask drops alpha, the top byte, so a border's first vertex counts even if it is
    // transparent. Vertices are appended as shapes are drawn, so a lower index means painted
    // earlier.
    if ((v.col & 0x00FFFFFF) == (blue & 0x00FFFFFF) && first_blue < 0) first_blue = i;
  }
  ASSERT_GE(last_red, 0);
  ASSERT_GE(first_blue, 0);
  EXPECT_LT(last_red, first_blue) << "borders lie over every fill";
  // Turned by 45 degrees about the frame's centre, the left edge would no longer lie at x = 10.
  EXPECT_NEAR(min_x, 10, 0.6) << "the cells are not turned with the shape";
}

}  // namespace
}  // namespace lumivo_canvas::testing
