/*
 * Splits texts over columns, closes up repeated rows and searches for an input value by trial.
 * Splitting gathers its texts first, then writes part by part through the typed-input path.
 * Removing rows has a reading phase, which lists the kept rows in a RowCompaction, and a writing
 * phase, in which that list moves cells, notes and links and then steers CompactionRewrite through
 * the workbook's formulas. The reading must be over before anything moves, since the results are
 * looked up by the old positions. Goal seeking leaves its workbook alone and takes a residual from
 * a recalculated copy for each trial value.
 */
#include "tabrix/kern/tools/data_tools.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/workbook/area_values.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sweep.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] text to columns
// ---------------------------------------------------------------------------

void split_text_to_columns(Workbook& workbook, std::size_t sheet_index, const Area& area, char32_t separator,
                           std::int32_t year) {
  std::string sep;
  append_utf8(sep, separator);
  std::vector<std::pair<std::uint32_t, std::string>> texts;
  // The texts are copied out before the first write: the loop below changes the cells walked here,
  // and part 0 overwrites the very text being split.
  for_each_cell_in(workbook.sheets[sheet_index], Area{area.r0, area.c0, area.r1, area.c0},
                   [&](const Pos& pos, const SheetCell& cell) {
                     if (!cell.content.is_formula() && cell.content.value().is_text())
                       texts.emplace_back(pos.row, std::string(cell.content.value().as_text()));
                   });
  for (const auto& [row, text] : texts) {
    std::size_t from = 0;
    for (std::uint64_t col = area.c0;; ++col) {
      const std::size_t at = text.find(sep, from);
      if (col > kLastCol) break;
      // With ";" the text "a; b;;c" in column 2 puts a into 2 and b into 3, empties 4 and puts c
      // into 5. A text without the separator still makes one pass, so it is trimmed and typed
      // again in its own cell.
      const std::string_view part =
          trim_white_space(std::string_view(text).substr(from, at == std::string::npos ? std::string::npos : at - from));
      const auto c = std::uint32_t(col);
      Sheet& sheet = workbook.sheets[sheet_index];
      if (part.empty()) {
        sheet.set_content(row, c, CellContent());
      } else if (!set_cell_input(workbook, sheet_index, row, c, part, year)) {
        sheet.set_content(row, c, CellContent(Value::text(SharedText(std::string(part)))));
      }
      if (at == std::string::npos) break;
      // A separator at the very end leaves `from` equal to the text's length, which gives one
      // more, empty part.
      from = at + sep.size();
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] duplicate rows
// ---------------------------------------------------------------------------

namespace {

// Where the rows of the compacted block go: kept rows close up from `first`,
// removed rows vanish, rows outside first..last stay.
struct RowCompaction {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t c0 = 0;
  std::uint32_t c1 = 0;
  std::vector<std::uint32_t> kept;  // ascending

  bool in_block(std::uint32_t row) const { return row >= first && row <= last; }
  // Kept rows before the row.
  std::uint32_t kept_before(std::uint32_t row) const {
    return std::uint32_t(std::lower_bound(kept.begin(), kept.end(), row) - kept.begin());
  }
  // With first 2, last 6 and kept {2, 4, 5}, row 4 maps to 3, the removed row 3 to none and row 9
  // to itself.
  std::optional<std::uint32_t> map(std::uint32_t row) const {
    if (!in_block(row)) return row;
    const auto it = std::lower_bound(kept.begin(), kept.end(), row);
    if (it == kept.end() || *it != row) return std::nullopt;
    return first + std::uint32_t(it - kept.begin());
  }
  // The rows [s, e] after compaction; none when all of them were removed.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> map_span(std::uint32_t s, std::uint32_t e) const {
    const std::uint32_t ns = in_block(s) ? first + kept_before(s) : s;
    // The new end is the last kept row at or above e. With first 2, last 6 and kept {2, 4, 5}, the
    // span 3..5 becomes 3..4, while 3..3 gives start 3 and end 2, so nothing is left of it. An end
    // below the block stays, so such a span still covers the rows emptied at the block's foot.
    // Signed, because first 0 with no kept row up to e would give -1.
    const std::int64_t ne = in_block(e) ? std::int64_t(first) + kept_before(e + 1) - 1 : e;
    if (ne < std::int64_t(ns)) return std::nullopt;
    return std::pair{ns, std::uint32_t(ne)};
  }
};

// Holds a reference and a view only, so the compaction and the sheet name must outlive it.
struct CompactionRewrite {
  const RowCompaction& block;
  std::string_view edited;

  bool on_edited(const RefCorner& corner, std::string_view own) const {
    // A corner without a sheet name means the sheet whose formula is being rewritten.
    return sheet_names_equal(corner.sheet ? corner.sheet->view() : own, edited);
  }
  bool in_columns(std::uint32_t a, std::uint32_t b) const {
    // Both columns must lie in the block: a range reaching past it also covers cells that do not
    // move, so it is left as written.
    return std::min(a, b) >= block.c0 && std::max(a, b) <= block.c1;
  }

  Node operator()(const Node& node, std::string_view own, int depth) const {
    // Bounds the recursion; a subtree below the depth limit comes back unchanged.
    if (depth > kMaxFormulaDepth) return node;
    if (const auto* ref = node.as<node::CellRef>()) {
      if (!on_edited(ref->at, own) || !in_columns(ref->at.col, ref->at.col)) return node;
      const auto row = block.map(ref->at.row);
      if (!row) return Node::error(ErrorCode::Ref);
      node::CellRef moved = *ref;
      moved.at.row = *row;
      return moved;
    }
    if (const auto* range = node.as<node::Range>()) {
      if (!on_edited(range->from, own) || !in_columns(range->from.col, range->to.col)) return node;
      // The corners may be written bottom to top. The span is worked out on sorted rows and then
      // put back in the written direction, so a range from row 5 to row 2 stays upside down.
      const bool forward = range->from.row <= range->to.row;
      const std::uint32_t s = std::min(range->from.row, range->to.row), e = std::max(range->from.row, range->to.row);
      const auto span = block.map_span(s, e);
      if (!span) return Node::error(ErrorCode::Ref);
      node::Range moved = *range;
      (forward ? moved.from : moved.to).row = span->first;
      (forward ? moved.to : moved.from).row = span->second;
      return moved;
    }
    // Other nodes are copied and their children rewritten in the copy; a node without children
    // comes back as it was.
    Node out = node;
    std::visit(
        [&](auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, node::Call>) {
            for (Node& arg : n.args) arg = (*this)(arg, own, depth + 1);
          } else if constexpr (std::is_same_v<N, node::Neg> || std::is_same_v<N, node::Percent>) {
            *n.operand = (*this)(*n.operand, own, depth + 1);
          } else if constexpr (std::is_same_v<N, node::Binary>) {
            *n.left = (*this)(*n.left, own, depth + 1);
            *n.right = (*this)(*n.right, own, depth + 1);
          } else if constexpr (std::is_same_v<N, node::Paren>) {
            *n.inner = (*this)(*n.inner, own, depth + 1);
          } else if constexpr (std::is_same_v<N, node::Array>) {
            for (auto& row : n.rows)
              for (Node& item : row) item = (*this)(item, own, depth + 1);
          }
        },
        out.v);
    return out;
  }
};

// Moves the entries of a position map that lie in the block's columns and rows.
template <class Map>
void compact_map(Map& map, const RowCompaction& block) {
  // The new entries are gathered on the side, because the map must not change while it is being
  // walked.
  std::vector<std::pair<Pos, typename Map::mapped_type>> moved;
  std::vector<Pos> old;
  for (auto it = map.lower_bound(Pos{block.first, 0}); it != map.end() && it->first.row <= block.last; ++it) {
    const Pos pos = it->first;
    if (pos.col < block.c0 || pos.col > block.c1) continue;
    old.push_back(pos);
    // An entry of a removed row is listed in `old` only, so it is erased and not put back.
    if (auto row = block.map(pos.row)) moved.emplace_back(Pos{*row, pos.col}, it->second);
  }
  // All old positions go before any new one is written: when row 4 moves to 3 and row 5 to 4,
  // erasing afterwards would delete the entry that has just arrived in row 4.
  for (const Pos& pos : old) map.erase(pos);
  for (auto& [pos, value] : moved) map.insert_or_assign(pos, std::move(value));
}

}  // namespace

std::size_t remove_duplicate_rows(Workbook& workbook, const RecalcResult& results, std::size_t sheet_index,
                                  const Area& area, bool header) {
  const Sheet& sheet = workbook.sheets[sheet_index];
  const auto used = sheet.used_area();
  if (!used) return 0;
  // In 64 bits, so that the step past the heading cannot wrap; an area holding nothing but its
  // heading ends at the test below.
  const std::uint64_t first = std::uint64_t(area.r0) + (header ? 1 : 0);
  const std::uint32_t last = std::min(area.r1, used->r1);
  if (last < first) return 0;
  // Columns past the used area show nothing and need no reading. The block below keeps the area's
  // full width, so that references reaching into those columns still count as inside it.
  const std::uint32_t key_c1 = std::min(area.c1, used->c1);

  const ComputedValues computed = [&results](const CellKey& key) { return results.value_at(key); };
  RowCompaction block{std::uint32_t(first), last, area.c0, area.c1, {}};
  std::unordered_set<std::string> seen;
  std::size_t removed = 0;
  // Only rows holding a value are read; the rows between them all show
  // nothing, so the first of them is kept when no empty row came before.
  std::uint64_t next = first;  // the first row not yet judged
  // Judges the gap next..end-1 in one step. For rows 3 to 6 (end 7), row 3 is kept and three rows
  // are removed if no empty row came before, otherwise all four are removed.
  auto empty_rows_until = [&](std::uint64_t end) {
    if (next >= end) return;
    if (seen.insert(std::string()).second) {
      block.kept.push_back(std::uint32_t(next));
      removed += std::size_t(end - next - 1);
    } else {
      removed += std::size_t(end - next);
    }
    next = end;
  };
  const std::vector<Area> spills = results.spill_areas_of(sheet_index);
  for_each_value_row(sheet, Area{std::uint32_t(first), area.c0, last, key_c1}, &spills,
                     [&](std::uint32_t r, const std::vector<std::uint32_t>& cols) {
                       empty_rows_until(r);
                       std::string key;
                       for (std::uint32_t c : cols) {
                         const std::string text =
                             lower_full(cell_display_text(workbook, sheet_index, r, c, computed));
                         // Skipping empty texts lets a formula that shows nothing equal a missing
                         // cell. A row showing nothing at all gets the empty key, the same one the
                         // gap rows use.
                         if (text.empty()) continue;
                         // Column offset, byte length and text: "Ab" in the second column and "7"
                         // in the third give "1:2:ab2:1:7". The length keeps a text that itself
                         // holds digits and colons from passing for several cells.
                         key += std::to_string(c - area.c0);
                         key += ':';
                         key += std::to_string(text.size());
                         key += ':';
                         key += text;
                       }
                       if (seen.insert(std::move(key)).second) block.kept.push_back(r);
                       else ++removed;
                       next = std::uint64_t(r) + 1;
                     });
  // The rows after the last one holding a value are judged here, up to and including `last`.
  empty_rows_until(std::uint64_t(last) + 1);
  // Without a removed row each row maps to itself, so the workbook is left untouched.
  if (removed == 0) return 0;

  Sheet& edited = workbook.sheets[sheet_index];
  compact_map(edited.cells, block);
  compact_map(edited.notes, block);
  compact_map(edited.note_authors, block);
  compact_map(edited.links, block);
  // A copy, since the rewrite keeps a view of the name while the workbook is being changed.
  const std::string name = edited.name;
  const CompactionRewrite rewrite{block, name};
  rewrite_all_formulas(workbook, [&](const Node& tree, std::string_view own) { return rewrite(tree, own, 0); });
  return removed;
}

// ---------------------------------------------------------------------------
// [SECTION] goal seek
// ---------------------------------------------------------------------------

std::optional<double> goal_seek_residual(const Workbook& workbook, std::size_t sheet, std::uint32_t target_row,
                                         std::uint32_t target_col, double wanted, std::uint32_t changing_row,
                                         std::uint32_t changing_col, const RecalcClock& clock, double x) {
  Workbook trial = workbook;
  trial.sheets[sheet].set_content(changing_row, changing_col, CellContent(Value::number(x)));
  // Starts from an empty result, so nothing computed for an earlier x carries over.
  const RecalcResult results = recalculate_on_large_stack(trial, RecalcResult{}, clock);
  const Value v = cell_value(results, trial, sheet, target_row, target_col);
  double number = 0;
  switch (v.kind()) {
    case ValueKind::Empty: number = 0; break;
    case ValueKind::Number: number = v.as_number(); break;
    case ValueKind::Bool: number = v.as_bool() ? 1 : 0; break;
    case ValueKind::Text: {
      // A text counts when it reads as a number; otherwise there is no residual and the search
      // ends.
      const auto parsed = parse_number_text(v.as_text());
      if (!parsed) return std::nullopt;
      number = parsed->value;
      break;
    }
    case ValueKind::Error: return std::nullopt;
  }
  return number - wanted;
}

std::optional<double> goal_seek(const Workbook& workbook, std::size_t sheet, std::uint32_t target_row,
                                std::uint32_t target_col, double wanted, std::uint32_t changing_row,
                                std::uint32_t changing_col, const RecalcClock& clock) {
  auto f = [&](double x) {
    return goal_seek_residual(workbook, sheet, target_row, target_col, wanted, changing_row, changing_col, clock, x);
  };
  const CellContent& start = workbook.sheets[sheet].content_at(changing_row, changing_col);
  double x0 = !start.is_formula() && start.value().is_number() ? start.value().as_number() : 0.0;
  auto f0 = f(x0);
  if (!f0) return std::nullopt;
  // The secant needs two different points: 0 is paired with 1, and 50 with 55.
  double x1 = x0 == 0 ? 1.0 : 1.1 * x0;
  auto f1 = f(x1);
  if (!f1) return std::nullopt;
  // Together with the two starting points this makes at most 102 recalculations, each on a fresh
  // copy of the workbook.
  for (int step = 0; step < 100; ++step) {
    if (std::fabs(*f1) < 1e-9) return x1;
    // Equal residuals give a flat secant, and the next line would divide by zero.
    if (*f1 - *f0 == 0) return std::nullopt;
    // For a target of 2x and wanted 10 from an empty cell: x0 = 0 gives -10, x1 = 1 gives -8, so
    // x2 = 1 - 1 * -8 / 2 = 5, whose residual is 0; the next pass returns 5.
    const double x2 = x1 - (x1 - x0) * *f1 / (*f1 - *f0);
    const auto f2 = f(x2);
    if (!f2) return std::nullopt;
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = f2;
  }
  // The point from the last step has not been tested yet; here a wider tolerance is enough.
  if (std::fabs(*f1) < 1e-6) return x1;
  return std::nullopt;
}

}  // namespace tabrix_kern
