#pragma once
// A document laid out into pages: every paragraph of the edited story broken
// into rows, the rows distributed over pages, list labels numbered, tables
// laid out cell by cell, and the header and footer placed on every page. The
// page painter draws it, the editor moves the caret through it, and the PDF
// export draws the same layout built at scale 1.
//
// Positions are device units (points x scale) from the top-left corner of
// the page's paper, y downwards. A PageLayout is an immutable value; galleys
// inside it are shared, so copying a paragraph into a placement copies no text.
// The position queries (caret_rect, hit_test, range_rects, line_move) are
// implemented in positions.cpp.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/gui/text_layout.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/layout_queries.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/layout/lines.hpp"

namespace vantrel_layout {

using vantrel_doc::DocPos;
using vantrel_editor::Story;

struct ListLabel {
  std::string text;  // a bullet, or a number, letter or roman numeral and "."
  std::string family;
  float size = 0;  // device units
  gui::Color32 colour;
  float x = 0;  // page x of the label's left edge
};

// Rows [first_row, end_row) of a galley on one page, its origin at (x, y).
// For centred and right-aligned paragraphs x is the middle, respectively
// the right end, of the text column.
struct PagePiece {
  std::size_t first_row = 0, end_row = 0;
  std::size_t page = 0;
  float x = 0, y = 0;
};

// One side's line of a cell, device units.
struct CellLine {
  float width = 0;  // 0: no line
  gui::Color32 colour{0, 0, 0, 255};
};

struct CellBox {
  std::size_t page = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A Word file's cell: the lines of its sides (top, left, bottom, right);
  // none: the box is stroked whole in the program's line.
  std::optional<std::array<CellLine, 4>> lines = std::nullopt;
  std::optional<gui::Color32> fill = std::nullopt;  // drawn below the text
};

// A line between two text columns of a page.
struct ColumnLine {
  std::size_t page = 0;
  float x = 0, y0 = 0, y1 = 0;
};

// The running place in the body flow.
struct FlowCursor {
  std::size_t page = 0;
  float y = 0;            // from the top of the text area
  float text_height = 0;  // of the text area
  // Text columns of the running section: x from the text area's left edge
  // and width, device units; empty: one column as wide as the text area.
  std::vector<std::pair<float, float>> columns;
  std::size_t column = 0;
  float top = 0;      // where the columns start on this page: below a section that ran on
  float deepest = 0;  // the lowest y a column left on this page reached
  // A balanced section's last page (page, y): its columns end there.
  std::optional<std::pair<std::size_t, float>> balance;

  float bottom() const;  // where the running column ends
  float column_x() const;
  float column_width(float text_width) const;
  // At the top of a column or page the text flowed onto.
  bool at_top() const { return y <= top && (top <= 0 || column > 0); }
  void next_column();  // the next column, or the first one of the next page
  void next_page();
};

// Where a paragraph's rows were placed from: the cursor (place_rows_on_pages
// takes up pieces before an edit only in a single column) and the first
// row's y.
struct PlacedFrom {
  std::size_t page = 0, column = 0;
  float y = 0, top = 0, deepest = 0, text_height = 0, start_y = 0;
  static PlacedFrom of(const FlowCursor& c, float start_y);
  bool operator==(const PlacedFrom&) const = default;
};

struct LaidParagraph {
  std::shared_ptr<const gui::Galley> galley;
  std::shared_ptr<const LineJob> job;  // a long paragraph's (LaidLines::job)
  std::vector<PagePiece> pieces;
  std::vector<std::size_t> row_starts;  // paragraph offset where each row starts
  std::vector<TabLeader> leaders;
  std::vector<PictureSlot> pictures;
  std::optional<ListLabel> label;
  float left = 0, right = 0;  // page x of the text column's edges
  std::vector<FieldSpan> fields;  // page fields showing another text than they store
  // What the galley was laid out for (wrap width, tab indent and first-row
  // lead, device units) and the room line spacing adds below every row: a
  // relayout keeps the galley of an unchanged paragraph laid out alike.
  float wrap = 0, tab_indent = 0, lead = 0, row_spacing = 0;
  // The flow its rows were placed from: an edit that leaves it places the
  // rows it left alone where they were.
  PlacedFrom placed_from;
};

// An inline picture of a placed paragraph, in page coordinates.
struct PlacedPicture {
  vantrel_doc::PicturePtr picture;
  gui::Rect rect;
  std::size_t offset = 0;  // the picture's char in its paragraph
};

// A paragraph of a story that is not being edited, on one page.
struct PagePlacement {
  std::optional<ListLabel> label;
  std::vector<TabLeader> leaders;
  std::shared_ptr<const gui::Galley> galley;
  std::size_t page = 0;
  float x = 0, y = 0;
  std::size_t first_row = 0, end_row = 0;
  std::vector<PlacedPicture> pictures;  // header and footer pictures included
};

// Where the pictures of rows [first_row, end_row) of a laid paragraph stand
// when its galley's origin is at (x, y): inline ones in their rows, floating
// ones at their offsets.
std::vector<PlacedPicture> place_pictures(const vantrel_doc::Document& doc, const vantrel_doc::Paragraph& p,
                                          const LaidParagraph& lp, float x, float y, std::size_t first_row,
                                          std::size_t end_row, float scale);

struct PageRect {
  std::size_t page = 0;
  gui::Rect rect;
};

// What a relayout needs to know of the layout it brings up to date (page_layout.cpp).
struct LayoutMemo;

// How much of a document one call lays out: its first `pages` pages at
// least, then on until `until`. A long document shows its first page at
// once, and the rest is laid out in later frames (continue_layout).
// An edit in a long paragraph lays out at once what the window can show
// past it, `view_height` (device units) below it, or the first `pages`
// pages from its own where that is not known.
struct LayoutBudget {
  std::size_t pages = 0;
  std::chrono::steady_clock::time_point until{};
  float view_height = 0;
  double page_part = 0;  // of the page after the first `pages`, also laid out first
  // `at`: a page and the part of it the text reaches.
  bool spent(double at) const {
    return at >= double(pages) + page_part && std::chrono::steady_clock::now() >= until;
  }
};

struct PageLayout {
  std::vector<LaidParagraph> paragraphs;  // the edited story, entry i = paragraph i
  std::vector<CellBox> cell_boxes;
  std::vector<ColumnLine> column_lines;
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> page_index;  // (paragraph, piece) per page
  std::vector<PagePlacement> placements;
  float page_width = 0, page_height = 0;
  // Where the body's text area starts and ends on the page: the margins, or
  // further in where a tall header or footer pushes the body away.
  float body_top = 0, body_bottom = 0;
  std::size_t page_count = 1;
  std::size_t active_page = 0;  // where an edited header or footer takes the caret
  float scale = 1;
  Story story = Story::Body;
  // The page of every body paragraph (from 0), whatever story is edited.
  std::vector<std::size_t> body_pages;
  // Set on layouts made with a cache; a relayout works from it.
  std::shared_ptr<LayoutMemo> memo;
  // False while the pages are still being counted: the paragraphs from some
  // place on are not laid out yet (see LayoutBudget).
  bool complete = true;

  // --- positions (positions.cpp) ---
  std::optional<PageRect> caret_rect(std::size_t para, std::size_t offset) const;
  // The position nearest a point of a page; (last paragraph, 0) without text there.
  DocPos hit_test(std::size_t page, float x, float y) const;
  // One rectangle per row part of the range [start, end); start must not lie after end.
  std::vector<PageRect> range_rects(const vantrel_doc::ParagraphList& story, DocPos start, DocPos end) const;
  std::optional<DocPos> line_move(std::size_t para, std::size_t offset, float goal_x, bool down) const;
  // The position `distance` further down or up the stacked pages (pages
  // `page_step` apart) at goal x; none when nothing moves.
  std::optional<DocPos> screen_move(std::size_t para, std::size_t offset, float goal_x, float distance,
                                    float page_step, bool down) const;
};



struct PlacedRows {
  std::vector<PagePiece> pieces;
};

// The pieces a galley's rows were placed in before an edit, and how many of
// its rows at the start the edit left as they were.
struct PlacedBefore {
  const std::vector<PagePiece>* pieces = nullptr;
  std::size_t untouched_rows = 0;
};

// Distributes one galley's rows over pages from `start_y`, advancing the
// cursor. With widow control no first or last row stands alone in a column.
// A row fits when all but `row_spacing` of it, the room below its text, does.
// Given how the rows were placed from the same cursor before an edit, the
// pieces of a single column the edit left alone are taken as they were: a
// key on the last page of a paragraph of a thousand costs that page.
PlacedRows place_rows_on_pages(const gui::Galley& galley, FlowCursor& cursor, float start_y, float top,
                               float left, float width, vantrel_doc::Alignment align, bool widow_control = false,
                               float row_spacing = 0, PlacedBefore before = {});

// The label of a list paragraph; numbered lists count in `counters`.
std::string list_label_text(vantrel_doc::ListKind kind, std::uint8_t level, std::array<std::uint32_t, 9>& counters);
// The same for a list from a Word file, in its own number form and label.
std::string list_label_text(const vantrel_doc::ListInfo& list, std::array<std::uint32_t, 9>& counters);

// The whole layout. `fonts` must hold register_fonts' definitions. With a
// cache, paragraphs whose job is unchanged reuse their galleys. With a cache
// and a budget, a body of one text column may be laid out only as far as
// the budget reaches (`complete` false); continue_layout goes on.
PageLayout layout_document(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc, float scale,
                           Story story, std::size_t requested_page, LayoutCache* cache = nullptr,
                           const LayoutBudget* budget = nullptr);
// Lays out more of an incomplete layout of the same document, as far as the
// budget reaches; the layout is made anew when anything else changed.
void continue_layout(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc, float scale,
                     Story story, std::size_t requested_page, LayoutCache* cache, PageLayout& layout,
                     const LayoutBudget& budget);

// Brings `layout`, made by layout_document or by this with the same cache,
// up to date with `doc`: the paragraphs the edit wrote are laid out again,
// then the following ones only as far as their pages change; the result
// equals layout_document's. Anything else (another scale, story or set of
// fonts, page setup, header or footer, columns) lays the whole document out.
// An incomplete layout whose growing long paragraph alone was edited goes on
// from the edit; another incomplete layout is made anew (with `budget`, as
// layout_document).
void relayout_document(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc, float scale,
                       Story story, std::size_t requested_page, LayoutCache* cache, PageLayout& layout,
                       const LayoutBudget* budget = nullptr);

// A header or footer story as one flow without page breaks, from y 0.
struct StoryFlow {
  std::vector<LaidParagraph> paragraphs;  // entry i = paragraph i of the story
  float height = 0;
  std::vector<CellBox> boxes;  // of its tables, page 0
};
StoryFlow layout_story_flow(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                            const vantrel_doc::ParagraphList& story, float scale, PageNumbers numbers,
                            LayoutCache* cache = nullptr);

// The label of a list paragraph in the look of its first character; `x` is
// its left edge.
ListLabel list_label(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                     const vantrel_doc::Paragraph& p, std::string text, float x, float scale);
// The paragraph offset at which each row of a galley starts.
// Where each row starts in the paragraph; the first `untouched_rows` as
// `before` has them, where given.
std::vector<std::size_t> row_starts_in(const gui::Galley& g, const std::vector<FieldSpan>& fields,
                                       const std::vector<std::size_t>* before = nullptr,
                                       std::size_t untouched_rows = 0);

// The editor's view of a layout.
class EditorLayout final : public vantrel_editor::LayoutQueries {
 public:
  explicit EditorLayout(const PageLayout& layout) : layout_(layout) {}
  // With the height of the visible pages and the pages' distance on screen,
  // Page Up and Page Down move by one screen.
  EditorLayout(const PageLayout& layout, float screen_height, float page_step)
      : layout_(layout), screen_height_(screen_height), page_step_(page_step) {}
  std::optional<vantrel_editor::CaretBox> caret_rect(std::size_t para, std::size_t offset) const override;
  std::optional<DocPos> line_move(std::size_t para, std::size_t offset, float goal_x, bool down) const override;
  std::optional<DocPos> screen_move(std::size_t para, std::size_t offset, float goal_x, bool down) const override;
  std::vector<vantrel_editor::LineSpan> lines(std::size_t para) const override;
  std::vector<std::size_t> paragraph_pages() const override;

 private:
  const PageLayout& layout_;
  float screen_height_ = 0, page_step_ = 0;
};

}  // namespace vantrel_layout
