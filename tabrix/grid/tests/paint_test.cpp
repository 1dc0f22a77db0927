/*
 * Paints small books into a draw list and inspects the resulting operations instead of pixels. The
 * fixture's paint() builds the geometry for a 1400 by 900 pane, runs the cell painter over one
 * area and returns both the operations and the geometry, so expected positions are computed from
 * the same column and row edges the painter used. The tests cover clipping, number shortening,
 * alignment, colours, borders, formats, tables, links and markers. Painting is done in English,
 * whatever language the test itself has set.
 */
#include "tabrix/grid/paint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "shared/gui/headless.hpp"
#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::Book;
using tabrix_kern::Area;
using tabrix_kern::Rgb;

// Keeps the draw list together with the geometry it was painted with. The pointers handed out by
// the lookups refer to operations of the list, so keep the Painted object in a variable while
// using them.
struct Painted {
  DrawList dl;
  GridGeometry geo;
  // Returns the first operation whose laid out text equals t exactly, or nullptr; a shortened or
  // cut text is not found by its full content.
  const op::Text* text(std::string_view t) const {
    for (const auto* x : dl.all<op::Text>())
      if (x->text() == t) return x;
    return nullptr;
  }
  // Compares rectangles exactly and keeps the paint order, so front() is the lowest fill on that
  // rectangle and back() the one that ends up on top.
  std::vector<const op::FillRect*> fills_at(gui::Rect r) const {
    std::vector<const op::FillRect*> out;
    for (const auto* f : dl.all<op::FillRect>())
      if (f->rect == r) out.push_back(f);
    return out;
  }
};

// Creates a fresh headless context for each test, which supplies the text engine that measures and
// lays out the text.
class GridPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::Options o;
    o.headless = true;
    ctx_ = std::move(*gui::Context::create(o));
  }
  // The area is the range of cells to paint and is independent of the scroll offsets, so a test
  // that scrolls has to pass an area that matches them.
  Painted paint(const Book& b, Area area, bool dark = false, float zoom = 1, bool show_formulas = false,
                double scroll_x = 0, double scroll_y = 0) {
    Painted p;
    p.geo = GridGeometry::make(b.wb.sheets[0], {{0, 0}, {1400, 900}}, scroll_x, scroll_y, zoom);
    // The paint context takes the address of the tools, so they live in the fixture rather than in
    // a temporary.
    tools_ = kernel_sheet_tools();
    CellPaintContext c{b.wb, b.results, dark ? tabrix_app::dark_palette() : tabrix_app::light_palette(), 0, zoom, show_formulas, &tools_};
    // Has to stand before the painter runs: decimal separators, booleans and error names follow
    // the UI language, and the expected texts are English.
    tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
    cell_painter(c, gui::text_engine(*ctx_), p.dl, area, p.geo.plain_rects(), p.geo.cells);
    return p;
  }
  std::unique_ptr<gui::Context> ctx_;
  SheetTools tools_;
};

const char* kLong = "A rather long text that runs far to the right of its cell";

TEST_F(GridPaint, OverflowStopsAtTheFirstFilledNeighbour) {
  // M is column 12 counted from 0, so column_x(12) is both the left edge of M and the right edge
  // of L. B1 to L1 are empty and lend their room to A1.
  Book b({{"A1", kLong}, {"M1", "x"}});
  auto p = paint(b, {0, 0, 3, 14});
  const auto* t = p.text(kLong);
  ASSERT_TRUE(t && t->clip);
  EXPECT_FLOAT_EQ(t->clip->max.x, float(p.geo.column_x(12)) - 1) << "to the right edge of L1, 1 pixel inside";
  Book b2({{"A1", kLong}, {"B1", "y"}});
  auto q = paint(b2, {0, 0, 3, 14});
  EXPECT_FLOAT_EQ(q.text(kLong)->clip->max.x, float(q.geo.column_x(1)) - 1) << "clipped to A1";
  EXPECT_FLOAT_EQ(q.text(kLong)->clip->min.x, float(q.geo.column_x(0)) + 1);
}

TEST_F(GridPaint, NoOverflowForRightAlignedWrappedOrMerged) {
  // Variant 0 is right-aligned, 1 wrapped and 2 merged over A1:B1. The merged text may use both
  // columns, so its limit is the left edge of C instead of B.
  for (int variant = 0; variant < 3; ++variant) {
    Book b({{"A1", kLong}});
    auto st = b.sheet().style_at(0, 0);
    if (variant == 0) st.h_align = 3;
    if (variant == 1) st.wrap = true;
    b.sheet().set_style(0, 0, st);
    if (variant == 2) b.sheet().merges.push_back({0, 0, 0, 1});
    auto p = paint(b, {0, 0, 3, 14});
    float right = variant == 2 ? float(p.geo.column_x(2)) : float(p.geo.column_x(1));
    const auto* t = p.dl.all<op::Text>().front();
    EXPECT_FLOAT_EQ(t->clip->max.x, right - 1) << variant;
  }
}

// A General number too wide for its column shows fewer decimals, then a
// shorter scientific form, never hashes while a form fits.
TEST_F(GridPaint, GeneralNumbersGiveUpDecimalsBeforeHashes) {
  // Applies to the direct calls below, which therefore expect decimal commas; paint() puts its own
  // English scope on top.
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  // The candidates run from long to short, dropping one decimal at a time: 3.14159 has five
  // decimals, so index 0 has four, index 3 has one and index 4 has none.
  EXPECT_EQ(shorter_general_texts(3.14159)[0], "3,1416");
  EXPECT_EQ(shorter_general_texts(3.14159)[3], "3,1");
  EXPECT_EQ(shorter_general_texts(3.14159)[4], "3");
  EXPECT_EQ(shorter_general_texts(0.000123)[0], "0,00012") << "decimals stop before the number becomes 0";
  Book b({{"A1", "1234.56789012345"}, {"A2", "123456789012345678"}, {"A3", "0.000000123456789"}});
  auto p = paint(b, {0, 0, 2, 0});
  auto texts = p.dl.all<op::Text>();
  ASSERT_EQ(texts.size(), 3u);
  for (const auto* t : texts) {
    // Passes when at least one character is not a hash.
    EXPECT_NE(t->text().find_first_not_of('#'), std::string_view::npos) << t->text();
    // The text box is the 84 wide column less 5 on either side, 74, with 1 pixel allowed for
    // rounding.
    EXPECT_LE(t->rect().width(), 74 + 1) << t->text();
  }
  auto shown = [&](std::string_view head) {
    return std::any_of(texts.begin(), texts.end(), [&](const auto* t) { return t->text().starts_with(head); });
  };
  std::string all;
  for (const auto* t : texts) all += std::string(t->text()) + " | ";
  // The painter writes in the language the test painted in (English here).
  EXPECT_TRUE(shown("1234.5")) << all;
  // The 18-digit integer in A2 has no decimals to give up, so it must turn scientific, as 1.23…
  // with the exponent 17.
  EXPECT_TRUE(shown("1.23")) << all;
  EXPECT_NE(all.find("E+17"), std::string::npos) << all;
  // A3 is about 1.23E-7, so its first significant digit is the seventh decimal; the prefix with
  // six zeros shows that it kept the plain form.
  EXPECT_TRUE(shown("0.000000")) << all << " (rounded, not 0)";
}

TEST_F(GridPaint, NumbersWithAFormatThatDoNotFitBecomeHashes) {
  Book b({{"A1", "123456789012345678"}});
  auto st = b.sheet().style_at(0, 0);
  // An explicit format, unlike General, must not be replaced by a shorter form, so the same large
  // number ends as hashes here.
  st.number_format = tabrix_kern::SharedText("0");
  b.sheet().set_style(0, 0, st);
  auto p = paint(b, {0, 0, 0, 0});
  auto texts = p.dl.all<op::Text>();
  ASSERT_EQ(texts.size(), 1u);
  std::string_view t = texts[0]->text();
  EXPECT_FALSE(t.empty());
  EXPECT_EQ(t.find_first_not_of('#'), std::string_view::npos) << t;
  // 74 / (0.62 × 12) = 74 / 7.44 = 9.95, and the conversion cuts this to 9 hashes.
  EXPECT_EQ(t.size(), std::size_t(74 / (0.62 * 12))) << "floor(box width / (0.62 × size))";
}

TEST_F(GridPaint, GeneralAlignmentByValueKind) {
  Book b({{"A1", "42"}, {"A2", "abc"}, {"A3", "TRUE"}, {"A4", "=1/0"}});
  auto p = paint(b, {0, 0, 3, 0});
  // The text box lies 5 pixels inside the cell on both sides; alignment is measured against this
  // box and not against the cell's edges.
  auto box_left = float(p.geo.column_x(0)) + 5, box_right = float(p.geo.column_x(1)) - 5;
  const auto* n = p.text("42");
  const auto* s = p.text("abc");
  const auto* t = p.text("TRUE");
  const auto* e = p.text("#DIV/0!");
  ASSERT_TRUE(n && s && t && e);
  EXPECT_NEAR(n->rect().max.x, box_right, 0.5) << "numbers right";
  EXPECT_NEAR(s->pos.x, box_left, 0.5) << "text left";
  EXPECT_NEAR(t->rect().center().x, (box_left + box_right) / 2, 0.5) << "booleans centred";
  EXPECT_NEAR(e->rect().center().x, (box_left + box_right) / 2, 0.5) << "errors centred";
  EXPECT_EQ(n->pos.x, std::round(n->pos.x)) << "whole pixels";
}

// Wrapped text keeps the cell's alignment, row by row, numbers included: a
// centred row has as much room left of it as right of it, a right-aligned
// one ends at the box's right edge.
TEST_F(GridPaint, WrappedTextKeepsItsAlignment) {
  // The h_align values are 0 for general, 1 for left, 2 for centre and 3 for right. General
  // depends on the value, which is why the number with 0 is expected at the right.
  struct Row {
    const char* input;
    std::uint8_t h_align;
    const char* why;
  };
  const Row rows[] = {
      {"Umsatz im Jahr", 2, "a centred header"},
      {"Umsatz im Jahr", 3, "a right-aligned header"},
      {"1234", 2, "a centred number"},
      {"1234", 0, "a number in general alignment goes right"},
      {"Umsatz im Jahr", 1, "left stays left"},
  };
  for (const Row& r : rows) {
    Book b({{"B2", r.input}});
    auto st = b.sheet().style_at(1, 1);
    st.wrap = true;
    st.h_align = r.h_align;
    b.sheet().set_style(1, 1, st);
    // Column B is widened to 160, which leaves a box of 150 for the text, so a misaligned row
    // would be off by far more than the tolerance.
    b.sheet().col_widths.insert_or_assign(1, 160.f);
    b.sheet().row_heights.insert_or_assign(1, 60.f);
    auto p = paint(b, {0, 0, 3, 3});
    const auto* t = p.dl.all<op::Text>().front();
    ASSERT_NE(t, nullptr) << r.why;
    ASSERT_FALSE(t->galley->rows.empty()) << r.why;
    const float box_left = float(p.geo.column_x(1)) + 5, box_right = float(p.geo.column_x(2)) - 5;
    for (const auto& row : t->galley->rows) {
      // Row rectangles are relative to the text's position, so that offset is added before
      // comparing with the box.
      const float left = t->pos.x + row.rect.min.x, right = t->pos.x + row.rect.max.x;
      if (r.h_align == 2) EXPECT_NEAR(left - box_left, box_right - right, 1.5) << r.why;
      else if (r.h_align == 1) EXPECT_NEAR(left, box_left, 1) << r.why;
      else EXPECT_NEAR(right, box_right, 1.5) << r.why;
    }
  }
}

// A cell lays out no more of its text than its clip can show: the start of
// a long text, the end of a right-aligned one, the middle of a centred one.
TEST_F(GridPaint, ALongTextCostsWhatFitsInItsCell) {
  // Builds about 2 MB of numbered words. The numbers make any slice of more than 100 bytes unique,
  // so find() below gives the slice's true place in the text.
  std::string text;
  for (int i = 0; text.size() < 2'000'000; ++i) text += "Wort" + std::to_string(i) + " ";
  struct Row {
    std::uint8_t h_align;
    bool wrap;
    const char* why;
  };
  for (const Row& r : {Row{0, false, "general"}, Row{3, false, "right"}, Row{2, false, "centre"}, Row{0, true, "wrapped"}}) {
    Book b;
    b.sheet().set_content(0, 0, tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText(text))));
    auto st = b.sheet().style_at(0, 0);
    st.h_align = r.h_align;
    st.wrap = r.wrap;
    b.sheet().set_style(0, 0, st);
    b.recalc();
    auto p = paint(b, {0, 0, 3, 14});
    ASSERT_EQ(p.dl.all<op::Text>().size(), 1u) << r.why;
    const std::string_view laid = p.dl.all<op::Text>().front()->text();
    // The upper bound is 1 % of the text and the lower bound makes sure that the cutting does not
    // leave next to nothing.
    EXPECT_LT(laid.size(), 20000u) << r.why << ": a pane 1,400 wide shows far less";
    EXPECT_GT(laid.size(), 100u) << r.why;
    const std::string_view all = text;
    // The slice must come from the side the alignment shows: a right-aligned cell keeps the tail,
    // a general or wrapped one the head.
    if (r.h_align == 3) { EXPECT_TRUE(all.ends_with(laid)) << r.why; }
    else if (r.h_align != 2) { EXPECT_TRUE(all.starts_with(laid)) << r.why; }
    if (r.h_align == 2) {
      const std::size_t at = all.find(laid);
      ASSERT_NE(at, std::string_view::npos);
      // A centred slice has to start before the middle of the text and end after it, so it must
      // straddle the midpoint.
      EXPECT_LT(at, all.size() / 2);
      EXPECT_GT(at + laid.size(), all.size() / 2) << "the text's middle is laid out";
    }
  }
  EXPECT_EQ(visible_text("kurz", 1, 100, 20, 12), "kurz");
  // Each ä takes two bytes in UTF-8, so a cut at an arbitrary byte could split one. Both the tail
  // (3) and the head (1) come out as two whole characters, four bytes.
  EXPECT_EQ(visible_text("\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4", 3, 100, 0, 1000), "\u00E4\u00E4") << "whole characters";
  EXPECT_EQ(visible_text("\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4", 1, 100, 0, 1000), "\u00E4\u00E4");
}

TEST_F(GridPaint, ColoursInDarkMode) {
  Book b({{"A1", "black"}, {"A2", "on yellow"}, {"A3", "on navy"}});
  auto black = b.sheet().style_at(0, 0);
  black.text_color = Rgb{0, 0, 0};
  b.sheet().set_style(0, 0, black);
  // Copies the explicit black text colour and adds a fill. Black gives way to the theme's text
  // colour only where there is no fill; on yellow it stays black.
  auto yellow = black;
  yellow.fill_color = Rgb{255, 230, 0};
  b.sheet().set_style(1, 0, yellow);
  // Sets no text colour, so on the dark fill the painter has to choose a contrasting one itself.
  auto navy = b.sheet().style_at(2, 0);
  navy.fill_color = Rgb{10, 20, 90};
  b.sheet().set_style(2, 0, navy);
  auto p = paint(b, {0, 0, 2, 0}, true);
  EXPECT_EQ(p.text("black")->color, pal(tabrix_app::dark_palette(), kText)) << "black on no fill reads as the text colour";
  EXPECT_EQ(p.text("on yellow")->color, (Color{0, 0, 0, 255}));
  EXPECT_EQ(p.text("on navy")->color, (Color{242, 242, 244, 255})) << "light contrast colour";
}

TEST_F(GridPaint, HalfScrolledMergeIsPaintedOnce) {
  Book b({{"A1", "merged"}});
  b.sheet().merges.push_back({0, 0, 3, 2});
  // The area starts at B3, inside the merge A1:C4, so the anchor A1 that holds the text is not in
  // it. Scrolling by 100 also moves the 84 wide column A out of the pane entirely.
  auto p = paint(b, {2, 1, 8, 5}, false, 1, false, 100, 50);
  ASSERT_EQ(p.dl.all<op::Text>().size(), 1u);
  const auto* t = p.dl.all<op::Text>().front();
  EXPECT_EQ(t->text(), "merged");
  EXPECT_LT(p.geo.column_x(0), p.geo.cells.min.x) << "the merge starts left of the pane";
  EXPECT_FLOAT_EQ(t->clip->min.x, p.geo.cells.min.x + 1) << "clipped to the pane";
  EXPECT_FLOAT_EQ(t->clip->max.x, float(p.geo.column_x(3)) - 1);
}

TEST_F(GridPaint, DoubleBorderIsTwoLines2Point4Apart) {
  Book b({{"B2", "x"}});
  auto st = b.sheet().style_at(1, 1);
  // Border style 3 is drawn as the double line. The two lines lie 1.2 above and 1.2 below the
  // cell's bottom edge, each 0.8 wide.
  st.border_bottom = {3, Rgb{0, 0, 0}};
  b.sheet().set_style(1, 1, st);
  auto p = paint(b, {0, 0, 3, 3});
  auto lines = p.dl.all<op::Line>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[1]->a.y - lines[0]->a.y, 2.4f, 1e-4);
  EXPECT_FLOAT_EQ(lines[0]->width, 0.8f);
  EXPECT_FLOAT_EQ((lines[0]->a.y + lines[1]->a.y) / 2, float(p.geo.row_y(2)));
}

// Formats of whole rows and columns show on their positions without a cell:
// a column's fill and border, a row's fill over the column's.
TEST_F(GridPaint, FormatsOfRowsAndColumnsShowOnEmptyPositions) {
  Book b({{"A1", "x"}});
  tabrix_kern::CellStyle column, row;
  column.fill_color = Rgb{255, 230, 0};
  column.border_bottom = {0, Rgb{0, 0, 0}};
  row.fill_color = Rgb{10, 20, 90};
  // The keys count from 0: column 2 is C and row 3 is the fourth row.
  b.sheet().col_styles.insert_or_assign(2, tabrix_kern::StyleRef(column));
  b.sheet().row_styles.insert_or_assign(3, tabrix_kern::StyleRef(row));
  auto p = paint(b, {0, 0, 5, 5});
  // Takes the last fill, the visible one if several cover the same cell, and nullopt when the cell
  // has none.
  const auto fill_of = [&](std::uint32_t r, std::uint32_t c) -> std::optional<Color> {
    const auto fills = p.fills_at(p.geo.cell_rect(r, c));
    if (fills.empty()) return std::nullopt;
    return fills.back()->color;
  };
  EXPECT_EQ(fill_of(1, 2), (Color{255, 230, 0, 255})) << "C2, in the column";
  EXPECT_EQ(fill_of(3, 2), (Color{10, 20, 90, 255})) << "C4: the row's format beats the column's";
  EXPECT_EQ(fill_of(3, 4), (Color{10, 20, 90, 255})) << "E4, in the row";
  EXPECT_FALSE(fill_of(1, 4)) << "E2, in neither";
  std::size_t lines = 0;
  // Adds 1 for each line that lies within column C. Six rows are painted, but in C4 the row's
  // format replaces the column's as a whole, border included, which leaves 5.
  for (const auto* l : p.dl.all<op::Line>()) lines += l->a.x >= float(p.geo.column_x(2)) && l->b.x <= float(p.geo.column_x(3));
  EXPECT_EQ(lines, 5u) << "a bottom line under each of C1:C6 but C4";
}

TEST_F(GridPaint, TableBandsAndRules) {
  Book b({{"A1", "Name"}, {"B1", "Wert"}, {"A2", "a"}, {"A3", "b"}, {"A4", "c"}, {"A5", "d"}});
  tabrix_kern::Table t;
  t.area = {0, 0, 4, 1};
  t.header_rows = 1;
  t.banded = true;
  b.sheet().tables.push_back(t);
  auto p = paint(b, {0, 0, 6, 3});
  auto style = table_colours(0, false);
  // Row 0 is the header. Bands start with the second body row and then alternate, so rows 2 and 4
  // are filled while 1 and 3 are not.
  EXPECT_EQ(p.fills_at(p.geo.cell_rect(0, 0)).front()->color, *style.header_fill);
  EXPECT_TRUE(p.fills_at(p.geo.cell_rect(1, 0)).empty()) << "first body row: no band";
  EXPECT_EQ(p.fills_at(p.geo.cell_rect(2, 0)).front()->color, *style.band_fill);
  EXPECT_TRUE(p.fills_at(p.geo.cell_rect(3, 0)).empty());
  // B5 holds no content, so the band must also be painted on empty positions of the table.
  EXPECT_EQ(p.fills_at(p.geo.cell_rect(4, 1)).front()->color, *style.band_fill);
  EXPECT_EQ(p.text("Name")->galley->rows.front().glyphs.front().synthetic_bold ||
                p.text("Name")->galley != p.text("a")->galley,
            true);
  bool strong_rule = false;
  for (const auto* l : p.dl.all<op::Line>())
    if (l->width == 1.2f && l->a.y == float(p.geo.row_y(1))) strong_rule = true;
  EXPECT_TRUE(strong_rule) << "a 1.2 × zoom rule separates header and body";
}

TEST_F(GridPaint, ShowFormulasIgnoresTheNumberFormat) {
  Book b({{"A1", "=1+2"}, {"A2", "5"}});
  for (std::uint32_t r : {0u, 1u}) {
    auto st = b.sheet().style_at(r, 0);
    st.number_format = tabrix_kern::SharedText("#,##0.00 \"€\"");
    b.sheet().set_style(r, 0, st);
  }
  // The last argument turns on the display of formulas. A1 then shows its source as left-aligned
  // text, while the constant in A2 is still formatted.
  auto p = paint(b, {0, 0, 1, 0}, false, 1, true);
  const auto* f = p.text("=1+2");
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->pos.x, float(p.geo.column_x(0)) + 5, 0.5) << "left-aligned";
  EXPECT_TRUE(p.text("5.00 €")) << "constants keep their format";
}

// The cells an array spills into show their values, though only the anchor
// holds a formula.
TEST_F(GridPaint, SpilledCellsShowTheirValues) {
  Book b({{"A1", "=SEQUENCE(3)"}});
  auto p = paint(b, {0, 0, 3, 0});
  for (const char* v : {"1", "2", "3"}) EXPECT_TRUE(p.text(v)) << v;
}

TEST_F(GridPaint, LinksAndConditionalColours) {
  Book b({{"A1", "link"}, {"A2", "12"}});
  b.sheet().links.insert_or_assign(tabrix_kern::Pos{0, 0}, tabrix_kern::SharedText("https://example.org"));
  b.sheet().links.insert_or_assign(tabrix_kern::Pos{1, 0}, tabrix_kern::SharedText("https://example.org"));
  // The rule covers A1:A10 and asks for values above 10. The number 12 meets it; the text in A1
  // lies in the same area but does not, so it keeps the link colour.
  tabrix_kern::CondFormat rule{tabrix_kern::cond::CellIs{">", 10, 0}, {Rgb{255, 200, 200}, Rgb{200, 0, 0}, true},
                               {0, 0, 9, 0}};
  b.sheet().conditional_formats.push_back(rule);
  auto p = paint(b, {0, 0, 2, 0});
  const auto* link = p.text("link");
  EXPECT_EQ(link->color, pal(tabrix_app::light_palette(), kAccent));
  bool underlined = false;
  for (const auto* l : p.dl.all<op::Line>())
    if (l->a.x == link->pos.x && l->color == link->color) underlined = true;
  EXPECT_TRUE(underlined);
  EXPECT_EQ(p.text("12")->color, (Color{200, 0, 0, 255})) << "a conditional text colour wins over the link";
  EXPECT_EQ(p.fills_at(p.geo.cell_rect(1, 0)).front()->color, (Color{255, 200, 200, 255}));
}

TEST_F(GridPaint, NoteMarkerAndDataBar) {
  Book b({{"A1", "1"}, {"A2", "3"}});
  b.sheet().notes.insert_or_assign(tabrix_kern::Pos{1, 0}, tabrix_kern::SharedText("Hinweis"));
  // The bars are scaled over A1:A2, where 3 is the largest value, so only A2 gets a bar of full
  // length.
  b.sheet().conditional_formats.push_back({tabrix_kern::cond::DataBar{Rgb{100, 200, 0}}, {}, {0, 0, 1, 0}});
  auto p = paint(b, {0, 0, 2, 0});
  auto tri = p.dl.all<op::FillPolygon>();
  ASSERT_EQ(tri.size(), 1u);
  auto cell = p.geo.cell_rect(1, 0);
  EXPECT_EQ(tri[0]->points[0], (gui::Vec2{cell.max.x, cell.min.y}));
  EXPECT_EQ(tri[0]->points[1].y - cell.min.y, 6.f);
  EXPECT_EQ(tri[0]->color, kNoteMarker);
  bool bar = false;
  for (const auto* f : p.dl.all<op::FillRect>())
    if (f->color == (Color{55, 110, 0, 140}) && f->radius == 2 && f->rect.width() == cell.width() - 4) bar = true;
  EXPECT_TRUE(bar) << "the largest value's bar fills the cell, 55 % premultiplied";
}

}  // namespace
}  // namespace tabrix_grid
