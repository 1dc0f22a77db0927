// Table and chart-data commands (see table_commands.hpp).

#include "lumivo/edit/table_commands.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Cell;
using lumivo_model::Table;

// A merged area: anchor (row, col) and its size.
struct Merge {
  // Indices count from zero and the sizes are exclusive ends: the area covers rows row to row +
  // rows - 1, and columns likewise.
  std::size_t row = 0, col = 0, rows = 1, cols = 1;
};

// A covered cell stores span 0. Counting it as 1 makes it stand for itself in range arithmetic.
std::size_t span_count(std::uint16_t span) { return span == 0 ? 1 : span; }

// Reads the merges out of the spans so that they can be moved as plain rectangles and written back
// by write_merges. Covered cells and ordinary (1, 1) cells give no entry, so a table without
// merges yields an empty list.
std::vector<Merge> merges_of(const Table& t) {
  std::vector<Merge> out;
  for (std::size_t r = 0; r < t.rows.size(); ++r)
    for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
      const Cell& cell = t.rows[r].cells[c];
      if (cell.row_span == 0 || cell.col_span == 0) continue;
      if (cell.row_span > 1 || cell.col_span > 1) out.push_back({r, c, cell.row_span, cell.col_span});
    }
  return out;
}

// Writes the spans of the merged areas: anchors get their size, the cells
// they cover (0, 0), every other cell (1, 1).
void write_merges(Table& t, const std::vector<Merge>& merges) {
  // Clearing every span first removes the marks left at old positions after rows or columns have
  // moved; only the merges passed in survive.
  for (auto& row : t.rows)
    for (auto& cell : row.cells) cell.row_span = cell.col_span = 1;
  for (const Merge& m : merges) {
    // Merges are clipped to the table. A merge starting past the last row gives r_end <= m.row, so
    // the loop does nothing and the check below skips its anchor.
    const std::size_t r_end = std::min(m.row + m.rows, t.rows.size());
    for (std::size_t r = m.row; r < r_end; ++r) {
      auto& cells = t.rows[r].cells;
      const std::size_t c_end = std::min(m.col + m.cols, cells.size());
      // This zeroes the anchor too, so the anchor's own size has to be written after the loop.
      for (std::size_t c = m.col; c < c_end; ++c) cells[c].row_span = cells[c].col_span = 0;
    }
    if (m.row < t.rows.size() && m.col < t.rows[m.row].cells.size()) {
      auto& anchor = t.rows[m.row].cells[m.col];
      // Spans are stored in 16 bits; capping at 0xFFFF keeps a larger size from wrapping round to
      // a small one or to 0, which would mark the anchor as covered.
      anchor.row_span = std::uint16_t(std::min<std::size_t>(r_end - m.row, 0xFFFF));
      anchor.col_span = std::uint16_t(std::min<std::size_t>(std::min(m.col + m.cols, t.rows[m.row].cells.size()) - m.col, 0xFFFF));
    }
  }
}

// One axis of a merge after inserting one line at `at`.
void grow(std::size_t& start, std::size_t& size, std::size_t at) {
  if (at <= start) ++start;
  else if (at < start + size) ++size;
}

// One axis after deleting [a, b]; false when nothing of the merge is left.
bool shrink(std::size_t& start, std::size_t& size, std::size_t a, std::size_t b, bool& anchor_gone) {
  const std::size_t n = b - a + 1, end = start + size;
  anchor_gone = start >= a && start <= b;
  const std::size_t s2 = start < a ? start : (start > b ? start - n : a);
  const std::size_t e2 = end <= a ? end : (end > b + 1 ? end - n : a);
  // start and size are left untouched here, but anchor_gone is already set.
  if (e2 <= s2) return false;
  start = s2;
  size = e2 - s2;
  return true;
}

// Joins the texts row by row into the top left cell. The other cells keep their own text and are
// only marked as covered; split_cells empties them when the merge is undone. The rectangle must
// already fit the table, which clamp_rect sees to.
void merge_cells(Table& t, const CellRect& r) {
  std::vector<std::string> texts;
  for (std::size_t row = r.first_row; row <= r.last_row; ++row)
    for (std::size_t col = r.first_col; col <= r.last_col; ++col) {
      Cell& cell = t.rows[row].cells[col];
      std::string text = cell.text.plain_text();
      // Blank cells add no line: "A", " " and "B" join to "A\nB".
      if (!platform::trim_white_space(text).empty()) texts.push_back(std::move(text));
      cell.row_span = cell.col_span = 0;
    }
  Cell& top = t.rows[r.first_row].cells[r.first_col];
  top.row_span = std::uint16_t(std::min<std::size_t>(r.last_row - r.first_row + 1, 0xFFFF));
  top.col_span = std::uint16_t(std::min<std::size_t>(r.last_col - r.first_col + 1, 0xFFFF));
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += texts[i];
  }
  // The format has to be read before the text is replaced. The whole joined text takes the format
  // of the anchor's first character; formats of the other cells are not carried over.
  const auto style = top.text.style_at(0);
  top.text.replace_range(0, top.text.char_len(), joined, style);
}

void split_cells(Table& t, const CellRect& r) {
  for (std::size_t row = r.first_row; row <= r.last_row; ++row)
    for (std::size_t col = r.first_col; col <= r.last_col; ++col) {
      Cell& cell = t.rows[row].cells[col];
      // The spans are read before they are reset below, since they tell which cells this one
      // covers.
      const std::size_t rs = span_count(cell.row_span), cs = span_count(cell.col_span);
      const std::size_t end_row = std::min(row + rs, t.rows.size());
      const std::size_t end_col = std::min(col + cs, t.rows[row].cells.size());
      cell.row_span = cell.col_span = 1;
      // The area reaches beyond the rectangle when the anchor's merge does, so selecting the
      // anchor alone is enough to split it.
      for (std::size_t rr = row; rr < end_row; ++rr)
        for (std::size_t cc = col; cc < std::min(end_col, t.rows[rr].cells.size()); ++cc) {
          if (rr == row && cc == col) continue;
          Cell& covered = t.rows[rr].cells[cc];
          // Only cells still marked as covered are emptied; a neighbour with spans of its own
          // keeps its text. Their spans become (1, 1) here, so when the outer loops reach them
          // later they are plain cells and nothing more happens.
          if (covered.row_span == 0 || covered.col_span == 0) covered = blank_copy(covered);
        }
    }
}

void insert_line(Table& t, bool rows, bool after, const CellRect& r) {
  // The merges are taken before the insertion, in old indices, then shifted by grow and written
  // back at the end. The new cells arrive with spans (1, 1), and write_merges marks them as
  // covered if they fall inside a merge.
  std::vector<Merge> merges = merges_of(t);
  if (rows) {
    // The new line copies the edge of the rectangle it is put next to. With rows 1 to 2 selected,
    // "after" copies row 2 and inserts at 3, "before" copies row 1 and inserts at 1.
    const std::size_t source = after ? r.last_row : r.first_row;
    const std::size_t at = after ? r.last_row + 1 : r.first_row;
    lumivo_model::Row row;
    row.height = t.rows[source].height;
    for (const Cell& c : t.rows[source].cells) row.cells.push_back(blank_copy(c));
    t.rows.insert(t.rows.begin() + std::ptrdiff_t(at), std::move(row));
    for (Merge& m : merges) grow(m.row, m.rows, at);
  } else {
    const std::size_t source = after ? r.last_col : r.first_col;
    const std::size_t at = after ? r.last_col + 1 : r.first_col;
    t.cols.insert(t.cols.begin() + std::ptrdiff_t(std::min(at, t.cols.size())), t.cols[source]);
    for (auto& row : t.rows) {
      // A row too short to have the source column gets no new cell.
      if (source >= row.cells.size()) continue;
      Cell copy = blank_copy(row.cells[source]);
      row.cells.insert(row.cells.begin() + std::ptrdiff_t(std::min(at, row.cells.size())), std::move(copy));
    }
    for (Merge& m : merges) grow(m.col, m.cols, at);
  }
  write_merges(t, merges);
}

void delete_lines(Table& t, bool rows, const CellRect& r) {
  // a and b are the inclusive first and last line to delete on the chosen axis.
  const std::size_t a = rows ? r.first_row : r.first_col, b = rows ? r.last_row : r.last_col;
  const std::size_t count = rows ? t.rows.size() : t.cols.size();
  if (count <= b - a + 1) return;  // the last rows or columns stay
  // Where a merge loses its anchor, its first remaining cell takes the
  // anchor's text and fill.
  struct Moved {
    Merge merge;
    std::optional<Cell> anchor;  // the deleted anchor's cell
  };
  std::vector<Moved> kept;
  for (Merge m : merges_of(t)) {
    // Read with the old indices, before shrink rewrites m on the next lines.
    const Cell& anchor = t.rows[m.row].cells[m.col];
    bool gone = false;
    const bool left = rows ? shrink(m.row, m.rows, a, b, gone) : shrink(m.col, m.cols, a, b, gone);
    // The anchor cell is copied out now because the erase below destroys it. A merge that vanishes
    // altogether takes its text with it.
    if (left) kept.push_back({m, gone ? std::optional(anchor) : std::nullopt});
  }
  if (rows) {
    t.rows.erase(t.rows.begin() + std::ptrdiff_t(a), t.rows.begin() + std::ptrdiff_t(b + 1));
  } else {
    t.cols.erase(t.cols.begin() + std::ptrdiff_t(a), t.cols.begin() + std::ptrdiff_t(std::min(b + 1, t.cols.size())));
    for (auto& row : t.rows) {
      if (a >= row.cells.size()) continue;
      row.cells.erase(row.cells.begin() + std::ptrdiff_t(a),
                      row.cells.begin() + std::ptrdiff_t(std::min(b + 1, row.cells.size())));
    }
  }
  // From here on the merges are in the indices of the shortened table. Deleting row 0 under a
  // merge of rows 0 to 2 leaves start 0 and size 2, and the cell that was in row 1 now receives
  // the old anchor's text.
  std::vector<Merge> merges;
  for (Moved& k : kept) {
    merges.push_back(k.merge);
    if (!k.anchor) continue;
    if (k.merge.row < t.rows.size() && k.merge.col < t.rows[k.merge.row].cells.size()) {
      Cell& cell = t.rows[k.merge.row].cells[k.merge.col];
      // Text and fill are all that moves; anything else in the cell stays as the covered cell had
      // it.
      cell.text = std::move(k.anchor->text);
      cell.fill = std::move(k.anchor->fill);
    }
  }
  write_merges(t, merges);
}

void table_style(Table& t, std::uint64_t n) {
  using lumivo_model::Color;
  using lumivo_model::Slot;
  static constexpr Slot kSlots[] = {Slot::Accent1, Slot::Accent2, Slot::Accent3, Slot::Accent4,
                                    Slot::Accent5, Slot::Accent6, Slot::Dk2};
  // n carries two choices: n % 7 picks the colour and n < 7 the strong header with light text. So
  // 2 and 9 both use Accent3, but 9 gives a paler header with dark text.
  const Slot slot = kSlots[n % 7];
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const bool header = r == 0 && t.header;
    // Banding goes by the row's index in the table, so rows 1, 3, 5 get 0.8 and the others 0.92,
    // with or without a header.
    const float b = header ? (n < 7 ? 0.0f : 0.6f) : ((t.banded && r % 2 == 1) ? 0.8f : 0.92f);
    for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
      Cell& cell = t.rows[r].cells[c];
      cell.fill = lumivo_model::Fill::solid(Color::theme(slot, b, 255));
      const Color text = Color::theme(header && n < 7 ? Slot::Lt1 : Slot::Dk1, 0, 255);
      // Bold is set either way, so bold given by hand is overwritten as well.
      const bool bold = header ? true : (c == 0 ? t.first_col : false);
      for (auto& para : cell.text.paras) {
        for (auto& run : para.runs) {
          run.style.color = text;
          run.style.bold = bold;
        }
        // The paragraph end carries a format too. Setting it lets an empty cell, which may have no
        // runs, take on the style.
        para.end.color = text;
        para.end.bold = bold;
      }
    }
  }
}

// The rectangle within the table; none for a table without cells.
std::optional<CellRect> clamp_rect(const Table& t, CellRect r) {
  if (t.rows.empty() || t.cols.empty()) return std::nullopt;
  std::size_t cols = t.cols.size();
  // Rows may differ in length. Limiting the rectangle to the shortest one lets the commands index
  // cells[col] in any row without checking.
  for (const auto& row : t.rows) cols = std::min(cols, row.cells.size());
  if (cols == 0) return std::nullopt;
  // The last index is clamped first and the first index against it, which keeps first <= last.
  // Rows 5 to 7 in a table of three rows become 2 to 2.
  r.last_row = std::min(r.last_row, t.rows.size() - 1);
  r.first_row = std::min(r.first_row, r.last_row);
  r.last_col = std::min(r.last_col, cols - 1);
  r.first_col = std::min(r.first_col, r.last_col);
  return r;
}

}  // namespace

Cell blank_copy(const Cell& cell) {
  Cell out = cell;
  // Taken before the text is emptied, while there is still a first character to ask.
  const auto style = out.text.style_at(0);
  out.text.replace_range(0, out.text.char_len(), "", style);
  // What is typed into the new cell takes the first character's format.
  if (!out.text.paras.empty()) out.text.paras.front().end = style;
  out.row_span = out.col_span = 1;
  return out;
}

void table_apply_command(Table& t, const Command& c, CellRect given) {
  // The two distribute commands use the whole table and not the rectangle, so they come before the
  // clamping.
  if (c.code == code::kDistributeRows) {
    if (t.rows.empty()) return;
    float sum = 0;
    for (const auto& row : t.rows) sum += row.height;
    // The average keeps the total: heights 20, 40 and 60 become 40 each, and the frame stays as
    // high as before.
    for (auto& row : t.rows) row.height = sum / float(t.rows.size());
    return;
  }
  if (c.code == code::kDistributeColumns) {
    if (t.cols.empty()) return;
    float sum = 0;
    for (float w : t.cols) sum += w;
    for (float& w : t.cols) w = sum / float(t.cols.size());
    return;
  }
  const auto rect = clamp_rect(t, given);
  if (!rect) return;
  switch (c.code) {
    case code::kMergeCells: merge_cells(t, *rect); return;
    case code::kSplitCells: split_cells(t, *rect); return;
    case code::kInsertRowColumn:
      // In the payload, first == 1 means rows and second == 1 means after. A command with another
      // kind of payload changes nothing.
      if (const auto* two = std::get_if<TwoChoices>(&c.payload)) insert_line(t, two->first == 1, two->second == 1, *rect);
      return;
    case code::kDeleteRowsColumns:
      if (const auto* rows = c.choice_payload()) delete_lines(t, *rows == 1, *rect);
      return;
    case code::kTableStyle:
      if (const auto* n = c.index_payload()) table_style(t, *n);
      return;
    default: return;
  }
}

void apply_table_command(EditState& s, std::size_t slide, std::uint64_t id, const Command& c, CellRect rect) {
  // The snapshot has to hold the table as it was, so it comes before any change.
  push_undo_snapshot_plain(s);
  if (slide >= s.doc.deck.slides.size()) return;
  auto* shape = s.doc.deck.slides[slide].shape_by_id_mut(id);
  if (!shape) return;
  auto* table = std::get_if<Table>(&shape->kind.v);
  if (!table) return;
  table_apply_command(*table, c, rect);
  // The sizes are summed after the command, so inserted or deleted lines show in the frame at
  // once.
  float w = 0, h = 0;
  for (float col : table->cols) w += col;
  for (const auto& row : table->rows) h += row.height;
  shape->frame.w = w;
  shape->frame.h = h;
}

void table_command(EditState& s, const Command& c) {
  if (s.selection.empty() || s.doc.deck.slides.empty()) return;
  const std::uint64_t id = s.selection.front();
  const auto* shape = find_on_current_slide(s, id);
  const auto* table = shape ? std::get_if<Table>(&shape->kind.v) : nullptr;
  if (!table) return;
  // The target cell is found in rising order of precedence: a default, the cell whose text is
  // being edited, then an active cell range. Insert and delete default to the last row and column,
  // the other commands to the first cell.
  std::size_t row = 0, col = 0;
  if (c.code == code::kInsertRowColumn || c.code == code::kDeleteRowsColumns) {
    row = table->rows.empty() ? 0 : table->rows.size() - 1;
    col = table->cols.empty() ? 0 : table->cols.size() - 1;
  }
  if (s.text_edit && s.text_edit->shape_id == id)
    if (const auto* cell = s.text_edit->target.cell()) {
      row = std::size_t(cell->row);
      col = std::size_t(cell->col);
    }
  std::size_t r0 = row, c0 = col, r1 = row, c1 = col;
  if (s.cell_range.active && s.cell_range.shape_id == id) {
    r0 = std::size_t(s.cell_range.anchor_row);
    c0 = std::size_t(s.cell_range.anchor_col);
    r1 = std::size_t(s.cell_range.focus_row);
    c1 = std::size_t(s.cell_range.focus_col);
  }
  // The range may have been drawn upwards or to the left, so its corners are sorted.
  const CellRect rect{std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1)};
  // Editing ends only after its cell has been read above, and before the table changes under it.
  // The range is dropped too, because its indices may mean other cells afterwards.
  end_text_edit(s);
  s.cell_range.active = false;
  apply_table_command(s, current_slide_index(s), id, c, rect);
}

// ============================================================================
// chart data
// ============================================================================

std::optional<double> parse_localized_number(std::uint8_t language, std::string_view text) {
  // Rewrites the text to the plain form from_chars reads, then demands that all of it is a number.
  // In language 1, "1.234,5" becomes "1234.5"; English gets the same from "1,234.5".
  const std::string_view trimmed = platform::trim_white_space(text);
  const bool english = language == 0;
  std::string cleaned;
  for (std::size_t i = 0; i < trimmed.size();) {
    // Steps by whole UTF-8 characters, so that the multi-byte spaces can be compared in one piece.
    const std::size_t len = platform::utf8_sequence_length(trimmed, i);
    const std::string_view ch = trimmed.substr(i, len);
    i += len;
    // Spaces group digits in every language (no-break and narrow ones too).
    if (ch == " " || ch == "\u00A0" || ch == "\u202F") continue;
    // Language 3 keeps the point, so "1.5" is 1.5 there, while in the other non-English languages
    // the point is grouping and "1.5" reads as 15.
    if (english ? ch == "," : (ch == "." && language != 3)) continue;
    if (!english && ch == ",") {
      cleaned += '.';
      continue;
    }
    cleaned += ch;
  }
  // A plain decimal number only: from_chars would also take "inf" and "nan".
  if (cleaned.empty()) return std::nullopt;
  for (char c : cleaned)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  double v = 0;
  const char* begin = cleaned.data();
  // One sign at most: "+-3" is no number.
  if (*begin == '+' && *++begin == '-') return std::nullopt;
  // from_chars takes no leading "+", hence the step past it above. It also stops quietly at the
  // first character that does not fit, so the end is compared: "1-2" and "1.2.3" fail, and "1e999"
  // fails as out of range.
  const auto [end, ec] = std::from_chars(begin, cleaned.data() + cleaned.size(), v);
  if (ec != std::errc() || end != cleaned.data() + cleaned.size()) return std::nullopt;
  return v;
}

namespace {

std::vector<std::string> split_cells_of(std::string_view line) {
  // Chosen line by line: one TAB makes every ";" in that line ordinary text. The result has at
  // least one cell, even for an empty line, and callers rely on that for front() and begin() + 1.
  const char sep = line.find('\t') != std::string_view::npos ? '\t' : ';';
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find(sep, start);
    out.emplace_back(platform::trim_white_space(line.substr(start, at == std::string_view::npos ? line.npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// The lines are views into the text, each beginning where its line begins. chart_data_problem
// computes line numbers from these positions, so only the end of a line may be trimmed here.
std::vector<std::string_view> nonblank_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    if (!platform::trim_white_space(line).empty()) out.push_back(line);
    if (last) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

void chart_data_from_text(lumivo_model::Chart& chart, std::string_view text, std::uint8_t language) {
  const auto lines = nonblank_lines(text);
  if (lines.empty()) return;
  auto head = split_cells_of(lines.front());
  // The first cell is the empty corner above the series names, not a category.
  chart.categories.assign(head.begin() + 1, head.end());
  // The old series are kept aside for their colours. A moved-from vector has no guaranteed
  // content, hence the clear.
  const auto old = std::move(chart.series);
  chart.series.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto cells = split_cells_of(lines[i]);
    lumivo_model::Series series;
    series.name = cells.front();
    // Empty and unreadable cells both become 0; chart_data_problem is what tells them apart
    // beforehand.
    for (std::size_t k = 1; k < cells.size(); ++k)
      series.values.push_back(parse_localized_number(language, cells[k]).value_or(0.0));
    if (i - 1 < old.size()) series.color = old[i - 1].color;
    chart.series.push_back(std::move(series));
  }
}

std::optional<ChartDataProblem> chart_data_problem(std::string_view text, std::uint8_t language) {
  const ChartDataProblem not_a_table{kChartDataNotATable, {}};
  const auto lines = nonblank_lines(text);
  if (lines.size() < 2 || split_cells_of(lines.front()).size() < 2) return not_a_table;
  // Reports the first cell that fails, reading with the same helpers as chart_data_from_text so
  // that both split the text alike.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto cells = split_cells_of(lines[i]);
    if (cells.size() < 2) return not_a_table;
    for (std::size_t k = 1; k < cells.size(); ++k) {
      if (cells[k].empty() || parse_localized_number(language, cells[k])) continue;
      // The line as the box shows it, blank lines counted.
      const std::size_t line = static_cast<std::size_t>(
          std::count(text.begin(), text.begin() + (lines[i].data() - text.data()), '\n') + 1);
      std::string cell = cells[k];
      if (cell.size() > 40) {
        // Cuts at 40 bytes at most, stepping back over UTF-8 continuation bytes (10xxxxxx) so that
        // no character is halved.
        std::size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80) --cut;
        cell = cell.substr(0, cut) + "…";
      }
      return ChartDataProblem{kChartDataNotANumber, {std::to_string(line), std::move(cell)}};
    }
  }
  return std::nullopt;
}

std::string chart_data_as_text(const lumivo_model::Chart& chart, std::uint8_t language) {
  std::string out;
  // A TAB in front of each category leaves the corner cell empty, as chart_data_from_text expects.
  for (const auto& c : chart.categories) out += "\t" + c;
  for (const auto& series : chart.series) {
    out += "\n" + series.name;
    for (double v : series.values) {
      char buf[64];
      // Fifteen significant digits show 0.1 as "0.1" and not its binary remainder. Large values
      // come out as "1e+20", which parse_localized_number accepts.
      std::snprintf(buf, sizeof buf, "%.15g", v);
      std::string num = buf;
      if (language != 0)
        for (char& ch : num)
          if (ch == '.') ch = ',';
      out += "\t" + num;
    }
  }
  return out;
}

}  // namespace lumivo_edit
