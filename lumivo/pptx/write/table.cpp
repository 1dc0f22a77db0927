#include "lumivo/pptx/write/table.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/shape.hpp"
#include "lumivo/pptx/write/text_body.hpp"

namespace lumivo_pptx {

using lumivo_model::Cell;

namespace {

// Grid widths and row heights: round(points x 12700), not below 0.
int64_t grid_emu(float points) { return clamp_i64(round_i64(static_cast<double>(points) * 12700), 0, kMaxEmu); }

struct GridEntry {
  bool covered = false;
  uint32_t origin_row = 0, origin_col = 0;
  uint32_t row_span = 1, col_span = 1;
};

const Cell& default_cell() {
  static const Cell c = [] {
    Cell d;
    d.fill = lumivo_model::Fill::none();
    return d;
  }();
  return c;
}

}  // namespace

void write_pptx_table(PartWriter& w, std::string& out, const lumivo_model::Shape& shape,
                      const lumivo_model::Table& table, uint32_t id) {
  const size_t rows = table.rows.size();
  size_t m = table.cols.size();
  for (const auto& r : table.rows) m = std::max(m, r.cells.size());
  m = std::max<size_t>(m, 1);
  float fallback = 100;
  if (!table.cols.empty()) {
    float sum = 0;
    for (float c : table.cols) sum += c;
    fallback = sum / static_cast<float>(table.cols.size());
  }

  // Spans and coverage first: the first span that reaches a position keeps it.
  std::vector<GridEntry> grid(rows * m);
  for (size_t r = 0; r < rows; ++r) {
    const auto& cells = table.rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (grid[r * m + c].covered || cells[c].row_span == 0 || cells[c].col_span == 0) continue;
      size_t rs = std::min<size_t>(cells[c].row_span, rows - r);
      size_t cs = std::min<size_t>(cells[c].col_span, m - c);
      grid[r * m + c].row_span = static_cast<uint32_t>(rs);
      grid[r * m + c].col_span = static_cast<uint32_t>(cs);
      for (size_t i = 0; i < rs; ++i)
        for (size_t j = 0; j < cs; ++j) {
          if (i == 0 && j == 0) continue;
          GridEntry& e = grid[(r + i) * m + c + j];
          if (e.covered) continue;
          e.covered = true;
          e.origin_row = static_cast<uint32_t>(r);
          e.origin_col = static_cast<uint32_t>(c);
        }
    }
  }

  write_pptx_graphic_frame_head(w, out, shape, id);
  out += "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr";
  append_attr(out, "firstRow", table.header ? 1 : 0);
  append_attr(out, "firstCol", table.first_col ? 1 : 0);
  append_attr(out, "bandRow", table.banded ? 1 : 0);
  // The style goes back as read. Where other programs draw it as it is drawn
  // here (a built-in style known here, or one the file defines), cells still
  // showing its fill and grid carry none of their own, so the style keeps
  // drawing them; a style drawn here in the default's place gets its fills
  // and grid written out, as its text colours are.
  const bool styled = !table.style_id.empty();
  const TableLook look(table.style_id, w.deck.table_styles, ColorContext::standard(w.deck.theme.colors));
  const bool drawn_by_style = styled && look.drawn_as_named();
  if (styled) {
    out += "><a:tableStyleId>";
    pptx_escape(table.style_id, out);
    out += "</a:tableStyleId></a:tblPr><a:tblGrid>";
  } else {
    out += "/><a:tblGrid>";
  }
  for (size_t i = 0; i < m; ++i) {
    out += "<a:gridCol";
    append_attr(out, "w", grid_emu(i < table.cols.size() ? table.cols[i] : fallback));
    out += "/>";
  }
  out += "</a:tblGrid>";

  const lumivo_model::Line* border = table.border.color ? &table.border : nullptr;
  const bool style_border = drawn_by_style && table.border == look.border();
  static constexpr std::string_view kAnchors[] = {"t", "ctr", "b"};
  for (size_t r = 0; r < rows; ++r) {
    const auto& row = table.rows[r];
    out += "<a:tr";
    append_attr(out, "h", grid_emu(row.height));
    out += '>';
    for (size_t c = 0; c < m; ++c) {
      const Cell& cell = c < row.cells.size() ? row.cells[c] : default_cell();
      const GridEntry& e = grid[r * m + c];
      out += "<a:tc";
      if (e.covered) {
        if (e.origin_col < c) out += " hMerge=\"1\"";
        if (e.origin_row < r) out += " vMerge=\"1\"";
      } else {
        if (e.col_span > 1) append_attr(out, "gridSpan", e.col_span);
        if (e.row_span > 1) append_attr(out, "rowSpan", e.row_span);
      }
      out += '>';
      // A covered position shows nothing of its own text; its empty
      // paragraph keeps the language the cell's had.
      if (e.covered) {
        lumivo_model::TextBody covered = default_cell().text;
        if (!cell.text.paras.empty() && !covered.paras.empty())
          covered.paras.front().end.lang = cell.text.paras.front().end.lang;
        write_pptx_text_body(w, out, "a:txBody", covered, std::nullopt);
      } else {
        write_pptx_text_body(w, out, "a:txBody", cell.text, std::nullopt);
      }
      out += "<a:tcPr";
      append_attr(out, "marL", to_emu(cell.text.inset[0]));
      append_attr(out, "marR", to_emu(cell.text.inset[2]));
      append_attr(out, "marT", to_emu(cell.text.inset[1]));
      append_attr(out, "marB", to_emu(cell.text.inset[3]));
      out += " anchor=\"";
      out += kAnchors[static_cast<size_t>(cell.text.anchor) % 3];
      out += "\">";
      if (!style_border)
        for (std::string_view side : {"a:lnL", "a:lnR", "a:lnT", "a:lnB"}) write_pptx_line(out, side, border, w.opacity);
      const bool first_col = table.first_col && c == 0 && !(table.header && r == 0);
      if (!drawn_by_style || cell.fill != look.fill(table.header, table.banded, r, first_col))
        write_pptx_fill(w, out, cell.fill, w.opacity);
      out += "</a:tcPr></a:tc>";
    }
    out += "</a:tr>";
  }
  out += "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

}  // namespace lumivo_pptx
