// Tables: the grid, rows that grow to fit their text, merged and covered
// cells, spans past the grid, unusable widths; and borders over the fills.

#include "lumivo/pdf/table.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Cell;
using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Row;
using lumivo_model::Table;
using lumivo_pdf::CellBox;

// A span of 0 marks a cell that a neighbour's merge covers, so `cell("", 2), cell("", 0)` is one
// merged pair. The size counts for empty cells too, since even a blank line takes height.
Cell cell(std::string_view text = "", uint16_t col_span = 1, uint16_t row_span = 1, float size = 12) {
  lumivo_model::RunStyle style;
  style.size = size;
  style.font = "Liberation Sans";
  Cell c;
  c.text = lumivo_model::TextBody::from_plain_text(text, style);
  c.col_span = col_span;
  c.row_span = row_span;
  return c;
}

// Every row gets the same stored height, which acts as a minimum: the layout may return a taller
// row when its text needs it.
Table grid(std::vector<float> cols, std::vector<std::vector<Cell>> rows, float height = 30) {
  Table t;
  t.cols = std::move(cols);
  for (auto& cells : rows) t.rows.push_back(Row{height, std::move(cells)});
  return t;
}

// The expected counterpart of a CellBox, in points from the table's top left corner.
struct Box {
  size_t row, col;
  float x, y, w, h;
};

void expect_boxes(const std::vector<CellBox>& got, const std::vector<Box>& want, const char* why) {
  // A differing count ends this helper before the loop can index past `want`; the caller still
  // goes on to its next case.
  ASSERT_EQ(got.size(), want.size()) << why;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].row, want[i].row) << why << " #" << i;
    EXPECT_EQ(got[i].col, want[i].col) << why << " #" << i;
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << why << " #" << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << why << " #" << i;
    EXPECT_NEAR(got[i].w, want[i].w, 1e-3) << why << " #" << i;
    EXPECT_NEAR(got[i].h, want[i].h, 1e-3) << why << " #" << i;
  }
}

TEST(PdfTable, CellBoxes) {
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  // Rows of 30 pt. Three lines of 12 pt text need 3 x 14.4 plus the insets
  // 3.6 above and below; an empty 12 pt cell needs 21.6 and fits.
  const float grown = 3 * 14.4f + 7.2f;
  struct Case {
    Table table;
    std::vector<Box> boxes;
    const char* why;
  };
  // Boxes are expected row by row, from left to right. In the two-row span, five lines would need
  // 5 x 14.4 + 7.2 = 79.2 pt, yet the box stays at 30 + 30 = 60. The span of 5 ends at 10 + 20 +
  // 30 = 60.
  const Case cases[] = {
      {grid({50, 60}, {{cell("a\nb\nc"), cell("x")}, {cell(), cell()}}),
       {{0, 0, 0, 0, 50, grown}, {0, 1, 50, 0, 60, grown}, {1, 0, 0, grown, 50, 30}, {1, 1, 50, grown, 60, 30}},
       "a row grows to its tallest cell, its neighbours with it"},
      {grid({10, 20, 30}, {{cell("", 2), cell("", 0), cell()}}),
       {{0, 0, 0, 0, 30, 30}, {0, 2, 30, 0, 30, 30}},
       "two columns merged; the covered cell is left out"},
      {grid({10, 20, 30}, {{cell("", 5)}}), {{0, 0, 0, 0, 60, 30}}, "a span past the grid ends at its edge"},
      {grid({50}, {{cell("a\nb\nc\nd\ne", 1, 2)}, {cell("", 1, 0)}}), {{0, 0, 0, 0, 50, 60}},
       "a cell spanning two rows does not make them grow"},
      {grid({-10, NAN, 30}, {{cell(), cell(), cell()}}),
       {{0, 0, 0, 0, 0, 30}, {0, 1, 0, 0, 0, 30}, {0, 2, 0, 0, 30, 30}},
       "negative and unusable widths count as 0"},
      {grid({10, 20}, {}), {}, "no rows, nothing"},
  };
  for (const auto& c : cases) expect_boxes(lumivo_pdf::table_cell_boxes(ctx, c.table), c.boxes, c.why);
}

TEST(PdfTable, BordersLieOverFillsAndCoveredCellsAreNeitherFilledNorBordered) {
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  // With the shift by 10 below, the column edges fall at x = 10, 50, 90 and 130, and the row runs
  // from y = 10 to 50.
  Table t = grid({40, 40, 40}, {{cell("", 2), cell("", 0), cell()}}, 40);
  t.rows[0].cells[0].fill = Fill::solid(Color::rgb(255, 0, 0));
  t.rows[0].cells[1].fill = Fill::solid(Color::rgb(0, 255, 0));  // covered: never shown
  t.rows[0].cells[2].fill = Fill::solid(Color::rgb(0, 0, 255));
  t.border.color = Color::rgb(0, 0, 0);
  // Centred on an edge, a width of 2 covers whole pixels, such as 89 to 91 at the edge at 90, so
  // the colours can be compared with tolerance 0.
  t.border.width = 2;
  Canvas canvas(140, 60);
  cairo_translate(canvas.cr(), 10, 10);
  lumivo_pdf::draw_table(ctx, canvas.cr(), t);
  const Pixels p = canvas.pixels();
  EXPECT_TRUE(near(p.at(70, 30), {255, 0, 0, 255}, 0)) << "the merged cell runs over the second column";
  // x = 50 is the grid edge inside the merged cell, where a border would show if the span were
  // ignored.
  EXPECT_TRUE(near(p.at(50, 30), {255, 0, 0, 255}, 0)) << "no border between merged columns";
  EXPECT_TRUE(near(p.at(110, 30), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(near(p.at(90, 30), {0, 0, 0, 255}, 0)) << "the border between the cells, over their fills";
  // The top border does run on across the merged cell, at that same x.
  EXPECT_TRUE(near(p.at(50, 10), {0, 0, 0, 255}, 0));
  bool green = false;
  // Four bytes make a pixel. The red, blue and black drawn here all have a green byte of 0, so a
  // match can only come from the covered cell's fill.
  for (uint32_t i = 0; i < p.rgba.size(); i += 4) green = green || (p.rgba[i] == 0 && p.rgba[i + 1] == 255);
  EXPECT_FALSE(green);
}

}  // namespace
