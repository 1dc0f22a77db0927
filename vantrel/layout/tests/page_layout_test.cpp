#include "vantrel/layout/page_layout.hpp"

#include <gtest/gtest.h>

#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using testing::lay;
using testing::para;
using vantrel_doc::Document;
using vantrel_doc::ListKind;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphList;
using vantrel_doc::ParagraphStyle;

std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "word" + std::to_string(i % 10) + " ";
  return s;
}

Document many(int paragraphs, int words_each = 40) {
  Document d;
  d.body.clear();
  for (int i = 0; i < paragraphs; ++i) d.body.push_back(para(words(words_each)));
  return d;
}

TEST(ListLabels, FormsByLevelAndCounters) {
  std::array<std::uint32_t, 9> c{};
  EXPECT_EQ(list_label_text(ListKind::Numbered, 0, c), "1.");
  EXPECT_EQ(list_label_text(ListKind::Numbered, 1, c), "a.");
  EXPECT_EQ(list_label_text(ListKind::Numbered, 2, c), "i.");
  EXPECT_EQ(list_label_text(ListKind::Numbered, 3, c), "1.");
  EXPECT_EQ(list_label_text(ListKind::Bullet, 1, c), "\u25E6");
  EXPECT_EQ(list_label_text(ListKind::Numbered, 0, c), "2.") << "deeper counters were reset";
  std::array<std::uint32_t, 9> d{};
  std::string last;
  for (int i = 0; i < 27; ++i) last = list_label_text(ListKind::Numbered, 1, d);
  EXPECT_EQ(last, "a.") << "z is followed by a";
  std::array<std::uint32_t, 9> r{};
  r[2] = 1993;
  EXPECT_EQ(list_label_text(ListKind::Numbered, 2, r), "mcmxciv.");
  std::array<std::uint32_t, 9> deep{};
  EXPECT_EQ(list_label_text(ListKind::Numbered, 12, deep), "i.") << "levels past 8 behave as 8";
  EXPECT_EQ(deep[8], 1u);
}

TEST(ListLabels, WordFilesShowTheirOwnNumberForms) {
  using vantrel_doc::ListInfo;
  using vantrel_doc::NumberFormat;
  std::array<std::uint32_t, 9> c{};
  struct Row {
    ListInfo list;
    const char* label;
  } rows[] = {
      {{ListKind::Numbered, 0, NumberFormat::Decimal, "%1"}, "1"},
      {{ListKind::Numbered, 0, NumberFormat::UpperLetter, "%1)"}, "B)"},
      {{ListKind::Numbered, 1, NumberFormat::UpperRoman, "(%2)"}, "(I)"},
      {{ListKind::Numbered, 1, NumberFormat::LowerLetter, "%1.%2"}, "2.b"},
      {{ListKind::Numbered, 0, NumberFormat::LowerRoman, {}}, "iii."},
      {{ListKind::Numbered, 0, NumberFormat::None, {}}, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(list_label_text(r.list, c), r.label);
}

TEST(ListLabels, WordFileLevelsCountFromTheirStartValues) {
  using vantrel_doc::ListInfo;
  using vantrel_doc::NumberFormat;
  auto item = [](std::uint8_t level, const char* pattern, std::uint32_t start0, std::uint32_t start1,
                 NumberFormat f = NumberFormat::Decimal) {
    ListInfo l{ListKind::Numbered, level, f, pattern};
    l.starts[0] = start0;
    l.starts[1] = start1;
    return l;
  };
  struct Row {
    ListInfo list;
    const char* label;
  };
  const std::vector<std::vector<Row>> lists = {
      {{item(0, "%1.", 5, 1), "5."}, {item(0, "%1.", 5, 1), "6."}, {item(1, "%1.%2", 5, 0), "6.0"},
       {item(1, "%1.%2", 5, 0), "6.1"}, {item(0, "%1.", 5, 1), "7."}, {item(1, "%1.%2", 5, 0), "7.0"}},
      // A level not counted yet shows its start value.
      {{item(1, "%1.%2", 3, 1), "3.1"}, {item(1, "%1.%2", 3, 1), "3.2"}},
      {{item(0, "", 4, 1, NumberFormat::UpperLetter), "D."}, {item(0, "", 4, 1, NumberFormat::LowerRoman), "v."}},
  };
  for (std::size_t n = 0; n < lists.size(); ++n) {
    std::array<std::uint32_t, 9> c{};
    for (const auto& r : lists[n]) EXPECT_EQ(list_label_text(r.list, c), r.label) << "list " << n;
  }
}

TEST(PageLayout, NumberingRestartsAfterPlainParagraphsButNotBullets) {
  Document d;
  d.body.clear();
  auto item = [](ListKind k, ParagraphStyle s = ParagraphStyle::Normal) {
    Paragraph p = para("item", s);
    p.list = vantrel_doc::ListInfo{k, 0};
    return p;
  };
  d.body.push_back(item(ListKind::Numbered));
  d.body.push_back(item(ListKind::Bullet));
  d.body.push_back(item(ListKind::Numbered));
  d.body.push_back(para("plain"));
  d.body.push_back(item(ListKind::Numbered));
  d.body.push_back(item(ListKind::Numbered, ParagraphStyle::Heading1));
  d.body.push_back(para("plain"));
  d.body.push_back(item(ListKind::Numbered, ParagraphStyle::Heading1));
  PageLayout l = lay(d);
  std::vector<std::string> labels;
  for (const auto& p : l.paragraphs) labels.push_back(p.label ? p.label->text : "-");
  EXPECT_EQ(labels, (std::vector<std::string>{"1.", "\u2022", "2.", "-", "1.", "1.", "-", "2."}));
}

TEST(PageLayout, PagesInvariantsAndSpaceBeforeAtTheTop) {
  Document d = many(60);
  PageLayout l = lay(d);
  ASSERT_GT(l.page_count, 2u);
  ASSERT_EQ(l.page_index.size(), l.page_count);
  std::size_t listed = 0;
  for (const auto& pg : l.page_index) listed += pg.size();
  std::size_t pieces = 0;
  for (const auto& p : l.paragraphs) {
    pieces += p.pieces.size();
    EXPECT_EQ(p.row_starts.size(), p.galley->rows.size());
    for (std::size_t k = 1; k < p.pieces.size(); ++k) EXPECT_EQ(p.pieces[k].first_row, p.pieces[k - 1].end_row);
    for (const auto& pc : p.pieces) {
      EXPECT_LT(pc.page, l.page_count);
      EXPECT_LT(pc.first_row, pc.end_row) << "no empty piece";
    }
  }
  EXPECT_EQ(listed, pieces);
  // A paragraph continued on a new page starts at the text area's top.
  for (const auto& p : l.paragraphs)
    for (std::size_t k = 1; k < p.pieces.size(); ++k)
      EXPECT_NEAR(p.pieces[k].y + p.galley->rows[p.pieces[k].first_row].rect.min.y, d.margin_top, 0.01);
  // A forced page break puts the paragraph at the top without space before.
  Document b;
  b.body.clear();
  b.body.push_back(para("one"));
  Paragraph h = para("two", ParagraphStyle::Heading1);
  h.page_break_before = true;
  b.body.push_back(h);
  PageLayout lb = lay(b);
  EXPECT_EQ(lb.page_count, 2u);
  EXPECT_FLOAT_EQ(lb.paragraphs[1].pieces[0].y, b.margin_top);
}

TEST(PageLayout, HeadingKeepsWithNextAndNormalParagraphsSplit) {
  // Fill the first page until little room is left, then a heading.
  for (ParagraphStyle style : {ParagraphStyle::Heading1, ParagraphStyle::Normal}) {
    Document d;
    d.body.clear();
    float text_h = d.page_height - d.margin_top - d.margin_bottom;
    Paragraph filler = para("x");
    filler.space_after = 0;
    filler.runs[0].format.size = 10;
    PageLayout probe = lay([&] { Document t; t.body = ParagraphList{filler}; return t; }());
    float row = probe.paragraphs[0].galley->size.y;
    int n = int((text_h - 30) / row);
    for (int i = 0; i < n; ++i) d.body.push_back(filler);
    Paragraph next = para(style == ParagraphStyle::Normal ? words(200) : "Heading", style);
    next.space_before = 0;
    d.body.push_back(next);
    PageLayout l = lay(d);
    const auto& last = l.paragraphs.back();
    if (style == ParagraphStyle::Heading1) {
      EXPECT_EQ(last.pieces.front().page, 1u) << "the heading moves to the next page";
    } else {
      EXPECT_EQ(last.pieces.front().page, 0u);
      EXPECT_EQ(last.pieces.size(), 2u) << "a normal paragraph is split";
    }
  }
}

TEST(PageLayout, TallRowStaysOnOnePage) {
  Document d;
  Paragraph p = para("X");
  p.runs[0].format.size = 1000;
  d.body = ParagraphList{p};
  PageLayout l = lay(d);
  EXPECT_EQ(l.page_count, 1u);
  EXPECT_GT(l.paragraphs[0].galley->size.y, d.page_height);
}

TEST(PageLayout, HeaderPageNumbersPerPageAndWhileEdited) {
  Document d = many(60);
  Paragraph h = para("Page ");
  vantrel_doc::TextRun f, t;
  f.text = t.text = "1";
  f.field = vantrel_doc::FieldKind::Page;
  t.field = vantrel_doc::FieldKind::NumPages;
  h.runs.push_back(f);
  h.runs.push_back(vantrel_doc::TextRun::make(" of "));
  h.runs.push_back(t);
  d.header = ParagraphList{h};
  PageLayout l = lay(d);
  ASSERT_GE(l.page_count, 3u);
  std::string total = std::to_string(l.page_count);
  std::vector<std::string> texts;
  for (const auto& pl : l.placements) texts.push_back(pl.galley->text);
  ASSERT_EQ(texts.size(), l.page_count);
  EXPECT_EQ(texts[2], "Page 3 of " + total);
  EXPECT_FLOAT_EQ(l.placements[0].y, 35.43307f);
  // Edited: the header holds 1 on every page; the body becomes placements.
  std::swap(d.body, d.header);
  PageLayout e = lay(d, 1, Story::Header, 99);
  ASSERT_EQ(e.paragraphs.size(), 1u);
  EXPECT_EQ(e.paragraphs[0].galley->text, "Page 1 of " + total);
  EXPECT_EQ(e.paragraphs[0].pieces.size(), e.page_count);
  EXPECT_EQ(e.active_page, e.page_count - 1);
  EXPECT_GT(e.placements.size(), 60u);
  Document empty_footer;
  EXPECT_TRUE(lay(empty_footer).placements.empty());
}

Document table_doc(std::uint32_t rows, std::uint32_t cols, int paras_per_cell = 1) {
  Document d;
  d.body.clear();
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c)
      for (int k = 0; k < paras_per_cell; ++k) {
        Paragraph p = para("cell");
        p.cell = vantrel_doc::CellRef{7, r, c};
        d.body.push_back(p);
      }
  d.body.push_back(para(""));
  return d;
}

TEST(TableLayout, ColumnsRowsAndBoxes) {
  Document d = table_doc(2, 3);
  d.tables.push_back({{100, 200}, 7});
  PageLayout l = lay(d);
  ASSERT_EQ(l.cell_boxes.size(), 6u);
  float text_w = d.page_width - d.margin_left - d.margin_right;
  EXPECT_FLOAT_EQ(l.cell_boxes[0].x1 - l.cell_boxes[0].x0, 100);
  EXPECT_FLOAT_EQ(l.cell_boxes[1].x1 - l.cell_boxes[1].x0, 200);
  EXPECT_NEAR(l.cell_boxes[2].x1 - l.cell_boxes[2].x0, text_w / 3, 0.01) << "the missing width is the default";
  EXPECT_FLOAT_EQ(l.cell_boxes[3].y0, l.cell_boxes[0].y1);
  // Three paragraphs in one cell stack, plus the insets.
  Document t = table_doc(1, 1, 3);
  PageLayout lt = lay(t);
  float sum = 0;
  for (int k = 0; k < 3; ++k) sum += lt.paragraphs[k].galley->size.y + 8;
  EXPECT_NEAR(lt.cell_boxes[0].y1 - lt.cell_boxes[0].y0, sum + 10.8f, 0.01);
  // A right-aligned cell paragraph ends 5.4 before the cell's edge.
  Document r = table_doc(1, 1);
  r.body[0].align = vantrel_doc::Alignment::Right;
  PageLayout lr = lay(r);
  EXPECT_NEAR(lr.paragraphs[0].pieces[0].x, lr.cell_boxes[0].x1 - 5.4f, 0.01);
}

TEST(TableLayout, RowsMoveWholeToTheNextPage) {
  Document d = table_doc(80, 2);
  PageLayout l = lay(d);
  ASSERT_GT(l.page_count, 1u);
  for (const auto& b : l.cell_boxes) EXPECT_LE(b.y1, d.page_height - d.margin_bottom + 0.01f);
}

// A document read from a Word file whose styles give no spacing at all.
Document with_file_styles(Document d) {
  d.file_styles.emplace();
  d.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  return d;
}

TEST(PageLayout, AWordFilesListCountsOnAcrossOtherParagraphs) {
  Document d;
  vantrel_doc::ListInfo a{ListKind::Numbered, 0, vantrel_doc::NumberFormat::Decimal, {}, 1};
  vantrel_doc::ListInfo b{ListKind::Numbered, 0, vantrel_doc::NumberFormat::Decimal, {}, 2};
  Paragraph p1 = para("one"), p2 = para("two"), p3 = para("other");
  p1.list = a;
  p2.list = a;
  p3.list = b;
  d.body = ParagraphList{p1, para("between"), p2, p3};
  PageLayout l = lay(d);
  ASSERT_TRUE(l.paragraphs[2].label && l.paragraphs[3].label);
  EXPECT_EQ(l.paragraphs[2].label->text, "2.");
  EXPECT_EQ(l.paragraphs[3].label->text, "1.") << "another list of the file counts by itself";
}

TEST(PageLayout, HeaderPicturesArePlacedOnEveryPage) {
  Document d = many(3);
  Paragraph h = para("logo ");
  vantrel_doc::TextRun pic = vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement));
  pic.picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 40, 20);
  ASSERT_TRUE(pic.picture);
  h.runs.push_back(pic);
  d.header = ParagraphList{h};
  PageLayout l = lay(d);
  std::size_t placed = 0;
  for (const auto& pl : l.placements)
    for (const auto& p : pl.pictures) {
      ++placed;
      EXPECT_FLOAT_EQ(p.rect.width(), 40);
      EXPECT_FLOAT_EQ(p.rect.height(), 20);
      EXPECT_LT(p.rect.max.y, d.margin_top + 20);
    }
  EXPECT_EQ(placed, l.page_count);
}

// A Word file's inline picture stands on the baseline, as LibreOffice shows
// it: a header logo with a title beside it is the picture and the title's
// descent tall, a row of the logo alone just the picture.
TEST(FileStyleLayout, InlinePicturesStandOnTheBaseline) {
  auto header_with = [](bool title, bool word) {
    Document d = many(1);
    if (word) d = with_file_styles(d);
    d.margin_top = 40;
    d.header_distance = 20;
    Paragraph h = para("");
    h.runs[0] = vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement));
    h.runs[0].picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 60, 60);
    h.space_after = 0;
    if (title) {
      h.runs.push_back(vantrel_doc::TextRun::make(" Title"));
      h.runs.back().format.size = 24;
    }
    d.header = ParagraphList{h};
    return d;
  };
  for (const bool title : {false, true}) {
    const PageLayout l = lay(header_with(title, true));
    ASSERT_FALSE(l.placements.empty());
    const PagePlacement& pl = l.placements[0];
    ASSERT_TRUE(pl.galley && pl.galley->rows.size() == 1 && pl.pictures.size() == 1) << title;
    const gui::GalleyRow& row = pl.galley->rows[0];
    const float descent = row.rect.max.y - row.baseline;
    EXPECT_NEAR(pl.pictures[0].rect.max.y, pl.y + row.baseline, 0.01) << title;
    EXPECT_NEAR(pl.pictures[0].rect.min.y, 20, 0.05) << title;
    if (title) {
      EXPECT_GT(descent, 24 * 0.15f) << "the title's descent hangs below the logo";
    } else {
      EXPECT_NEAR(row.rect.height(), 60, 0.05) << "a logo alone";
    }
    EXPECT_NEAR(l.paragraphs[0].pieces[0].y, 20 + 60 + descent, 0.05) << title;
  }
  // The program's own documents keep the picture on the row's bottom.
  const PageLayout own = lay(header_with(true, false));
  ASSERT_FALSE(own.placements.empty() || own.placements[0].pictures.empty());
  const PagePlacement& pl = own.placements[0];
  EXPECT_NEAR(pl.pictures[0].rect.max.y, pl.y + pl.galley->rows[0].rect.max.y, 0.01);
}

// A Word file's picture as wide as the column after a run of one space, as
// files often hold it: the picture stands in the paragraph's first row, at
// the row's top, and one too tall for the rest of the page moves to the next
// page once, leaving no page of a blank row.
TEST(FileStyleLayout, APictureAfterASpaceStandsInItsFirstRow) {
  for (const float height : {200.f, 600.f}) {
    SCOPED_TRACE(height);
    Document d = with_file_styles(many(4, 30));
    const float column = d.page_width - d.margin_left - d.margin_right;
    Paragraph p = para(" ");
    p.runs.push_back(vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement)));
    p.runs.back().picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, column, height);
    d.body.push_back(p);
    d.body.push_back(para("after"));
    const PageLayout l = lay(d);
    const LaidParagraph& lp = l.paragraphs[4];
    ASSERT_EQ(lp.pieces.size(), 1u);
    EXPECT_EQ(lp.galley->rows.size(), 1u) << "no row of the space alone";
    const std::size_t page = height > 300 ? 1 : 0;
    EXPECT_EQ(lp.pieces[0].page, page) << "on the next page only when too tall for the rest";
    const auto placed = place_pictures(d, d.body[4], lp, lp.pieces[0].x, lp.pieces[0].y, 0, 1, 1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].rect.min.y, lp.pieces[0].y, 0.5) << "at its row's top";
    EXPECT_NEAR(placed[0].rect.height(), height, 0.5);
    EXPECT_EQ(l.page_count, page + 1) << "no blank page";
  }
}

// A logo floated in a tall header takes no room there: the body keeps its
// margin, and the logo stands at its offsets from the column and paragraph.
TEST(PageLayout, FloatingHeaderPicturesTakeNoRoomAndStandAtTheirOffsets) {
  auto header_with = [](bool floating) {
    Document d = many(2);
    d.margin_top = 60;
    d.header_distance = 30;
    auto png = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 60, 60);
    auto pic = std::make_shared<vantrel_doc::Picture>(*png);
    if (floating) pic->floating = vantrel_doc::PictureFloat{5, -10, vantrel_doc::FloatFrom::Column,
                                                            vantrel_doc::FloatFrom::Paragraph, true};
    Paragraph h = para("");
    h.runs[0] = vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement));
    h.runs[0].picture = pic;
    h.runs.push_back(vantrel_doc::TextRun::make(" head"));
    d.header = ParagraphList{h};
    return d;
  };
  const Document inline_doc = header_with(false);
  const PageLayout pushed = lay(inline_doc);
  EXPECT_GT(pushed.paragraphs[0].pieces[0].y, inline_doc.margin_top + 20) << "an inline logo pushes the body";
  const Document d = header_with(true);
  const PageLayout l = lay(d);
  EXPECT_NEAR(l.paragraphs[0].pieces[0].y, d.margin_top, 0.01);
  std::size_t placed = 0;
  for (const auto& pl : l.placements)
    for (const auto& p : pl.pictures) {
      ++placed;
      EXPECT_NEAR(p.rect.min.x, d.margin_left + 5, 0.01);
      EXPECT_NEAR(p.rect.min.y, 30 - 10, 0.01);
      EXPECT_FLOAT_EQ(p.rect.width(), 60);
      EXPECT_LT(pl.galley->size.y, 30) << "the header's row is a text row";
    }
  EXPECT_EQ(placed, l.page_count);
}

TEST(FileStyleLayout, SpacingLinesAndTablesComeFromTheFile) {
  Document own;
  own.body = ParagraphList{para("one"), para("two")};
  Document file = with_file_styles(own);
  PageLayout lo = lay(own), lf = lay(file);
  const float gap_own = lo.paragraphs[1].pieces[0].y - lo.paragraphs[0].pieces[0].y;
  const float gap_file = lf.paragraphs[1].pieces[0].y - lf.paragraphs[0].pieces[0].y;
  EXPECT_NEAR(gap_own - gap_file, 8 + lo.paragraphs[0].galley->size.y * (1 - 1 / 1.15f), 0.5)
      << "no 8 pt after and single lines where the file gives none";

  // Cells without the program's space above and below; a merged cell spans
  // its columns; a table without lines draws no boxes.
  Document t = with_file_styles(table_doc(2, 2));
  t.body.erase(1);  // the first row holds one merged cell
  t.tables.push_back({{100, 200}, 7, {{2}}, true});
  PageLayout lt = lay(t);
  ASSERT_EQ(lt.cell_boxes.size(), 3u);
  EXPECT_FLOAT_EQ(lt.cell_boxes[0].x1 - lt.cell_boxes[0].x0, 300);
  EXPECT_FLOAT_EQ(lt.cell_boxes[2].x1 - lt.cell_boxes[2].x0, 200);
  EXPECT_NEAR(lt.cell_boxes[0].y1 - lt.cell_boxes[0].y0, lt.paragraphs[0].galley->size.y, 0.01);
  t.tables[0].borders = false;
  EXPECT_TRUE(lay(t).cell_boxes.empty());

  // A cell centred in a row its neighbour makes taller.
  Document v = with_file_styles(table_doc(1, 2));
  Paragraph more = para("more");
  more.cell = vantrel_doc::CellRef{7, 0, 0};
  v.body.insert(1, more);
  v.body.insert(1, more);
  v.tables.push_back({{100, 200}, 7, {}, true, {{0, 1}}});
  PageLayout lv = lay(v);
  const float line = lv.paragraphs[0].galley->size.y;
  EXPECT_NEAR(lv.paragraphs[3].pieces[0].y - lv.paragraphs[0].pieces[0].y, line, 0.5) << "two lines of room, half above";
}

TEST(FileStyleLayout, SpaceBetweenParagraphsIsTheLargerOfAfterAndBefore) {
  // As LibreOffice shows Word files: 20 after and 10 before give 20; the
  // document's first paragraph and one after a page break keep their space
  // before, one the text flowed onto drops it.
  Document d = with_file_styles(Document{});
  Paragraph a = para("a"), b = para("b"), c = para("c"), e = para("e");
  a.space_before = 12, a.space_after = 20;
  b.space_before = 10, b.space_after = 0;
  c.space_before = 30, c.space_after = 0;
  e.space_before = 15, e.page_break_before = true;
  d.body = ParagraphList{a, b, c, e};
  PageLayout l = lay(d);
  const float line = l.paragraphs[0].galley->size.y;
  EXPECT_NEAR(l.paragraphs[0].pieces[0].y, d.margin_top + 12, 0.01);
  EXPECT_NEAR(l.paragraphs[1].pieces[0].y - l.paragraphs[0].pieces[0].y, line + 20, 0.01);
  EXPECT_NEAR(l.paragraphs[2].pieces[0].y - l.paragraphs[1].pieces[0].y, line + 30, 0.01);
  EXPECT_EQ(l.paragraphs[3].pieces[0].page, 1u);
  EXPECT_NEAR(l.paragraphs[3].pieces[0].y, d.margin_top + 15, 0.01);

  Document flow = with_file_styles(many(80, 1));
  for (std::size_t k = 0; k < flow.body.size(); ++k) flow.body[k].space_before = 6;
  PageLayout lf = lay(flow);
  ASSERT_GT(lf.page_count, 1u);
  for (const auto& lp : lf.paragraphs)
    if (lp.pieces[0].page == 1) {
      EXPECT_NEAR(lp.pieces[0].y, flow.margin_top, 0.01) << "the first paragraph the text flowed onto";
      break;
    }

  // The program's own documents add both and start every page at its top.
  Document own;
  own.body = ParagraphList{a, b};
  PageLayout lo = lay(own);
  EXPECT_NEAR(lo.paragraphs[0].pieces[0].y, own.margin_top, 0.01);
  EXPECT_NEAR(lo.paragraphs[1].pieces[0].y - lo.paragraphs[0].pieces[0].y, lo.paragraphs[0].galley->size.y + 30, 0.01);
}

TEST(PageLayout, HeaderAndFooterStandWhereTheFilePutsThem) {
  Document d;
  d.header = ParagraphList{para("head")};
  d.footer = ParagraphList{para("foot")};
  d.header_distance = 20;
  d.footer_distance = 30;
  PageLayout l = lay(d);
  ASSERT_EQ(l.placements.size(), 2u);
  EXPECT_NEAR(l.placements[0].y, 20, 0.01);
  const auto& foot = l.placements[1];
  EXPECT_NEAR(foot.y + foot.galley->size.y, d.page_height - 30, 0.01);
}

TEST(FileStyleLayout, WiderLineSpacingLeavesItsRoomBelowTheText) {
  // As LibreOffice shows Word files: the text of a double-spaced line sits
  // where a single-spaced one does, the font's line gap above it; the
  // program's own documents keep the room above.
  auto baseline = [](const Document& d) {
    PageLayout l = lay(d);
    const auto& row = l.paragraphs[0].galley->rows[0];
    return std::pair{row.glyphs.at(0).pos.y - row.rect.min.y, row.rect.height()};
  };
  Paragraph single = para("Alpha"), twice = para("Alpha");
  single.runs[0].format.font = vantrel_doc::SharedText("Carlito");
  twice.runs[0].format.font = single.runs[0].format.font;
  single.line_spacing = 1, twice.line_spacing = 2;
  Document ws = with_file_styles(Document{}), wd = ws;
  ws.body = ParagraphList{single};
  wd.body = ParagraphList{twice};
  auto [base_single, height_single] = baseline(ws);
  auto [base_double, height_double] = baseline(wd);
  EXPECT_NEAR(height_double, 2 * height_single, 0.05);
  EXPECT_NEAR(base_double, base_single, 0.05);
  Document own;
  own.body = ParagraphList{twice};
  EXPECT_NEAR(baseline(own).first, base_single + height_single, 0.05);

  // A picture keeps its place on the baseline; the room comes below it.
  Paragraph pic = para("");
  pic.runs[0] = vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement));
  pic.runs[0].picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 40, 40);
  ASSERT_TRUE(pic.runs[0].picture);
  pic.space_after = 0;
  Paragraph after = para("after");
  after.space_before = 0;
  Document p1 = with_file_styles(Document{});
  pic.line_spacing = 1;
  p1.body = ParagraphList{pic, after};
  Document p2 = p1;
  p2.body[0].line_spacing = 1.5f;
  PageLayout l1 = lay(p1), l2 = lay(p2);
  const float gap1 = l1.paragraphs[1].pieces[0].y - l1.paragraphs[0].pieces[0].y;
  const float gap2 = l2.paragraphs[1].pieces[0].y - l2.paragraphs[0].pieces[0].y;
  EXPECT_GT(gap2 - gap1, 3) << "half a line of the paragraph's font";
  EXPECT_NEAR(l2.paragraphs[0].galley->rows.at(0).baseline, l1.paragraphs[0].galley->rows.at(0).baseline, 0.05);
  EXPECT_NEAR(l2.paragraphs[0].galley->size.y - l1.paragraphs[0].galley->size.y, gap2 - gap1, 0.05)
      << "in the picture's row";
}

TEST(FileStyleLayout, LineHeightsInPointsAndTighterLinesAsLibreOfficeShowsThem) {
  // Rows of a Word file's paragraph: exactly as high as it says with the
  // baseline at 80 %, at least as high with the room above the text, or
  // shrunk by a factor below single, each row keeping its text on its bottom.
  Paragraph base = para("Alpha\nBeta\nGamma");
  base.runs[0].format.font = vantrel_doc::SharedText("Carlito");
  base.runs[0].format.size = 20;
  base.space_after = 0;
  auto rows = [&](std::optional<vantrel_doc::LineHeight> height, std::optional<float> factor, bool in_style = false) {
    Document d = with_file_styles(Document{});
    Paragraph p = base;
    p.line_spacing = factor;
    if (in_style)
      d.file_styles->styles[0].line_height = height;
    else
      p.line_height = height;
    d.body = ParagraphList{p, para("next")};
    return lay(d);
  };
  const PageLayout single = rows(std::nullopt, 1.f);
  const auto& r0 = single.paragraphs[0].galley->rows[0];
  const float h = r0.rect.height(), above = r0.glyphs.at(0).pos.y - r0.rect.min.y;
  struct Case {
    std::optional<vantrel_doc::LineHeight> height;
    std::optional<float> factor;
    bool in_style;
    float row, first_above, later_above;
    const char* why;
  };
  const Case cases[] = {
      {vantrel_doc::LineHeight{12, true}, std::nullopt, false, 12, 9.6f, 9.6f, "exact below the text's height"},
      {vantrel_doc::LineHeight{40, true}, std::nullopt, false, 40, 32, 32, "exact above it"},
      {vantrel_doc::LineHeight{40, false}, std::nullopt, false, 40, above + 40 - h, above + 40 - h, "at least: room above"},
      {vantrel_doc::LineHeight{5, false}, std::nullopt, false, h, above, above, "at least less than the text"},
      {vantrel_doc::LineHeight{12, true}, std::nullopt, true, 12, 9.6f, 9.6f, "the style's exact height"},
      {vantrel_doc::LineHeight{12, true}, 1.f, true, h, above, above, "the paragraph's own factor wins over its style"},
      {std::nullopt, 0.6f, false, 0.6f * h, -1, above - 0.4f * h, "tighter than single shrinks every row"},
  };
  for (const Case& c : cases) {
    const PageLayout l = rows(c.height, c.factor, c.in_style);
    const auto& g = *l.paragraphs[0].galley;
    ASSERT_EQ(g.rows.size(), 3u) << c.why;
    for (std::size_t r = 0; r < 3; ++r) {
      EXPECT_NEAR(g.rows[r].rect.height(), c.row, 0.05) << c.why << " row " << r;
      const float at = g.rows[r].glyphs.at(0).pos.y - g.rows[r].rect.min.y;
      if (r == 0 && c.first_above < 0)
        EXPECT_LT(at, above) << c.why << ": the first row's text moves up";
      else
        EXPECT_NEAR(at, r == 0 ? c.first_above : c.later_above, 0.05) << c.why << " row " << r;
    }
    EXPECT_NEAR(l.paragraphs[1].pieces[0].y - l.paragraphs[0].pieces[0].y, 3 * c.row, 0.1)
        << c.why << ": the next paragraph follows the rows";
  }
}

TEST(FileStyleLayout, SectionsLayTheirTextInColumnsAsLibreOfficeShowsThem) {
  // A one-column title, a section of two columns that a one-column section
  // follows on the same page, and that section; all in one-line paragraphs.
  Document d = with_file_styles(Document{});
  vantrel_doc::TextColumns two;
  two.count = 2;
  two.space = 20;
  two.line = true;
  Paragraph title = para("Title");
  title.section_end = vantrel_doc::TextColumns{};
  d.body = ParagraphList{title};
  for (int i = 0; i < 9; ++i) d.body.push_back(para("line " + std::to_string(i)));
  d.body.back().section_end = two;
  d.body.push_back(para("after"));
  const float text_w = d.page_width - d.margin_left - d.margin_right, col_w = (text_w - 20) / 2;
  PageLayout l = lay(d);
  ASSERT_EQ(l.page_count, 1u);
  auto x_of = [&](std::size_t i) { return l.paragraphs[i].pieces.at(0).x; };
  auto y_of = [&](std::size_t i) { return l.paragraphs[i].pieces.at(0).y; };
  const float row = l.paragraphs[1].galley->size.y;
  EXPECT_NEAR(x_of(1), d.margin_left, 0.01);
  EXPECT_NEAR(y_of(1), y_of(0) + l.paragraphs[0].galley->size.y, 0.01) << "the columns start below the title";
  // Balanced: five lines in the first column, four in the second.
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_NEAR(x_of(i), d.margin_left, 0.01) << i;
  for (std::size_t i = 6; i <= 9; ++i) {
    EXPECT_NEAR(x_of(i), d.margin_left + col_w + 20, 0.01) << i;
    EXPECT_NEAR(y_of(i), y_of(i - 5), 0.01) << i;
  }
  EXPECT_NEAR(l.paragraphs[1].right - l.paragraphs[1].left, col_w, 0.01);
  EXPECT_NEAR(x_of(10), d.margin_left, 0.01);
  EXPECT_NEAR(y_of(10), y_of(5) + row, 0.01) << "the next section starts below the longest column";
  EXPECT_NEAR(l.paragraphs[10].right - l.paragraphs[10].left, text_w, 0.01);
  ASSERT_EQ(l.column_lines.size(), 1u);
  EXPECT_NEAR(l.column_lines[0].x, d.margin_left + col_w + 10, 0.01);
  EXPECT_NEAR(l.column_lines[0].y0, y_of(1), 0.01);
  EXPECT_NEAR(l.column_lines[0].y1, y_of(5) + row, 0.01);

  // The document's last section flows: its second column starts only when
  // the first is full. Columns of their own widths stand where the file puts them.
  Document flow = with_file_styles(Document{});
  flow.columns.widths = {{100, 15}, {200, 0}};
  flow.columns.count = 2;
  flow.body = ParagraphList{};
  for (int i = 0; i < 80; ++i) flow.body.push_back(para("line " + std::to_string(i)));
  PageLayout lf = lay(flow);
  ASSERT_EQ(lf.page_count, 1u);
  std::size_t first_right = 0;
  while (first_right < 80 && lf.paragraphs[first_right].pieces[0].x < flow.margin_left + 50) ++first_right;
  ASSERT_LT(first_right, 80u);
  EXPECT_GT(first_right, 40u) << "the first column is filled first";
  EXPECT_NEAR(lf.paragraphs[first_right].pieces[0].x, flow.margin_left + 115, 0.01);
  EXPECT_NEAR(lf.paragraphs[first_right].pieces[0].y, flow.margin_top, 0.01);
  EXPECT_NEAR(lf.paragraphs[first_right].right - lf.paragraphs[first_right].left, 200, 0.01);
  EXPECT_TRUE(lf.column_lines.empty());
}

TEST(FileStyleLayout, RowsAreWholeTwipsAndTheirSpacingMayPassThePageFoot) {
  // Liberation Serif at 11 pt is 253 twips high; spaced 1.15 that is 290.95,
  // of which LibreOffice keeps 290: rows of 14.5 pt.
  Paragraph line = para("row");
  line.runs[0].format.font = vantrel_doc::SharedText("Liberation Serif");
  line.runs[0].format.size = 11;
  line.line_spacing = 1.15f;
  line.space_after = 0;
  Document d = with_file_styles(Document{});
  d.body = ParagraphList{};
  for (int i = 0; i < 10; ++i) d.body.push_back(line);
  PageLayout l = lay(d);
  EXPECT_NEAR(l.paragraphs[0].galley->size.y, 14.5f, 0.001);
  EXPECT_NEAR(l.paragraphs[9].pieces[0].y - l.paragraphs[0].pieces[0].y, 9 * 14.5f, 0.01);

  // The tenth row's text fits above the page's foot, the room its spacing
  // adds below the text does not: it stays, as LibreOffice keeps it.
  d.page_height = d.margin_top + d.margin_bottom + 10 * 14.5f - 1.2f;
  l = lay(d);
  EXPECT_EQ(l.page_count, 1u);
  d.page_height -= 1.5f;
  EXPECT_EQ(lay(d).page_count, 2u) << "its text does not fit";
  for (std::size_t i = 0; i < d.body.size(); ++i) d.body[i].line_spacing = 1.f;
  d.page_height = d.margin_top + d.margin_bottom + 10 * l.paragraphs[0].galley->size.y / 1.15f - 1.2f;
  EXPECT_EQ(lay(d).page_count, 2u) << "single spacing has no room below its text";
}

TEST(ListLabels, WordFileItemsStandWhereTheirNumberingPutsThem) {
  // The text at the numbering's left indent, the label where the first line
  // starts; a label with no room before the text pushes the first row to
  // the next default tab stop (every 36 pt).
  struct Case {
    float left, first;
    float label_x, first_row;  // from the left margin, pt
    const char* why;
  } cases[] = {
      {54, -18, 36, 54, "hanging: the label in the room before the text"},
      {54, 0, 54, 72, "no hanging: the first row starts at the next tab stop"},
      {54, -4, 50, 72, "a label wider than its room"},
      {0, 0, 0, 36, "at the margin"},
  };
  for (const auto& c : cases) {
    Document d = with_file_styles(Document{});
    Paragraph p = para(words(60));
    p.list = vantrel_doc::ListInfo{ListKind::Numbered, 0, vantrel_doc::NumberFormat::Decimal, {}, 1, c.left, c.first};
    d.body = ParagraphList{p};
    const PageLayout l = lay(d);
    const auto& lp = l.paragraphs[0];
    ASSERT_TRUE(lp.label) << c.why;
    ASSERT_GT(lp.galley->rows.size(), 1u) << c.why;
    EXPECT_NEAR(lp.label->x, d.margin_left + c.label_x, 0.01) << c.why;
    EXPECT_NEAR(lp.pieces[0].x + lp.galley->rows[0].carets[0], d.margin_left + c.first_row, 0.01) << c.why;
    EXPECT_NEAR(lp.pieces[0].x + lp.galley->rows[1].carets[0], d.margin_left + c.left, 0.01) << c.why;
  }
  // The program's own lists keep their steps.
  Document own;
  own.body = ParagraphList{para("item")};
  own.body[0].list = vantrel_doc::ListInfo{ListKind::Numbered, 1};
  const PageLayout lo = lay(own);
  EXPECT_NEAR(lo.paragraphs[0].pieces[0].x, own.margin_left + 72, 0.01);
  EXPECT_NEAR(lo.paragraphs[0].label->x, own.margin_left + 54, 0.01);
}

TEST(FileStyleLayout, LetterPairsKernOnlyWhereTheFileAsks) {
  // Word kerns pairs such as "AV" and "To" only from the size the style or
  // run names on; the program's own documents always kern.
  Document own;
  own.body = ParagraphList{para("AVATAR Wave To AVATAR Wave To")};
  auto width = [](const Document& d, std::size_t i = 0) { return lay(d).paragraphs[i].galley->rows[0].carets.back(); };
  Document file = with_file_styles(own);
  EXPECT_GT(width(file), width(own) + 3) << "no kerning where the file names none";
  file.file_styles->styles[0].kern = 14;
  EXPECT_FLOAT_EQ(width(file), width(with_file_styles(own))) << "11 pt is below the style's 14";
  Paragraph large = own.body[0];
  large.runs[0].format.size = 16;
  Paragraph large_own = large;
  Paragraph unkerned = large;
  unkerned.runs[0].format.kern = 0;
  file.body = ParagraphList{large, unkerned};
  own.body = ParagraphList{large_own};
  EXPECT_FLOAT_EQ(width(file), width(own)) << "16 pt kerns as the style says";
  EXPECT_GT(width(file, 1), width(file) + 4) << "a run's own 0 never kerns";
}

TEST(FileStyleLayout, RightIndentsNarrowTheParagraph) {
  // The same text with a right indent wraps earlier and ends before it, in
  // the body and in a cell; centred text centres between the indents.
  Paragraph plain = para(words(60));
  plain.space_after = 0;
  Paragraph in = plain;
  in.indent_right = 120;
  Paragraph centred = para("centred");
  centred.indent_right = 100;
  centred.align = vantrel_doc::Alignment::Center;
  Document d = with_file_styles(Document{});
  d.body = ParagraphList{plain, in, centred};
  const PageLayout l = lay(d);
  const float text_right = d.page_width - d.margin_right;
  EXPECT_NEAR(l.paragraphs[0].right, text_right, 0.01);
  EXPECT_NEAR(l.paragraphs[1].right, text_right - 120, 0.01);
  EXPECT_GT(l.paragraphs[1].galley->rows.size(), l.paragraphs[0].galley->rows.size());
  for (const auto& row : l.paragraphs[1].galley->rows)
    EXPECT_LE(l.paragraphs[1].pieces[0].x + row.rect.max.x, text_right - 120 + 0.5f);
  EXPECT_NEAR(l.paragraphs[2].pieces[0].x, (d.margin_left + text_right - 100) / 2, 0.01);

  Document t = with_file_styles(Document{});
  Paragraph a = plain, b = in;
  a.cell = vantrel_doc::CellRef{1, 0, 0};
  b.cell = vantrel_doc::CellRef{1, 1, 0};
  t.body = ParagraphList{a, b, para("after")};
  t.tables = {vantrel_doc::TableDef{}};
  t.tables[0].id = 1;
  t.tables[0].widths = {300};
  const PageLayout lt = lay(t);
  EXPECT_NEAR(lt.paragraphs[0].right - lt.paragraphs[1].right, 120, 0.01);
}

TEST(FileStyleLayout, AParagraphKeptWithTheNextMovesWithItToTheNextPage) {
  // Little room is left at the first page's foot for a line and a paragraph
  // after it: a Word file keeps the line with the next one when it says so,
  // whatever its style; its headings do not keep by themselves.
  struct Case {
    bool keep;
    ParagraphStyle style;
    std::size_t page;
  };
  for (const Case& c : {Case{true, ParagraphStyle::Normal, 1}, Case{false, ParagraphStyle::Normal, 0},
                        Case{false, ParagraphStyle::Heading1, 0}}) {
    Document d = with_file_styles(Document{});
    const float row = lay(d).paragraphs[0].galley->size.y;
    d.body = ParagraphList{};
    const int n = int((d.page_height - d.margin_top - d.margin_bottom) / row) - 1;
    for (int i = 0; i < n; ++i) d.body.push_back(para("x"));
    Paragraph kept = para("kept", c.style);
    kept.keep_with_next = c.keep;
    kept.space_before = kept.space_after = 0;
    kept.runs[0].format.size = 11;
    d.body.push_back(kept);
    d.body.push_back(para(words(200)));
    const PageLayout l = lay(d);
    EXPECT_EQ(l.paragraphs[std::size_t(n)].pieces.front().page, c.page) << c.keep;
  }
}

TEST(FileStyleLayout, ParagraphsKeptOneWithTheNextMoveOnTogether) {
  // Room at the first page's foot for two rows but not for those and the
  // start of the paragraph after them: the first of two paragraphs that keep
  // with the next goes on with the second; when the second does not keep,
  // both stay.
  for (const bool second_keeps : {true, false}) {
    Document d = with_file_styles(Document{});
    const float row = lay(d).paragraphs[0].galley->size.y;
    const int n = 10;
    d.page_height = d.margin_top + d.margin_bottom + float(n) * row + 1.7f * row + 1.4f * d.font_size;
    d.body = ParagraphList{};
    auto unspaced = [](Paragraph p) {
      p.space_before = p.space_after = 0;
      return p;
    };
    for (int i = 0; i < n; ++i) d.body.push_back(unspaced(para("x")));
    for (const bool keep : {true, second_keeps}) {
      Paragraph kept = unspaced(para("kept"));
      kept.keep_with_next = keep;
      d.body.push_back(kept);
    }
    d.body.push_back(unspaced(para(words(200))));
    const PageLayout l = lay(d);
    EXPECT_EQ(l.paragraphs[n].pieces.front().page, second_keeps ? 1u : 0u) << second_keeps;
    EXPECT_EQ(l.paragraphs[n + 1].pieces.front().page, second_keeps ? 1u : 0u) << second_keeps;
  }
}

TEST(FileStyleLayout, WidowControlKeepsTwoRowsTogether) {
  // A text area ten and a half rows high: single-row paragraphs, then one of
  // several rows that does not fit. No first or last row stands alone.
  const float h = lay(with_file_styles(Document{})).paragraphs[0].galley->size.y;
  struct Case {
    int singles, rows;
    bool control;
    std::size_t rows_on_first_page;
    const char* why;
  };
  const Case cases[] = {
      {9, 3, true, 0, "one first row alone goes along"},
      {8, 3, true, 0, "the last row takes one more, which leaves the first alone"},
      {7, 4, true, 2, "the last row takes one more"},
      {9, 3, false, 1, "without widow control the rows split where the page ends"},
      {8, 3, false, 2, "nor does the last row take one with it"},
  };
  for (const Case& c : cases) {
    Document d = with_file_styles(Document{});
    d.page_height = d.margin_top + d.margin_bottom + 10.5f * h;
    d.body = ParagraphList{};
    for (int i = 0; i < c.singles; ++i) d.body.push_back(para("single"));
    std::string text = "row";
    for (int r = 1; r < c.rows; ++r) text += "\nrow";
    Paragraph p = para(text);
    p.widow_control = c.control;
    d.body.push_back(p);
    PageLayout l = lay(d);
    const LaidParagraph& lp = l.paragraphs.back();
    ASSERT_EQ(lp.galley->rows.size(), std::size_t(c.rows)) << c.why;
    std::size_t on_first = 0;
    for (const auto& piece : lp.pieces)
      if (piece.page == 0) on_first += piece.end_row - piece.first_row;
    EXPECT_EQ(on_first, c.rows_on_first_page) << c.why;
    EXPECT_EQ(l.page_count, 2u) << c.why;
    EXPECT_NEAR(lp.pieces.back().y + lp.galley->rows[lp.pieces.back().first_row].rect.min.y, d.margin_top, 0.01)
        << c.why << ": the rest starts at the top of the next page";
  }
}

}  // namespace
}  // namespace vantrel_layout
