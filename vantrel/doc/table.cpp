/*
 * Creates tables in the body, reshapes them and moves between their cells. An edit lifts the
 * table's paragraphs into a grid of rows and cells, changes the grid, brings the matching TableDef
 * in step, then writes the paragraphs back over the old stretch with fresh row and column numbers.
 * Cells are found again by their CellRef, since paragraph indexes shift with an edit. Tabbing past
 * the last cell goes through the same edit to add a row.
 */
#include "vantrel/doc/table.hpp"

#include <algorithm>

namespace vantrel_doc {

namespace {

using Cell = std::vector<Paragraph>;
using Row = std::vector<Cell>;

// The new cell takes its look from the model cell's first paragraph and none of its text; the
// empty run is there to carry the character format found at offset 0.
Cell new_cell_like(const Cell& k) {
  if (k.empty()) return {Paragraph::empty()};
  Paragraph p = Paragraph::empty_like(k.front());
  p.runs.push_back(TextRun::make("", k.front().format_at(0)));
  return {std::move(p)};
}

std::optional<std::size_t> find_cell(const ParagraphList& body, CellRef ref) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i].cell == ref) return i;
  }
  return std::nullopt;
}

}  // namespace

std::size_t insert_table(Document& doc, std::size_t para, std::size_t offset, std::uint32_t rows,
                         std::uint32_t cols) {
  if (doc.body.empty()) doc.body.push_back(Paragraph::empty());
  DocPos at = clamp_pos(doc, para, offset);
  para = at.para;
  // Checked before anything is added to the tables; the limits also keep rows * cols, at most
  // 2064321, within 32 bits in the loop below.
  if (rows == 0 || cols == 0 || rows > kMaxTableRows || cols > kMaxTableCols) return para;
  if (std::as_const(doc.body)[para].cell) return para;

  const std::uint32_t id = next_table_id(doc);
  const float w = (doc.page_width - doc.margin_right - doc.margin_left) / static_cast<float>(cols);
  doc.tables.push_back(TableDef{std::vector<float>(cols, w), id});

  const Paragraph& target = std::as_const(doc.body)[para];
  // A paragraph with text is split so that the table stands between its two parts; at offset 0 the
  // index stays, and the table goes ahead of both.
  if (std::any_of(target.runs.begin(), target.runs.end(), [](const TextRun& r) { return !r.text.empty(); })) {
    split_paragraph(doc, para, at.offset);
    if (at.offset != 0) ++para;
  }
  const RunFormat f = std::as_const(doc.body)[para].format_at(0);
  std::vector<Paragraph> cells;
  cells.reserve(std::size_t{rows} * cols);
  for (std::uint32_t i = 0; i < rows * cols; ++i) {
    Paragraph p = Paragraph::from_text("", f);
    p.space_after = 0.0f;
    p.line_spacing = 1.0f;
    // Cells are laid out row by row: with 3 columns, i = 7 is row 2, column 1.
    p.cell = CellRef{id, i / cols, i % cols};
    cells.push_back(std::move(p));
  }
  doc.body.insert(para, std::move(cells));
  ensure_trailing_paragraph(doc);
  return para;
}

DocPos table_edit(Document& doc, std::size_t para, std::size_t offset, TableOp op) {
  if (doc.body.empty()) return {};
  DocPos caret = clamp_pos(doc, para, offset);
  const auto cell = std::as_const(doc.body)[caret.para].cell;
  if (!cell) return caret;
  const std::uint32_t t = cell->table;
  const std::size_t r = cell->row, c = cell->col;

  TableGrid grid = table_grid(doc.body, t);
  auto& g = grid.rows;
  // The widest row before the edit; the column widths below are scaled by this old count.
  std::size_t n = 0;
  for (const Row& row : g) n = std::max(n, row.size());

  std::size_t target_row = r, target_col = c;
  std::optional<std::size_t> insert_col;  // set for the column inserts
  std::optional<std::size_t> insert_row;  // set for the row inserts
  bool delete_col = false;
  switch (op) {
    case TableOp::RowAbove:
    case TableOp::RowBelow: {
      if (r >= g.size()) return caret;
      Row fresh;
      for (const Cell& k : g[r]) fresh.push_back(new_cell_like(k));
      std::size_t at = op == TableOp::RowAbove ? r : r + 1;
      g.insert(g.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
      insert_row = at;
      target_row = at;
      break;
    }
    case TableOp::ColLeft:
    case TableOp::ColRight: {
      std::size_t k = op == TableOp::ColLeft ? c : c + 1;
      for (Row& row : g) {
        // Rows may differ in length, so both indexes are clamped to this row: with c = 3 and
        // ColRight, a row of 2 cells gets a copy of its cell 1 appended at index 2.
        std::size_t m = row.size();
        Cell fresh = m > 0 ? new_cell_like(row[std::min(c, m - 1)]) : Cell{Paragraph::empty()};
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(std::min(k, m)), std::move(fresh));
      }
      insert_col = k;
      target_col = k;
      break;
    }
    case TableOp::DeleteRow: {
      if (r >= g.size()) return caret;
      g.erase(g.begin() + static_cast<std::ptrdiff_t>(r));
      // Deleting the last of 3 rows leaves 2, so the caret moves up to row 1.
      target_row = std::min(r, g.empty() ? 0 : g.size() - 1);
      break;
    }
    case TableOp::DeleteCol: {
      for (Row& row : g) {
        if (row.size() > c) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
      }
      // Deleting the only column empties the rows and so the grid, which removes the whole table
      // further down.
      std::erase_if(g, [](const Row& row) { return row.empty(); });
      delete_col = true;
      target_col = c == 0 ? 0 : c - 1;
      break;
    }
    case TableOp::DeleteTable:
      g.clear();
      break;
    default:
      return caret;
  }

  auto def = std::find_if(doc.tables.begin(), doc.tables.end(), [t](const TableDef& d) { return d.id == t; });
  if (def != doc.tables.end()) {
    auto& widths = def->widths;
    if (insert_col) {
      // The total width is kept: three columns of 100 shrink to 75 each and the new one gets 300 /
      // 4 = 75.
      const float big_n = n == 0 ? 2.0f : static_cast<float>(n + 1);
      float total = 0;
      for (float w : widths) total += w;
      for (float& w : widths) w *= (big_n - 1) / big_n;
      widths.insert(widths.begin() + static_cast<std::ptrdiff_t>(std::min(*insert_col, widths.size())),
                    total / big_n);
    } else if (delete_col && widths.size() > c && widths.size() >= 2) {
      // The removed width is shared out equally: of three columns of 100, the two left become 150
      // each. Requiring two columns beforehand keeps the divisor above zero.
      float removed = widths[c];
      widths.erase(widths.begin() + static_cast<std::ptrdiff_t>(c));
      float share = removed / static_cast<float>(widths.size());
      for (float& w : widths) w += share;
    }
    // A Word file's row heights and cell margins and alignments follow their
    // rows and columns; a new row or column takes those of the one it was made from.
    auto rows_follow = [&](auto& per_row) {
      // With r inside the list, the insert position is at most r + 1 and so never past its end; a
      // shorter list is left alone.
      if (insert_row && r < per_row.size())
        per_row.insert(per_row.begin() + static_cast<std::ptrdiff_t>(*insert_row), per_row[r]);
      if (op == TableOp::DeleteRow && r < per_row.size()) per_row.erase(per_row.begin() + static_cast<std::ptrdiff_t>(r));
    };
    auto columns_follow = [&](auto& per_cell) {
      for (auto& row : per_cell) {
        if (insert_col && *insert_col <= row.size() && !row.empty())
          row.insert(row.begin() + static_cast<std::ptrdiff_t>(*insert_col), row[std::min(c, row.size() - 1)]);
        if (delete_col && c < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
      }
    };
    // A row made from a repeated header row repeats too.
    if (r < def->header_rows && (insert_row || op == TableOp::DeleteRow))
      def->header_rows = insert_row ? def->header_rows + 1 : def->header_rows - 1;
    rows_follow(def->heights);
    rows_follow(def->cell_margins);
    rows_follow(def->valigns);
    columns_follow(def->cell_margins);
    columns_follow(def->valigns);
  }

  std::vector<Paragraph> flat;
  for (std::size_t ri = 0; ri < g.size(); ++ri) {
    for (std::size_t ci = 0; ci < g[ri].size(); ++ci) {
      Cell& k = g[ri][ci];
      // A cell exists in the body only through paragraphs carrying its CellRef, so an empty one
      // needs a paragraph or it would vanish.
      if (k.empty()) k.push_back(Paragraph::empty());
      for (Paragraph& p : k) {
        p.cell = CellRef{t, static_cast<std::uint32_t>(ri), static_cast<std::uint32_t>(ci)};
        flat.push_back(std::move(p));
      }
    }
  }
  // Tested before `flat` is moved into the body: a table without cells must not leave its
  // definition behind.
  if (flat.empty()) std::erase_if(doc.tables, [t](const TableDef& d) { return d.id == t; });
  doc.body.erase(grid.first, grid.end);
  doc.body.insert(grid.first, std::move(flat));
  if (doc.body.empty()) doc.body.push_back(Paragraph::empty());
  ensure_trailing_paragraph(doc);

  CellRef want{t, static_cast<std::uint32_t>(target_row), static_cast<std::uint32_t>(target_col)};
  if (auto i = find_cell(doc.body, want)) return {*i, 0};
  // Reached when the wanted cell does not exist, as after deleting the table; the clamp covers a
  // table that ended the body.
  return {std::min(grid.first, doc.body.size() - 1), 0};
}

std::optional<Selection> table_tab(Document& doc, std::size_t para, std::size_t offset, bool backward) {
  if (doc.body.empty()) return std::nullopt;
  DocPos caret = clamp_pos(doc, para, offset);
  const auto cell = std::as_const(doc.body)[caret.para].cell;
  if (!cell) return std::nullopt;
  const std::uint32_t t = cell->table;
  TableGrid grid = table_grid(doc.body, t);
  const std::size_t rows = grid.rows.size();
  // The first row's length stands for all rows when cells are numbered: with 3 columns, cell (1,
  // 2) is 5, and Tab goes to 6, which is (2, 0). A target missing from a shorter row gives none.
  const std::size_t cols = rows == 0 || grid.rows[0].empty() ? 1 : grid.rows[0].size();
  const std::size_t i = std::size_t{cell->row} * cols + cell->col;
  std::size_t target;
  if (backward) {
    if (i == 0) return std::nullopt;
    target = i - 1;
  } else {
    target = i + 1;
  }
  if (target < rows * cols) {
    CellRef want{t, static_cast<std::uint32_t>(target / cols), static_cast<std::uint32_t>(target % cols)};
    const ParagraphList& body = doc.body;
    auto first = find_cell(body, want);
    if (!first) return std::nullopt;
    // A cell can hold several paragraphs in a row; the selection runs to the end of the last one.
    std::size_t last = *first;
    while (last + 1 < body.size() && body[last + 1].cell == want) ++last;
    return Selection{{*first, 0}, {last, body[last].char_len()}};
  }
  if (backward) return std::nullopt;
  DocPos after = table_edit(doc, caret.para, caret.offset, TableOp::RowBelow);
  // `rows` is the count before the edit and thus the index of the row added under the last one.
  // table_edit leaves the caret in the old column, while Tab goes to column 0.
  CellRef want{t, static_cast<std::uint32_t>(rows), 0};
  if (auto first = find_cell(doc.body, want)) after = {*first, 0};
  return Selection{after, after};
}

}  // namespace vantrel_doc
