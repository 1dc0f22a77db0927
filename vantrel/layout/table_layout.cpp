/*
 * Lays out one table, a run of consecutive body paragraphs sharing a table id, and returns the
 * index of the first paragraph after it. Column edges, margins and border widths come from the
 * table's definition where it has them, else from defaults. Each row then takes two passes: the
 * first wraps its paragraphs and measures the cells to get the row's height, the second turns
 * those same lines into placed paragraphs and cell boxes. The shared cursor carries the page and
 * height from row to row. A row stays whole on one page, except that some rows of Word files may
 * flow over several.
 */
#include "vantrel/layout/table_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vantrel_layout {

using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphList;

namespace {

// These three are in points and are multiplied by the scale where they are used. A list paragraph
// at level 0 is indented 18, at level 2 it is 54.
constexpr float kCellListStep = 18;
constexpr float kCellLabelOffset = 12;
constexpr float kCellInset = 5.4f;

// Needed before std::clamp and std::max, whose comparisons do not filter out a NaN.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// body[first] must exist and have a cell, as it is read unchecked. `out` gains one entry for each
// paragraph from `first` up to the returned index, in body order.
std::size_t layout_table(gui::FontSystem& fonts, const FontSet& set, const Document& doc, const ParagraphList& body,
                         std::size_t first, const TableFrame& frame, FlowCursor& cursor, const CellListLabel& label_of,
                         std::optional<PageNumbers> numbers, std::vector<LaidParagraph>& out,
                         std::vector<CellBox>& boxes, LayoutCache* cache) {
  // The definition's sizes are in points; the frame, the cursor and everything put out are in
  // device units, which are points times s.
  const float s = frame.scale;
  std::uint32_t id = body[first].cell->table;
  std::size_t end = first;
  std::uint32_t columns = 0;
  while (end < body.size() && body[end].cell && body[end].cell->table == id) {
    columns = std::max(columns, body[end].cell->col + 1);
    ++end;
  }
  // Columns are counted from the paragraphs; cap them so a damaged index
  // cannot ask for billions of boxes.
  columns = std::min<std::uint32_t>(columns, 4096);
  // Stays null when no definition has the id, so each lookup below tests it first. Of definitions
  // with the same id the last one counts.
  const vantrel_doc::TableDef* def = nullptr;
  for (const auto& t : doc.tables)
    if (t.id == id) def = &t;
  // An equal share of the frame in points: a width of 900 at scale 2 with 3 columns gives 150.
  float default_w = frame.width / s / float(std::max<std::uint32_t>(columns, 1));
  auto width_of = [&](std::uint32_t c) {
    if (def && c < def->widths.size() && std::isfinite(def->widths[c])) return std::max(def->widths[c], 0.f);
    return std::isfinite(default_w) ? default_w : 0.f;
  };
  // Merged cells: the grid has its own column count, and a cell covers the
  // grid columns its row gives it.
  const std::uint32_t grid_cols =
      def && !def->spans.empty() ? std::max<std::uint32_t>(columns, std::uint32_t(std::min<std::size_t>(def->widths.size(), 4096)))
                                 : columns;
  // Left edges in points, with one extra entry for the right edge of the table: widths 100, 50 and
  // 80 give 0, 100, 150, 230.
  std::vector<float> col_x(grid_cols + 1, 0);
  for (std::uint32_t c = 0; c < grid_cols; ++c) col_x[c + 1] = col_x[c] + width_of(c);
  // With the edges 0, 100, 150, 230 and a row whose spans are 2 and 1, cell 0 is at 0 and 150
  // wide, cell 1 at 150 and 80 wide. Both ends are capped at the grid, so a cell beyond it gets
  // width 0 instead of an index past col_x.
  auto cell_span = [&](std::uint32_t row, std::uint32_t c) -> std::pair<float, float> {  // x and width in pt
    if (!def || row >= def->spans.size() || def->spans[row].empty()) return {col_x[c], width_of(c)};
    const auto& spans = def->spans[row];
    std::size_t g = 0;
    // A cell the row's spans do not list counts as one grid column.
    for (std::uint32_t k = 0; k < c; ++k) g += k < spans.size() ? spans[k] : 1;
    const std::size_t n = c < spans.size() ? spans[c] : 1;
    g = std::min<std::size_t>(g, grid_cols);
    const std::size_t e = std::min<std::size_t>(g + n, grid_cols);
    return {col_x[g], col_x[e] - col_x[g]};
  };
  // The program's cells have room on every side; Word's cells have what the
  // file gives them, by default none above and below their text.
  const vantrel_doc::CellMargins fallback =
      doc.file_styles ? vantrel_doc::CellMargins{} : vantrel_doc::CellMargins{kCellInset, kCellInset, kCellInset, kCellInset};
  // The cell's own margins win over the table's, and those over the fallback.
  auto margins_of = [&](std::uint32_t row, std::uint32_t c) {
    vantrel_doc::CellMargins m = def && def->margins ? *def->margins : fallback;
    if (def && row < def->cell_margins.size() && c < def->cell_margins[row].size() && def->cell_margins[row][c])
      m = *def->cell_margins[row][c];
    for (float* v : {&m.top, &m.left, &m.bottom, &m.right}) *v = std::clamp(finite_or(*v, 0), 0.f, 1000.f);
    return m;
  };
  // The table's left edge: centred or right in the text area, else at its indent.
  const float table_w = col_x[grid_cols] * s;
  // Used for a left-hand table only; centring and right alignment ignore it.
  const float indent = def ? std::clamp(finite_or(def->indent, 0), -10000.f, 10000.f) : 0.f;
  const vantrel_doc::Alignment table_align = def ? def->align : vantrel_doc::Alignment::Left;
  const float table_x = table_align == vantrel_doc::Alignment::Center  ? frame.left + (frame.width - table_w) / 2
                        : table_align == vantrel_doc::Alignment::Right ? frame.left + frame.width - table_w
                                                                       : frame.left + indent * s;
  const bool lines = !def || def->borders;
  // Once the table carries borders per cell, add_boxes goes by these alone and no longer looks at
  // `lines`.
  const bool own_lines = def && !def->cell_borders.empty();
  auto borders_of = [&](std::uint32_t row, std::uint32_t c) -> const vantrel_doc::CellBorders* {
    if (!own_lines || row >= def->cell_borders.size() || c >= def->cell_borders[row].size()) return nullptr;
    return &def->cell_borders[row][c];
  };
  auto line_width = [&](const vantrel_doc::BorderLine& l) { return std::clamp(finite_or(l.width, 0), 0.f, 100.f); };
  const bool word_file = doc.file_styles.has_value();

  // The boxes of a row's cells on one page: from y0, h high.
  auto add_boxes = [&](std::size_t from, std::size_t to, std::uint32_t row_no, std::size_t page, float y0, float h) {
    // A row with spans gets boxes up to the highest cell its paragraphs name, since merging leaves
    // it fewer cells than columns. A row without spans gets one for each column, even where no
    // paragraph lies.
    const bool spanned = def && row_no < def->spans.size() && !def->spans[row_no].empty();
    std::uint32_t row_cells = columns;
    if (spanned) {
      row_cells = 0;
      for (std::size_t k = from; k < to; ++k) row_cells = std::max(row_cells, std::min(body[k].cell->col, columns - 1) + 1);
    }
    for (std::uint32_t c = 0; c < row_cells; ++c) {
      auto [x, w] = cell_span(row_no, c);
      float x0 = table_x + x * s;
      CellBox box{page, x0, y0, x0 + w * s, y0 + h};
      if (def && row_no < def->fills.size() && c < def->fills[row_no].size() && def->fills[row_no][c]) {
        const vantrel_doc::Rgb f = *def->fills[row_no][c];
        box.fill = gui::Color32{f.r, f.g, f.b, 255};
      }
      if (own_lines) {
        std::array<CellLine, 4> sides{};
        bool any = false;
        if (const auto* b = borders_of(row_no, c)) {
          // The order top, left, bottom, right is the order of the sides in CellBox::lines.
          const vantrel_doc::BorderLine* from[] = {&b->top, &b->left, &b->bottom, &b->right};
          for (std::size_t k = 0; k < 4; ++k) {
            sides[k] = {line_width(*from[k]) * s, {from[k]->color.r, from[k]->color.g, from[k]->color.b, 255}};
            any = any || sides[k].width > 0;
          }
        }
        box.lines = sides;
        // A cell with neither a visible line nor a fill needs no box.
        if (any || box.fill) boxes.push_back(box);
      } else if (lines || box.fill) {
        // Four lines of width 0 leave just the fill; with `lines` set the box keeps the value
        // CellBox starts with.
        if (!lines) box.lines = std::array<CellLine, 4>{};
        boxes.push_back(box);
      }
    }
  };

  std::size_t i = first;
  while (i < end) {
    std::size_t row_end = i;
    while (row_end < end && body[row_end].cell->row == body[i].cell->row) ++row_end;
    const std::uint32_t row_no = body[i].cell->row;
    // One entry for each paragraph, not for each table cell: cells[k - i] belongs to body[k].
    // `indent` and `after` are in points, `avail` and `above` in device units.
    struct Cell {
      LaidLines lines;
      std::optional<std::string> label;
      float indent = 0, avail = 0, after = 0;
      float above = 0;  // space before, device units
    };
    std::vector<Cell> cells;
    std::vector<float> content(columns, 0);
    std::vector<float> last_after(columns, -1);  // -1: no paragraph yet in the cell
    // Word keeps the largest top and bottom margin of a row's cells for all of them.
    float top = 0, bottom = 0;
    for (std::size_t k = i; k < row_end; ++k) {
      const Paragraph& p = body[k];
      // The column count may have been capped, so higher column numbers share the last column and
      // the per-column vectors stay in bounds.
      std::uint32_t c = std::min(p.cell->col, columns - 1);
      const vantrel_doc::CellMargins m = margins_of(row_no, c);
      top = std::max(top, m.top);
      bottom = std::max(bottom, m.bottom);
      Cell cell;
      if (!p.list) {
        cell.indent = std::max(finite_or(p.indent_left, 0), 0.f);
      } else {
        // Asked once for each list paragraph, in body order, and kept for the placing pass, so
        // numbering that counts its calls stays right.
        cell.label = label_of(*p.list);
        cell.indent = float(std::min<int>(p.list->level, 8) + 1) * kCellListStep;
      }
      // A 150 pt cell with margins of 5.4 on both sides and a level 0 list leaves 150 - 10.8 - 18
      // = 121.2 pt for text.
      cell.avail = cell_span(row_no, c).second * s - (m.left + m.right) * s - cell.indent * s -
                   std::clamp(finite_or(p.indent_right, 0), -1000.f, 1000.f) * s;
      cell.lines = layout_lines(fonts, set, doc, p, cell.avail, 0, s, numbers, cache);
      auto [style_before, style_after] = style_spacing(doc, p.style);
      cell.after = finite_or(p.space_after.value_or(style_after), 0);
      if (word_file) {
        // As between paragraphs of the body: the larger of the space after
        // the paragraph above and the space before this one.
        float before = std::max(finite_or(p.space_before.value_or(style_before), 0), 0.f);
        // Only the part of the space before that exceeds the space after above it is added: 8
        // after and 12 before give 4 more, 12 in total. The -1 of a cell's first paragraph counts
        // as 0, so that one gets its full space before.
        cell.above = std::max(before - std::max(last_after[c], 0.f), 0.f) * s;
        last_after[c] = cell.after;
      }
      content[c] += cell.above + cell.lines.galley->size.y + cell.after * s;
      cells.push_back(std::move(cell));
    }
    // A row's lines take room of their own: the line above it, and below the table's last row.
    float line_above = 0, line_below = 0;
    for (std::size_t k = i; k < row_end; ++k)
      if (const auto* b = borders_of(row_no, std::min(body[k].cell->col, columns - 1))) {
        // Widths are in points like the margins they are added to; the scale is applied to the
        // sum.
        line_above = std::max(line_above, line_width(b->top));
        if (row_end == end) line_below = std::max(line_below, line_width(b->bottom));
      }
    top += line_above;
    bottom += line_below;
    // The tallest cell decides the height of the row.
    const float text_h = columns ? *std::max_element(content.begin(), content.end()) : 0;
    float row_h = text_h + (top + bottom) * s;
    if (def && row_no < def->heights.size() && def->heights[row_no]) {
      const float h = std::clamp(finite_or(def->heights[row_no]->height, 0), 0.f, 10000.f) * s;
      // An exact height replaces the measured one even if the text is taller; otherwise it is a
      // minimum. Text needing 40 in a row of 30 gives 30 when exact, else 40.
      row_h = def->heights[row_no]->rule == vantrel_doc::RowRule::Exact ? h : std::max(row_h, h);
    }
    // A Word file's row that does not fit goes on on the next page, as
    // LibreOffice breaks it, unless the file keeps it whole or its height is exact.
    const bool exact = def && row_no < def->heights.size() && def->heights[row_no] &&
                       def->heights[row_no]->rule == vantrel_doc::RowRule::Exact;
    const bool whole = def && row_no < def->whole_rows.size() && def->whole_rows[row_no];
    // Half a point of overrun still counts as fitting. A cursor with columns never splits a row.
    if (word_file && !exact && !whole && cursor.columns.empty() && cursor.y + row_h > cursor.bottom() + 0.5f * s) {
      // Not even a first line of it fits: it starts on the next page.
      float first_line = 0;
      std::vector<bool> seen(columns, false);
      for (std::size_t k = i; k < row_end; ++k) {
        const std::uint32_t c = std::min(body[k].cell->col, columns - 1);
        // Just the first paragraph of each cell can hold the cell's first line.
        if (seen[c]) continue;
        seen[c] = true;
        const Cell& cell = cells[k - i];
        const float h = cell.lines.galley->rows.empty() ? 0.f : cell.lines.galley->rows[0].rect.max.y;
        first_line = std::max(first_line, top * s + cell.above + h);
      }
      if (!cursor.at_top() && cursor.y + first_line > cursor.bottom() + 0.5f * s) cursor.next_column();
      // Tested again because the row may fit whole on the page just reached; then it is placed by
      // the common code below.
      if (cursor.y + row_h > cursor.bottom() + 0.5f * s) {
        // Each cell's paragraphs flow down from the row's top onto the pages
        // after it; the row ends below the cell that reaches furthest.
        const std::size_t first_page = cursor.page;
        const float first_y = cursor.y;
        // Pairs of page and height compare by page first, so height 20 on page 3 lies beyond
        // height 700 on page 2.
        std::vector<std::pair<std::size_t, float>> ends(columns, {first_page, first_y});
        // Each column flows with a cursor of its own, so a long cell does not push its neighbours
        // down; the shared cursor waits until all of them are placed.
        std::vector<FlowCursor> flows(columns, FlowCursor{first_page, first_y + top * s, cursor.text_height});
        for (std::size_t k = i; k < row_end; ++k) {
          const Paragraph& p = body[k];
          Cell& cell = cells[k - i];
          const std::uint32_t c = std::min(p.cell->col, columns - 1);
          FlowCursor& flow = flows[c];
          const float text_left =
              table_x + cell_span(row_no, c).first * s + margins_of(row_no, c).left * s + cell.indent * s;
          LaidParagraph lp;
          lp.galley = cell.lines.galley;
          lp.leaders = std::move(cell.lines.leaders);
          lp.fields = std::move(cell.lines.fields);
          PlacedRows placed =
              place_rows_on_pages(*lp.galley, flow, flow.y + cell.above, frame.top, text_left, cell.avail, p.align);
          lp.pieces = std::move(placed.pieces);
          // Reads the fields from lp, as they were moved out of the cell above.
          lp.row_starts = row_starts_in(*lp.galley, lp.fields);
          flow.y += cell.after * s;
          ends[c] = std::max(ends[c], {flow.page, flow.y});
          if (cell.label)
            lp.label = list_label(fonts, set, doc, p, *cell.label, text_left - kCellLabelOffset * s, s);
          lp.left = text_left;
          lp.right = text_left + cell.avail;
          lp.pictures = picture_slots(p, cell.avail, s);
          out.push_back(std::move(lp));
        }
        auto [last_page, last_y] = *std::max_element(ends.begin(), ends.end());
        last_y += bottom * s;
        // The row gets a set of boxes on each page it touches. With a text height of 700, a row
        // from 600 on page 2 to 150 on page 4 covers 600 to 700, 0 to 700 and 0 to 150.
        for (std::size_t pg = first_page; pg <= last_page; ++pg) {
          const float y0 = pg == first_page ? first_y : 0.f;
          const float y1 = pg == last_page ? last_y : cursor.text_height;
          add_boxes(i, row_end, row_no, pg, frame.top + y0, std::max(y1 - y0, 0.f));
        }
        while (cursor.page < last_page) cursor.next_page();
        // Set after the page changes, so that the next row starts right below this one.
        cursor.y = last_y;
        i = row_end;
        continue;
      }
    }
    // The at_top test keeps a row taller than the page where it is; moving it on would leave an
    // empty page and still not make it fit.
    if (!cursor.at_top() && cursor.y + row_h > cursor.bottom()) cursor.next_column();
    // The height already used in each column by its earlier paragraphs in this row.
    std::vector<float> running(columns, 0);
    for (std::size_t k = i; k < row_end; ++k) {
      const Paragraph& p = body[k];
      Cell& cell = cells[k - i];
      std::uint32_t c = std::min(p.cell->col, columns - 1);
      float cell_x = table_x + cell_span(row_no, c).first * s;
      float text_left = cell_x + margins_of(row_no, c).left * s + cell.indent * s;
      LaidParagraph lp;
      lp.galley = cell.lines.galley;
      lp.leaders = std::move(cell.lines.leaders);
      lp.fields = std::move(cell.lines.fields);
      // The piece's x is the line the text is aligned to: the right edge of the available width,
      // its middle or its left edge.
      float x = text_left + (p.align == vantrel_doc::Alignment::Right    ? cell.avail
                             : p.align == vantrel_doc::Alignment::Center ? cell.avail / 2
                                                                          : 0.f);
      // A cell centred or at the bottom moves its text down by the room its row leaves.
      float room = 0;
      if (def && row_no < def->valigns.size() && c < def->valigns[row_no].size() && def->valigns[row_no][c] != 0) {
        // A row 60 high with 10 of margins and 30 of text leaves 20: value 1 moves the text down
        // by 10, other nonzero values by 20. The floor of 0 keeps text taller than an exact row
        // from moving up.
        room = std::max(row_h - (top + bottom) * s - content[c], 0.f);
        if (def->valigns[row_no][c] == 1) room /= 2;
      }
      running[c] += cell.above;
      float y = frame.top + cursor.y + top * s + running[c] + room;
      // One piece holds all the rows, since the row is not split here.
      lp.pieces.push_back({0, lp.galley->rows.size(), cursor.page, x, y});
      lp.row_starts = row_starts_in(*lp.galley, lp.fields);
      running[c] += lp.galley->size.y + cell.after * s;
      if (cell.label) lp.label = list_label(fonts, set, doc, p, *cell.label, text_left - kCellLabelOffset * s, s);
      lp.left = text_left;
      lp.right = text_left + cell.avail;
      lp.pictures = picture_slots(p, cell.avail, s);
      out.push_back(std::move(lp));
    }
    // Must come before the cursor moves on, as its height is still the top of this row.
    add_boxes(i, row_end, row_no, cursor.page, frame.top + cursor.y, row_h);
    cursor.y += row_h;
    i = row_end;
  }
  return end;
}


}  // namespace vantrel_layout
