/*
 * Checks the functions that walk a shape tree: renumbering ids, visiting leaves, listing the
 * places that hold text and collecting the text itself. Small builders make text boxes, nested
 * groups and a table with merged cells, and the expected lists pin down the order of the walk as
 * well as its content. Listing places and collecting text treat covered and empty cells
 * differently, so the same table serves both.
 */
#include "lumivo/edit/walkers.hpp"

#include <gtest/gtest.h>

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;
using lumivo_model::TextBody;

Shape text_box(std::uint64_t id, std::string_view text) {
  Shape s = new_shape("Textfeld", id, {0, 0, 10, 10}, lumivo_model::Kind{lumivo_model::Kind::Geom{}});
  s.text = TextBody::from_plain_text(text, {});
  return s;
}

Shape group_of(std::uint64_t id, std::vector<Shape> members) {
  return new_shape("Gruppe", id, {}, lumivo_model::Kind{lumivo_model::Kind::Group{std::move(members)}});
}

Shape table_2x3() {
  lumivo_model::Table t;
  t.cols = {10, 10, 10};
  t.rows.resize(2);
  const char* texts[2][3] = {{"a", "b\nc", "x"}, {"d", "", "f"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      lumivo_model::Cell cell;
      cell.text = TextBody::from_plain_text(texts[r][c], {});
      t.rows[r].cells.push_back(cell);
    }
  }
  t.rows[0].cells[2].col_span = 0;  // covered by a merge
  t.rows[1].cells[0].row_span = 0;
  Shape s = new_shape("Tabelle", 7, {}, lumivo_model::Kind{t});
  // Text a walker must ignore: for a table only the cells count.
  s.text = TextBody::from_plain_text("own text of the table shape", {});
  return s;
}

TEST(LumivoNewShape, Defaults) {
  const Shape s = new_shape("Rechteck 1", 4, {1, 2, 3, 4}, lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
  EXPECT_EQ(s.name, "Rechteck 1");
  EXPECT_EQ(s.id, 4u);
  EXPECT_TRUE(s.fill.is_none());
  EXPECT_FALSE(s.line.color);
  EXPECT_EQ(s.line.width, 1);
  EXPECT_EQ(s.opacity, 1);
  EXPECT_FALSE(s.text || s.shadow || s.placeholder || s.link || s.locked || s.hidden || s.flip_h);
}

// The counter is raised before each id is given, so 41 yields 42 for the outer group and ends on
// the last id used, not on the next free one.
TEST(LumivoRenumberIds, DepthFirstFromTheCounter) {
  Shape g = group_of(1, {text_box(2, "a"), group_of(3, {text_box(4, "b")})});
  std::uint64_t counter = 41;
  renumber_ids(g, counter);
  EXPECT_EQ(g.id, 42u);
  EXPECT_EQ((*g.children())[0].id, 43u);
  EXPECT_EQ((*g.children())[1].id, 44u);
  EXPECT_EQ((*(*g.children())[1].children())[0].id, 45u);
  EXPECT_EQ(counter, 45u);
}

TEST(LumivoLeaves, VisitedDepthFirst) {
  Shape g = group_of(1, {text_box(2, "a"), group_of(4, {text_box(3, "b")})});
  std::vector<std::uint64_t> visited;
  visit_leaves(g, [&](Shape& s) { visited.push_back(s.id); });
  // The groups' own ids, 1 and 4, are absent because only leaves are visited.
  EXPECT_EQ(visited, (std::vector<std::uint64_t>{2, 3}));
  Shape empty = group_of(9, {});
  visited.clear();
  visit_leaves(empty, [&](Shape& s) { visited.push_back(s.id); });
  EXPECT_TRUE(visited.empty());
}

TEST(LumivoTextPlaces, TablesCellsThenGroupMembers) {
  std::vector<TextPlace> places;
  shape_text_places(table_2x3(), 3, places);
  ASSERT_EQ(places.size(), 6u) << "covered cells too, not the table's own text";
  // Cells are listed row by row, so row 1, column 1 of three columns is index 1 * 3 + 1 = 4. That
  // cell is empty and still counts as a place.
  EXPECT_EQ(places[4], (TextPlace{3, 7, TextTarget::table_cell(1, 1)}));

  places.clear();
  Shape empty_text = text_box(5, "");
  Shape no_text = new_shape("Bild", 6, {}, lumivo_model::Kind{lumivo_model::Kind::Picture{}});
  shape_text_places(group_of(1, {empty_text, no_text}), 0, places);
  // An empty text body is a place, while a shape without a body is not.
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0], (TextPlace{0, 5, TextTarget::shape_text()}));
}

TEST(LumivoCollectShapeTexts, RowsSoftBreaksAndBlanks) {
  std::vector<std::string> texts;
  collect_shape_texts(table_2x3(), texts);
  // Covered cells "x" and "d" vanish together with their tabs, but the empty cell before "f" keeps
  // its tab. The line break inside "b\nc" becomes a space, so each row stays on one line.
  EXPECT_EQ(texts, (std::vector<std::string>{"a\tb c", "\tf"}));

  texts.clear();
  collect_shape_texts(text_box(1, "zwei\vWorte"), texts);
  collect_shape_texts(text_box(2, "   "), texts);
  collect_shape_texts(group_of(3, {text_box(4, "erst"), text_box(5, "dann")}), texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"zwei\nWorte", "erst", "dann"}));
  EXPECT_EQ(soft_breaks_to_newlines("a\u2028b\vc\rd"), "a\nb\nc\rd");
}

}  // namespace
}  // namespace lumivo_edit
