#include "tabrix/kern/workbook/edit.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <exception>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shared/platform/threads.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"
#include "tabrix/kern/workbook/sweep.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// set_cell_input
// ---------------------------------------------------------------------------

TypedInput parse_input_for(const CellStyle& style, std::string_view text, std::int32_t default_year) {
  const std::optional<std::string_view> code =
      style.number_format ? std::optional<std::string_view>(style.number_format->view()) : std::nullopt;
  if (code && number_format_kind(code) == NumberFormatKind::Text)
    return TypedValue{text.empty() ? Value() : Value::text(SharedText(text)), std::nullopt};
  return parse_input(text, default_year);
}

std::expected<void, std::string> set_cell_input(Workbook& workbook, std::size_t sheet_index, std::uint32_t row,
                                                std::uint32_t col, std::string_view text, std::int32_t default_year) {
  Sheet& sheet = workbook.sheets[sheet_index];
  const SheetCell* old = sheet.cell_at(row, col);
  SheetCell cell{CellContent(), old ? old->style : sheet.base_style(row, col)};
  TypedInput input = parse_input_for(cell.style, text, default_year);
  if (auto* error = std::get_if<FormulaError>(&input)) return std::unexpected(std::move(error->message));
  if (auto* formula = std::get_if<Formula>(&input)) {
    cell.content = CellContent(std::move(*formula));
  } else {
    auto& typed = std::get<TypedValue>(input);
    cell.content = CellContent(std::move(typed.value));
    if (typed.format) {
      const auto& own = cell.style->number_format;
      if (!own || number_format_kind(own->view()) != number_format_kind(typed.format->view())) {
        CellStyle style = cell.style;
        style.number_format = *typed.format;
        cell.style = style;
      }
    }
  }
  sheet.put_cell(row, col, std::move(cell));
  return {};
}

// ---------------------------------------------------------------------------
// clear_range
// ---------------------------------------------------------------------------

void clear_range(Workbook& workbook, std::size_t sheet_index, const Area& area, bool clear_contents,
                 bool clear_formats) {
  if (!clear_contents && !clear_formats) return;
  Sheet& sheet = workbook.sheets[sheet_index];
  // The formats of rows and columns the area covers go with it, and the
  // positions there that show another row's or column's format get the
  // default one of their own (where that is too many, only the stored
  // cells lose theirs).
  if (clear_formats && sheet.has_line_styles())
    (void)restyle_area(sheet, area, [](CellStyle& style) { style = CellStyle(); });
  std::vector<Pos> positions;
  for_each_cell_in(sheet, area, [&](const Pos& pos, const SheetCell&) { positions.push_back(pos); });
  for (const Pos& pos : positions) {
    SheetCell cell = *sheet.cell_at(pos.row, pos.col);
    if (clear_contents) cell.content = CellContent();
    if (clear_formats) cell.style = StyleRef();
    sheet.put_cell(pos.row, pos.col, std::move(cell));
  }
}

// ---------------------------------------------------------------------------
// edit_bounds
// ---------------------------------------------------------------------------

namespace {
std::uint64_t positions(const Area& a) { return (std::uint64_t(a.r1) - a.r0 + 1) * (std::uint64_t(a.c1) - a.c0 + 1); }
}  // namespace

Area edit_bounds(const Sheet& sheet, const Area& area) {
  if (positions(area) <= kWholeReachCells) return area;
  const auto used = sheet.used_area();
  const std::uint32_t r1 = std::min(area.r1, used ? used->r1 : 0u), c1 = std::min(area.c1, used ? used->c1 : 0u);
  if (!used || r1 < area.r0 || c1 < area.c0) return Area::cell(area.r0, area.c0);
  return Area{area.r0, area.c0, r1, c1};
}

// ---------------------------------------------------------------------------
// shift_cells
// ---------------------------------------------------------------------------

namespace {

// The index map of one insertion or deletion on one axis.
struct Shift {
  std::int64_t p;
  std::int64_t n;
  std::int64_t limit;

  std::optional<std::uint32_t> map(std::uint32_t x) const {
    std::int64_t v = x;
    if (v < p) return x;
    if (n >= 0) {
      if (v + n < limit) return std::uint32_t(v + n);
      return std::nullopt;
    }
    if (v < p - n) return std::nullopt;
    return std::uint32_t(v + n);
  }

  // The area rule on [a, b]; none when the area vanished.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> span(std::uint32_t a, std::uint32_t b) const {
    std::int64_t na, nb;
    if (n >= 0) {
      na = a < p ? a : std::min<std::int64_t>(a + n, limit - 1);
      nb = b < p ? b : std::min<std::int64_t>(b + n, limit - 1);
    } else {
      if (b < p) nb = b;
      else if (b >= p - n) nb = b + n;
      else nb = p - 1;
      if (a < p) na = a;
      else if (a >= p - n) na = a + n;
      else na = p;
    }
    if (nb < na) return std::nullopt;
    return std::pair{std::uint32_t(na), std::uint32_t(nb)};
  }
};

std::optional<Area> shift_area(const Area& area, Axis axis, const Shift& shift) {
  Area out = area;
  if (axis == Axis::Rows) {
    auto s = shift.span(area.r0, area.r1);
    if (!s) return std::nullopt;
    out.r0 = s->first;
    out.r1 = s->second;
  } else {
    auto s = shift.span(area.c0, area.c1);
    if (!s) return std::nullopt;
    out.c0 = s->first;
    out.c1 = s->second;
  }
  return out;
}

// Applies the area rule to every item of a list, dropping vanished ones.
template <class T, class GetArea>
void shift_list(std::vector<T>& items, Axis axis, const Shift& shift, GetArea get_area) {
  std::vector<T> kept;
  kept.reserve(items.size());
  for (auto& item : items) {
    auto moved = shift_area(get_area(item), axis, shift);
    if (!moved) continue;
    get_area(item) = *moved;
    kept.push_back(std::move(item));
  }
  items = std::move(kept);
}

// The areas a kept element's "ref" attributes name (a sort state and its
// conditions), moved as areas are; false when one of them vanished.
bool shift_kept_refs(KeptElement& element, Axis axis, const Shift& shift) {
  for (auto& [name, value] : element.attrs) {
    if (name != "ref") continue;
    const auto area = parse_area(value);
    if (!area) continue;
    const auto moved = shift_area(*area, axis, shift);
    if (!moved) return false;
    value = area_text(*moved);
  }
  for (KeptElement& child : element.children)
    if (!shift_kept_refs(child, axis, shift)) return false;
  return true;
}

void shift_sort_state(std::optional<KeptElement>& sort_state, Axis axis, const Shift& shift) {
  if (sort_state && !shift_kept_refs(*sort_state, axis, shift)) sort_state.reset();
}

// Manual page breaks (a brk's id is the first row or column of the next
// page) move with their row or column; one whose row or column was deleted,
// or that came to stand before the first, goes. Breaks along the other axis
// stay as they are.
void shift_page_breaks(std::vector<KeptElement>& print_setup, Axis axis, const Shift& shift) {
  const std::string_view list = axis == Axis::Rows ? "rowBreaks" : "colBreaks";
  auto number = [](const std::string& text) -> std::optional<std::uint32_t> {
    std::uint32_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
  };
  bool emptied = false;
  for (KeptElement& breaks : print_setup) {
    if (breaks.name != list) continue;
    std::vector<KeptElement> kept;
    std::size_t manual = 0;
    bool changed = false;
    for (KeptElement& brk : breaks.children) {
      auto id = std::find_if(brk.attrs.begin(), brk.attrs.end(), [](const auto& a) { return a.first == "id"; });
      const auto at = id == brk.attrs.end() ? std::nullopt : number(id->second);
      if (at) {
        const auto moved = shift.map(*at);
        if (!moved || *moved == 0) {
          changed = true;
          continue;
        }
        if (*moved != *at) {
          id->second = std::to_string(*moved);
          changed = true;
        }
      }
      if (std::any_of(brk.attrs.begin(), brk.attrs.end(),
                      [](const auto& a) { return a.first == "man" && (a.second == "1" || a.second == "true"); }))
        ++manual;
      kept.push_back(std::move(brk));
    }
    emptied = emptied || (kept.empty() && !breaks.children.empty());
    breaks.children = std::move(kept);
    if (!changed) continue;
    for (auto& [name, value] : breaks.attrs) {
      if (name == "count") value = std::to_string(breaks.children.size());
      if (name == "manualBreakCount") value = std::to_string(manual);
    }
  }
  if (emptied) std::erase_if(print_setup, [&](const KeptElement& e) { return e.name == list && e.children.empty(); });
}

std::uint32_t coord(const Pos& pos, Axis axis) { return axis == Axis::Rows ? pos.row : pos.col; }

// Walks a map's entries through a mapping that may drop them, producing the
// new entries one at a time, so a rebuild needs no second copy of the sheet.
template <class Map, class MapFn>
class MappedEntries {
 public:
  using Source = typename Map::const_iterator;
  MappedEntries(Source it, Source end, const MapFn* fn) : it_(it), end_(end), fn_(fn) { settle(); }
  typename Map::value_type operator*() { return std::move(*current_); }
  MappedEntries& operator++() {
    ++it_;
    settle();
    return *this;
  }
  bool operator!=(const MappedEntries& other) const { return it_ != other.it_; }

 private:
  void settle() {
    for (; it_ != end_; ++it_) {
      current_ = (*fn_)(*it_);
      if (current_) return;
    }
  }
  Source it_;
  Source end_;
  const MapFn* fn_;
  std::optional<typename Map::value_type> current_;
};

// Moves the entries on the axis; `each` may change a moved value in place.
// The map is monotonic on the axis and leaves the other coordinate alone, so
// order is kept and the entries go straight into the new map's leaves.
template <class Map, class Each>
Map shift_pos_map(const Map& map, Axis axis, const Shift& shift, Each each) {
  typename Map::Builder built;
  for (const auto& [pos, value] : map) {
    auto x = shift.map(coord(pos, axis));
    if (!x) continue;
    typename Map::mapped_type moved = value;
    each(pos, moved);
    built.append(axis == Axis::Rows ? Pos{*x, pos.col} : Pos{pos.row, *x}, std::move(moved));
  }
  return built.finish();
}

template <class Map>
Map shift_pos_map(const Map& map, Axis axis, const Shift& shift) {
  return shift_pos_map(map, axis, shift, [](const Pos&, auto&) {});
}

// Sizes or formats keyed by row or column.
template <class Map>
Map shift_line_map(const Map& map, const Shift& shift) {
  std::vector<std::pair<std::uint32_t, typename Map::mapped_type>> moved;
  moved.reserve(map.size());
  for (const auto& [key, value] : map) {
    if (auto x = shift.map(key)) moved.emplace_back(*x, value);
  }
  return Map::from_sorted(moved);
}

IndexSet shift_index_set(const IndexSet& set, const Shift& shift) {
  std::vector<std::uint32_t> moved;
  moved.reserve(set.size());
  for (std::uint32_t key : set) {
    if (auto x = shift.map(key)) moved.push_back(*x);
  }
  return IndexSet::from_sorted(moved);
}

// The entries keyed at or past `first_lost` on the axis.
template <class Map>
std::uint64_t count_at_or_past(const Map& map, Axis axis, std::int64_t first_lost) {
  std::uint64_t n = 0;
  if (axis == Axis::Rows) {
    for (auto it = map.lower_bound(Pos{std::uint32_t(first_lost), 0}); it != map.end(); ++it) ++n;
    return n;
  }
  for (const auto& entry : map) n += std::int64_t(entry.first.col) >= first_lost;
  return n;
}


// A formula whose references to its sheet all lie on its side of the edit
// keeps its tree: one that stays keeps everything, one that moves keeps its
// shared tree with its offset moved, which is what the rewrite would give
// without building a tree for every formula below an inserted row. The
// spans are those of the shared trees, measured once each.
class QuickShift {
 public:
  QuickShift(Axis axis, const Shift& shift) : axis_(axis), shift_(shift) {}

  // Kept and Moved formulas read what they read before; Moved and
  // Rewrite ones get a new formula in `moved` (none when a rewrite changes
  // nothing).
  enum class Outcome { Kept, Moved, Rewrite };

  Outcome apply(const Formula& formula, std::uint32_t at, std::optional<Formula>& moved) {
    if (!formula.has_tree()) return Outcome::Rewrite;
    const std::optional<AxisRefSpan>& span = span_of(*formula.shared_tree);
    if (!span || span->calls_position) return Outcome::Rewrite;
    const std::int64_t p = shift_.p, n = shift_.n, limit = shift_.limit;
    const std::int64_t offset = axis_ == Axis::Rows ? formula.row_shift : formula.col_shift;
    const std::int64_t lo = span->rel_min + offset, hi = span->rel_max + offset;
    // A reference that left the sheet stays #REF!: moving the offset could bring it back.
    if (span->relative && (lo < 0 || hi > limit - 1)) return Outcome::Rewrite;
    if (span->absolute && span->abs_max >= p) return Outcome::Rewrite;
    if (std::int64_t(at) < p) return !span->relative || hi < p ? Outcome::Kept : Outcome::Rewrite;
    const std::int64_t first_moved = n >= 0 ? p : p - n;
    if (span->relative && (lo < first_moved || hi + n > limit - 1)) return Outcome::Rewrite;
    // Offsets stay within what Formula::moved composes (and col_shift holds).
    if (offset + n > limit || offset + n < -limit) return Outcome::Rewrite;
    Formula out;
    out.shared_tree = formula.shared_tree;
    out.row_shift = formula.row_shift;
    out.col_shift = formula.col_shift;
    if (axis_ == Axis::Rows) out.row_shift = std::int32_t(offset + n);
    else out.col_shift = std::int16_t(offset + n);
    // An unmoved tree carries its text (the print of the tree, as always).
    if (!out.shifted()) out.stored_text = SharedText(write_formula(*out.shared_tree, false, false));
    out.legacy = formula.legacy;
    out.array = formula.array;
    moved = std::move(out);
    return Outcome::Moved;
  }

 private:
  const std::optional<AxisRefSpan>& span_of(const Node& tree) {
    auto it = spans_.find(&tree);
    if (it == spans_.end()) it = spans_.emplace(&tree, own_sheet_ref_span(tree, axis_)).first;
    return it->second;
  }

  Axis axis_;
  Shift shift_;
  std::unordered_map<const Node*, std::optional<AxisRefSpan>> spans_;
};

// Moves a sheet's cells, rewriting the formulas that do not move whole. A
// large sheet is done in a few runs of rows on threads of their own, each
// filling leaves of its own that are joined in order at the end.
CellMap shift_cell_map(const CellMap& cells, Axis axis, const Shift& shift, const std::string& edited,
                       const TreeRewrite& rewrite, ShiftReport* report) {
  struct Part {
    std::uint32_t first_row = 0;
    std::optional<std::uint32_t> end_row;  // none: to the end
    CellMap::Builder built;
    std::vector<Pos> rewritten;
    std::exception_ptr failure;
  };
  constexpr std::size_t kCellsPerPart = std::size_t(1) << 17;
  constexpr std::size_t kMaxParts = 4;
  std::size_t parts = 1;
  if (cells.size() >= 2 * kCellsPerPart)
    parts = std::min({kMaxParts, cells.size() / kCellsPerPart, std::size_t(std::max(1u, std::thread::hardware_concurrency()))});
  std::vector<Part> runs(parts);
  if (parts > 1) {
    const std::uint64_t first = cells.begin()->first.row, last = std::prev(cells.end())->first.row;
    for (std::size_t i = 0; i < parts; ++i) {
      runs[i].first_row = std::uint32_t(first + (last - first + 1) * i / parts);
      if (i + 1 < parts) runs[i].end_row = std::uint32_t(first + (last - first + 1) * (i + 1) / parts);
    }
  }
  auto run = [&](Part& part) {
    try {
      QuickShift quick(axis, shift);
      std::optional<Formula> moved;
      for (auto it = cells.lower_bound(Pos{part.first_row, 0}); it != cells.end(); ++it) {
        const Pos& from = it->first;
        if (part.end_row && from.row >= *part.end_row) break;
        auto x = shift.map(coord(from, axis));
        if (!x) continue;
        const Pos to = axis == Axis::Rows ? Pos{*x, from.col} : Pos{from.row, *x};
        SheetCell cell = it->second;
        if (const Formula* formula = cell.content.formula()) {
          switch (quick.apply(*formula, coord(from, axis), moved)) {
            case QuickShift::Outcome::Kept: break;
            case QuickShift::Outcome::Moved: cell.content = CellContent(std::move(*moved)); break;
            case QuickShift::Outcome::Rewrite:
              if (report) part.rewritten.push_back(to);
              if (auto rewritten = rewrite_formula(*formula, edited, rewrite))
                cell.content = CellContent(std::move(*rewritten));
              break;
          }
        }
        part.built.append(to, std::move(cell));
      }
    } catch (...) {
      part.failure = std::current_exception();
    }
  };
  std::vector<platform::Thread> workers;
  std::vector<std::size_t> left_over;  // parts no thread could be started for
  for (std::size_t i = 1; i < parts; ++i) {
    auto started = platform::start_thread({"tabrix-shift", std::size_t(64) << 20}, [&run, &runs, i] { run(runs[i]); });
    if (started) workers.push_back(std::move(*started));
    else left_over.push_back(i);
  }
  run(runs[0]);
  for (std::size_t i : left_over) run(runs[i]);
  for (auto& w : workers) w.join();
  for (Part& part : runs)
    if (part.failure) std::rethrow_exception(part.failure);
  for (std::size_t i = 1; i < parts; ++i) runs[0].built.append_all(std::move(runs[i].built));
  if (report)
    for (Part& part : runs) report->rewritten.insert(report->rewritten.end(), part.rewritten.begin(), part.rewritten.end());
  return runs[0].built.finish();
}

}  // namespace

std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet_index, Axis axis,
                                             std::uint32_t position, std::int64_t count) {
  return shift_cells(workbook, sheet_index, axis, position, count, nullptr);
}

std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet_index, Axis axis,
                                             std::uint32_t position, std::int64_t count, ShiftReport* report) {
  if (report) {
    report->rewritten.clear();
    report->pushed_off = 0;
  }
  if (count == 0) return {};
  const std::int64_t limit = axis == Axis::Rows ? kMaxRows : kMaxCols;
  // Beyond the sheet's length more rows change nothing, and the index
  // arithmetic below stays far from overflow.
  count = std::clamp(count, -limit, limit);
  const Shift shift{position, count, limit};
  Sheet& sheet = workbook.sheets[sheet_index];

  if (count > 0 && report) {
    // Cells at index limit - count or later fall off the sheet.
    const std::int64_t first_lost = std::max<std::int64_t>(limit - count, position);
    report->pushed_off = count_at_or_past(sheet.cells, axis, first_lost);
  }
  const std::string edited = sheet.name;
  const TreeRewrite rewrite = [&](const Node& tree, std::string_view own) {
    return shift_refs_for_insert_delete(tree, own, edited, axis, position, count, limit);
  };

  // The edited sheet's formulas are rewritten in the same pass that moves its cells.
  sheet.cells = shift_cell_map(sheet.cells, axis, shift, edited, rewrite, report);
  if (axis == Axis::Rows) {
    sheet.row_heights = shift_line_map(sheet.row_heights, shift);
    sheet.auto_height_rows = shift_index_set(sheet.auto_height_rows, shift);
    sheet.row_styles = shift_line_map(sheet.row_styles, shift);
  } else {
    sheet.col_widths = shift_line_map(sheet.col_widths, shift);
    sheet.col_styles = shift_line_map(sheet.col_styles, shift);
  }
  shift_list(sheet.merges, axis, shift, [](Area& a) -> Area& { return a; });
  std::erase_if(sheet.merges, [](const Area& a) { return !is_multi_cell(a); });
  shift_list(sheet.tables, axis, shift, [](Table& t) -> Area& { return t.area; });
  for (Table& table : sheet.tables) shift_sort_state(table.sort_state, axis, shift);
  shift_list(sheet.charts, axis, shift, [](Chart& c) -> Area& { return c.data; });
  for (auto& chart : sheet.charts) {
    std::uint32_t& at = axis == Axis::Rows ? chart.anchor.row : chart.anchor.col;
    if (at >= position) at = shift.map(at).value_or(position);
  }
  std::uint32_t& frozen = axis == Axis::Rows ? sheet.frozen_rows : sheet.frozen_cols;
  if (position < frozen) frozen = shift.map(frozen).value_or(position);
  sheet.notes = shift_pos_map(sheet.notes, axis, shift);
  sheet.note_authors = shift_pos_map(sheet.note_authors, axis, shift);
  if (sheet.notes_as_read) {
    // Each note keeps its runs where it moved; the boxes' drawing as read
    // stands at the old rows and columns and is made anew.
    auto moved = std::make_shared<std::map<Pos, Sheet::NoteAsRead>>();
    bool changed = false;
    for (const auto& [pos, note] : *sheet.notes_as_read) {
      const auto x = shift.map(coord(pos, axis));
      changed = changed || x != coord(pos, axis);
      if (x) moved->emplace(axis == Axis::Rows ? Pos{*x, pos.col} : Pos{pos.row, *x}, note);
    }
    if (changed) {
      sheet.notes_as_read = moved->empty() ? nullptr : std::move(moved);
      sheet.notes_drawing_as_read.reset();
    }
  }
  sheet.links = shift_pos_map(sheet.links, axis, shift);
  shift_list(sheet.validations, axis, shift, [](ListValidation& v) -> Area& { return v.area; });
  shift_list(sheet.conditional_formats, axis, shift, [](CondFormat& c) -> Area& { return c.area; });
  if (axis == Axis::Rows) {
    sheet.hidden_rows = shift_index_set(sheet.hidden_rows, shift);
  } else {
    sheet.hidden_cols = shift_index_set(sheet.hidden_cols, shift);
  }
  if (sheet.filter) {
    const Area old_area = sheet.filter->area;
    auto moved = shift_area(old_area, axis, shift);
    if (!moved) {
      sheet.filter.reset();
    } else {
      sheet.filter->area = *moved;
      if (axis == Axis::Columns) {
        std::vector<FilterColumn> kept;
        for (auto& column : sheet.filter->columns) {
          auto x = shift.map(std::uint32_t(std::min<std::uint64_t>(std::uint64_t(old_area.c0) + column.col, kLastCol)));
          if (!x || *x < moved->c0) continue;
          column.col = *x - moved->c0;
          kept.push_back(std::move(column));
        }
        sheet.filter->columns = std::move(kept);
      }
      shift_sort_state(sheet.filter->sort_state, axis, shift);
    }
  }
  shift_sort_state(sheet.file_settings.sort_state, axis, shift);
  shift_page_breaks(sheet.file_settings.print_setup, axis, shift);

  rewrite_all_formulas(workbook, rewrite, sheet_index);
  return {};
}

namespace {

constexpr Localized4 kPushedOffCell{
    "Eine Zelle wurde über den Rand des Blatts geschoben und ist entfernt; Rückgängig holt sie zurück.",
    "One cell was pushed past the edge of the sheet and removed; Undo brings it back.",
    "Bir hücre sayfanın kenarının dışına itildi ve kaldırıldı; Geri Al onu geri getirir.",
    "Komórka wypchnięta poza krawędź arkusza została usunięta; Cofnij ją przywraca.",
};
constexpr Localized4 kPushedOffCells{
    "{} Zellen wurden über den Rand des Blatts geschoben und sind entfernt; Rückgängig holt sie zurück.",
    "{} cells were pushed past the edge of the sheet and removed; Undo brings them back.",
    "{} hücre sayfanın kenarının dışına itildi ve kaldırıldı; Geri Al onları geri getirir.",
    "Komórki wypchnięte poza krawędź arkusza zostały usunięte ({}); Cofnij je przywraca.",
};

}  // namespace

std::string pushed_off_message(std::uint64_t cells) {
  return pick_localized_count(kPushedOffCell, kPushedOffCells, cells);
}

bool is_multi_cell(const Area& area) { return area.r0 != area.r1 || area.c0 != area.c1; }

}  // namespace tabrix_kern
