/*
 * Checks cutting a range out of a document and pasting one document into another, using small
 * documents made by the builders. Document::extract_range copies a range into a fragment of its
 * own, while insert_document changes the target in place and returns the position just behind the
 * pasted content. The cases look at how the first and last pasted paragraphs join the text around
 * them, whose style and list win, and when tables are kept, dropped or renumbered.
 * check_invariants gives back a list of problems, so an empty one is the pass.
 */
#include "vantrel/doc/fragment.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;

TEST(Fragment, ExtractInsideOneParagraph) {
  Document src = doc_of({para({run("abc", bold()), run("def")})});
  src.title = "T";
  src.font = "Georgia";
  src.page_width = 500;
  src.margin_left = 10;
  src.footer.push_back(para("f"));
  // Offsets 1 to 5 of "abcdef" cut into both runs: "bc" stays bold and "de" stays plain.
  Document f = src.extract_range({0, 1}, {0, 5});
  EXPECT_EQ(texts(f), (V{"bcde"}));
  ASSERT_EQ(f.body[0].runs.size(), 2u);
  EXPECT_TRUE(f.body[0].runs[0].format.bold);
  EXPECT_FALSE(f.body[0].runs[1].format.bold);
  EXPECT_EQ(f.font, "Georgia");
  EXPECT_EQ(f.page_width, 500);
  EXPECT_EQ(f.margin_left, 10);
  EXPECT_TRUE(f.title.empty());
  EXPECT_TRUE(f.footer.empty());
  EXPECT_EQ(src.body[0].text(), "abcdef") << "the source stays";
}

TEST(Fragment, ExtractKeepsOnlyWholeTables) {
  Document src = doc_with_table();
  Document whole = src.extract_range({0, 0}, {5, 2});
  EXPECT_EQ(whole.tables, src.tables);
  EXPECT_TRUE(whole.body[1].cell);
  EXPECT_TRUE(check_invariants(whole).empty());

  // Starting at the second cell leaves the first one out, so the table is dropped and its other
  // cells become ordinary paragraphs; no paragraph may point to a table the fragment lacks.
  Document part = src.extract_range({2, 0}, {5, 1});
  EXPECT_TRUE(part.tables.empty());
  for (const auto& p : part.body) EXPECT_FALSE(p.cell);

  Document from_first_cell = src.extract_range({1, 0}, {5, 1});
  EXPECT_EQ(from_first_cell.tables.size(), 1u) << "starting at offset 0 of the first cell keeps the table";
  Document inside_first_cell = src.extract_range({1, 1}, {5, 1});
  EXPECT_TRUE(inside_first_cell.tables.empty());

  // Reaching offset 0 of the last cell is enough to count the table as whole, even though none of
  // that cell's text is taken.
  Document ends_in_last_cell = src.extract_range({0, 0}, {4, 0});
  EXPECT_EQ(ends_in_last_cell.tables.size(), 1u);
}

TEST(Fragment, InsertOneParagraphInline) {
  Document d = doc_of({Paragraph::with_style(ParagraphStyle::Heading2, "abcd")});
  Document frag = doc_of({para({run("X"), run("Y", bold())})});
  // The caret ends behind the pasted text in the same paragraph: offset 2 plus the two letters of
  // "XY" gives 4.
  EXPECT_EQ(insert_document(d, {0, 2}, frag), (DocPos{0, 4}));
  EXPECT_EQ(texts(d), (V{"abXYcd"}));
  EXPECT_EQ(d.body[0].style, ParagraphStyle::Heading2);
  EXPECT_EQ(d.body[0].runs.size(), 3u) << "X merges with its plain neighbour";
}

TEST(Fragment, InsertTwoParagraphs) {
  Document d = doc_of({para("xyz")});
  Document frag = doc_of({para("A"), Paragraph::with_style(ParagraphStyle::Heading1, "B")});
  // The split paragraph's head "xy" takes "A" and keeps its own style; its tail "z" joins "B" and
  // takes the heading style of the last pasted paragraph.
  EXPECT_EQ(insert_document(d, {0, 2}, frag), (DocPos{1, 1}));
  EXPECT_EQ(texts(d), (V{"xyA", "Bz"}));
  EXPECT_EQ(d.body[0].style, ParagraphStyle::Normal);
  EXPECT_EQ(d.body[1].style, ParagraphStyle::Heading1);
}

// Where no text of the paragraph stands before them, the pasted paragraphs
// are whole ones: the first keeps its list and style too.
TEST(Fragment, InsertAtAParagraphStartKeepsTheFirstParagraphsKind) {
  Document frag = doc_of({Paragraph::with_style(ParagraphStyle::Heading2, "A"), para("B")});
  frag.body[1].list = ListInfo{};
  const struct {
    Document target;
    DocPos at;
    V texts;
  } rows[] = {{doc_of({para("")}), {0, 0}, V{"A", "B"}}, {doc_of({para("xyz")}), {0, 0}, V{"A", "Bxyz"}}};
  for (const auto& r : rows) {
    Document d = r.target;
    insert_document(d, r.at, frag);
    EXPECT_EQ(texts(d), r.texts);
    EXPECT_EQ(d.body[0].style, ParagraphStyle::Heading2);
    EXPECT_TRUE(d.body[1].list);
    EXPECT_TRUE(check_invariants(d).empty());
  }
  Document list = doc_of({para("one"), para("two")});
  for (std::size_t i = 0; i < 2; ++i) list.body[i].list = ListInfo{ListKind::Numbered, 1};
  Document d = doc_of({para("")});
  insert_document(d, {0, 0}, list);
  ASSERT_TRUE(d.body[0].list);
  EXPECT_EQ(d.body[0].list->kind, ListKind::Numbered);
  EXPECT_EQ(d.body[0].list->level, 1);
}

TEST(Fragment, InsertEndingWithTable) {
  Document d = doc_of({para("xyz")});
  d.tables.push_back(TableDef{{50}, 4});
  d.body.push_back(cell_para("t", 4, 0, 0));
  d.body.push_back(para(""));
  Document frag = doc_of({para("A"), cell_para("c", 1, 0, 0)});
  frag.tables.push_back(TableDef{{80}, 1});
  // A cell cannot take the tail "yz", so the tail becomes a paragraph of its own behind the table
  // and the caret stands at its start.
  EXPECT_EQ(insert_document(d, {0, 1}, frag), (DocPos{2, 0}));
  EXPECT_EQ(texts(d), (V{"xA", "c", "yz", "t", ""}));
  ASSERT_EQ(d.tables.size(), 2u);
  // The fragment's table id 1 is replaced by one above the highest id in use, 4 + 1 = 5, and its
  // definition goes to the end of the list although its cells stand before table 4.
  EXPECT_EQ(d.tables[1].id, 5u);
  EXPECT_EQ(d.body[1].cell->table, 5u);
  EXPECT_TRUE(check_invariants(d).empty());
}

TEST(Fragment, InsertRenumbersEveryTableOnce) {
  Document d = doc_of({para("x"), cell_para("t", 1, 0, 0), para("")});
  d.tables.push_back(TableDef{{50}, 1});
  Document frag = doc_of({cell_para("one", 1, 0, 0), para("mid"), cell_para("two", 2, 0, 0), para("end")});
  frag.tables = {TableDef{{10}, 1}, TableDef{{20}, 2}};
  // Ids 1 and 2 must become 2 and 3 in one go. Renumbering 1 to 2 first and then every 2 to 3
  // would put both tables' cells into table 3.
  insert_document(d, {0, 1}, frag);
  ASSERT_EQ(d.tables.size(), 3u);
  EXPECT_EQ(d.tables[1], (TableDef{{10}, 2}));
  EXPECT_EQ(d.tables[2], (TableDef{{20}, 3}));
  EXPECT_EQ(texts(d), (V{"x", "one", "mid", "two", "end", "t", ""}));
  EXPECT_EQ(d.body[1].cell->table, 2u);
  EXPECT_EQ(d.body[3].cell->table, 3u) << "table 2 of the fragment must not join table 1's new id";
  EXPECT_TRUE(check_invariants(d).empty());
}

TEST(Fragment, InsertIntoCellFlattensTables) {
  Document d = doc_with_table();
  Document frag = doc_of({para("p"), cell_para("c", 1, 0, 0), para("q")});
  frag.tables.push_back(TableDef{{80}, 1});
  // The target position lies in cell row 0, column 1, and tables do not nest, so all three pasted
  // paragraphs take that cell's reference and the fragment's table definition is left out.
  insert_document(d, {2, 1}, frag);
  EXPECT_EQ(d.tables.size(), 1u);
  EXPECT_EQ(texts(d), (V{"before", "a", "bp", "c", "q", "c", "d", "after"}));
  for (std::size_t i = 2; i <= 4; ++i) EXPECT_EQ(d.body[i].cell, (CellRef{1, 0, 1}));
  EXPECT_TRUE(check_invariants(d).empty());
}

TEST(Fragment, CopyPasteRoundTrip) {
  Document src = doc_with_table();
  Document frag = src.extract_range({0, 2}, {5, 3});
  Document target = doc_of({para("[]")});
  insert_document(target, {0, 1}, frag);
  EXPECT_EQ(texts(target), (V{"[fore", "a", "b", "c", "d", "aft]"}));
  EXPECT_TRUE(check_invariants(target).empty());
}

}  // namespace
}  // namespace vantrel_doc
